// The walk's worker threads and their queue of file tasks.
#include "liveries/file_task_pool.h"

#include <algorithm>

namespace apv {

FileTaskPool::FileTaskPool(int threads) : limit_(static_cast<std::size_t>(std::max(threads, 1))) {}

FileTaskPool::~FileTaskPool()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void FileTaskPool::start(FileTask task)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    if (threads_.size() < limit_) {
        try {
            threads_.emplace_back([this] { run(); });
        } catch (...) {
            // The threads there are run the task; with none it cannot run at all.
            if (threads_.empty()) {
                std::lock_guard lock(mutex_);
                queue_.pop_back();
                throw;
            }
        }
    }
    wake_.notify_one();
}

void FileTaskPool::run()
{
    for (;;) {
        FileTask task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // A task's exception goes into its future.
        task();
    }
}

} // namespace apv
