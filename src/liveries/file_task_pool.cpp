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
    // Waking a thread costs more than a short task: a sleeping thread is
    // woken, or a new one started, only when the queue outgrows the threads
    // that are awake and will take from it anyway.
    bool wake = false;
    bool add = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
        if (queue_.size() > threads_.size() - waiting_) {
            wake = waiting_ > 0;
            add = !wake && threads_.size() < limit_;
        }
    }
    if (add) {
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
    if (wake)
        wake_.notify_one();
}

void FileTaskPool::run()
{
    for (;;) {
        FileTask task;
        {
            std::unique_lock lock(mutex_);
            while (!closing_ && queue_.empty()) {
                ++waiting_;
                wake_.wait(lock);
                --waiting_;
            }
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
