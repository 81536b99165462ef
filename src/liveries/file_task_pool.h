#pragma once
// The threads a folder walk runs its file tasks on: at most a given number,
// each task taken oldest first. The pool's end runs what is still queued and
// joins its threads, so no task outlives the walk that started it.
#include "liveries/livery_data.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace apv {

using FileTask = std::packaged_task<std::list<LiveryData>()>;

class FileTaskPool {
public:
    explicit FileTaskPool(int threads);
    ~FileTaskPool();
    FileTaskPool(const FileTaskPool&) = delete;
    FileTaskPool& operator=(const FileTaskPool&) = delete;

    // Queues the task; threads are added up to the limit as the queue needs
    // them. Throws when no thread can run it.
    void start(FileTask task);

private:
    void run();

    const std::size_t limit_;
    std::mutex mutex_; // guards queue_, waiting_ and closing_
    std::condition_variable wake_;
    std::deque<FileTask> queue_;
    std::size_t waiting_ = 0; // threads asleep until there is work
    bool closing_ = false;
    std::vector<std::thread> threads_; // only the walking thread touches it
};

} // namespace apv
