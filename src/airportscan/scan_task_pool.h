#pragma once
// The threads that run a folder walk's file tasks. Starting a thread for
// every BGL file costs more than reading most of them, so each walk keeps as
// many worker threads as tasks may run at once and hands each task to the
// next free one; every task still has its own future. A few idle workers
// look for the next task a short while before they sleep, so that a walk
// starting tasks at a steady pace seldom has to wake one.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace apv {

class ScanTaskPool {
public:
    using Task = void (*)(const std::filesystem::path& file);

    explicit ScanTaskPool(int threads);
    // Runs the tasks still queued, then ends the threads.
    ~ScanTaskPool();
    ScanTaskPool(const ScanTaskPool&) = delete;
    ScanTaskPool& operator=(const ScanTaskPool&) = delete;

    // The future carries the task's exception, if it throws.
    std::future<void> start(Task task, const std::filesystem::path& file);

private:
    void work();

    std::mutex mutex_; // guards queue_, finished_, stopping_ and spinning_
    std::condition_variable wakeUp_;
    std::deque<std::packaged_task<void()>> queue_;
    // Tasks that have run. The walk's thread releases them, so that a task's
    // exception, which it reads through the future, is freed on that thread
    // too and not by a worker while it may still be read.
    std::vector<std::packaged_task<void()>> finished_;
    bool stopping_ = false;
    int spinning_ = 0;              // workers looking for a task without sleeping
    std::atomic<int> queued_{0};    // the queue's length, for the spinning workers
    std::vector<std::thread> threads_;
};

} // namespace apv
