#pragma once
// The threads that run a scan walk's file tasks (one task per aircraft.cfg
// or BGL file). Starting a thread for every file costs more than reading most
// of them, so a walk keeps as many worker threads as tasks may run at once
// and hands each task to the next free one, oldest first; every task still
// has its own future, which carries its result or its exception.
//
// The pool counts a task in scanTasksRunning before it is queued, so a fast
// task cannot lower the count first; the task body lowers it as its last
// step. The pool's end runs what is still queued and joins its threads, so
// no task outlives the walk that started it.
#include "foundation/scan_limiter.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace apv {

class TaskPool {
public:
    explicit TaskPool(int threads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Throws when the task cannot be queued; it is then not counted.
    template <class Body>
    std::future<std::invoke_result_t<Body&>> start(Body body)
    {
        std::packaged_task<std::invoke_result_t<Body&>()> task(std::move(body));
        auto result = task.get_future();
        queue(std::packaged_task<void()>([task = std::move(task)]() mutable { task(); }));
        return result;
    }

private:
    void queue(std::packaged_task<void()> job);
    void work();

    std::mutex mutex_; // guards queue_, finished_, stopping_ and spinning_
    std::condition_variable wakeUp_;
    std::deque<std::packaged_task<void()>> queue_;
    // Tasks that have run. The walk's thread releases them, so that a task's
    // exception, which it reads through the future, is freed on that thread
    // too and not by a worker while it may still be read.
    std::vector<std::packaged_task<void()>> finished_;
    bool stopping_ = false;
    int spinning_ = 0;           // workers looking for a task without sleeping
    std::atomic<int> queued_{0}; // the queue's length, for the spinning workers
    std::vector<std::thread> threads_;
};

} // namespace apv
