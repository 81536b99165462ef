// Worker threads of the scans' file tasks.
#include "foundation/task_pool.h"

#include <algorithm>
#include <chrono>

namespace apv {

namespace {

// A walk starts a task every few tens of microseconds: a worker that waits
// this long for the next one before it sleeps needs no wake-up, which costs
// more than the task itself on some machines.
constexpr auto idleSpin = std::chrono::microseconds(500);
// Enough to take the tasks as they come; more would only take the processor
// from the walk on a busy machine.
constexpr int spinningWorkers = 4;

} // namespace

TaskPool::TaskPool(int threads)
{
    const int count = std::max(threads, 1);
    threads_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeUp_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void TaskPool::queue(std::packaged_task<void()> job)
{
    bool wake = false;
    std::vector<std::packaged_task<void()>> done; // released below, outside the lock
    {
        std::lock_guard lock(mutex_);
        done.swap(finished_);
        queue_.push_back(std::move(job));
        ++scanTasksRunning;
        queued_.fetch_add(1, std::memory_order_release);
        // A spinning worker takes it; only without one is a sleeper woken.
        wake = spinning_ == 0;
    }
    if (wake)
        wakeUp_.notify_one();
}

void TaskPool::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            std::packaged_task<void()> job = std::move(queue_.front());
            queue_.pop_front();
            queued_.fetch_sub(1, std::memory_order_relaxed);
            lock.unlock();
            job();
            lock.lock();
            finished_.push_back(std::move(job));
            continue;
        }
        if (stopping_)
            return;
        if (spinning_ >= spinningWorkers) {
            wakeUp_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            continue;
        }
        ++spinning_;
        lock.unlock();
        const auto spinEnd = std::chrono::steady_clock::now() + idleSpin;
        while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < spinEnd)
            std::this_thread::yield();
        lock.lock();
        --spinning_;
        wakeUp_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    }
}

} // namespace apv
