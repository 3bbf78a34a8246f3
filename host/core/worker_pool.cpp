/*
 * Runs posted jobs on a fixed set of threads that share one queue guarded by the mutex. post
 * appends a job and wakes one waiting worker. work takes jobs from the front, and the destructor
 * sets stopping_ and joins each thread once the queue is empty. idle_ counts the workers inside
 * wait, so post notifies only when one of them can take the job.
 */
#include "host/core/worker_pool.h"

namespace host {

WorkerPool::WorkerPool(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::post(std::function<void()> job) {
    bool someone_waits;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        someone_waits = idle_ > 0;
    }
    // A busy worker takes the job when it comes back for the next one.
    if (someone_waits) wake_.notify_one();
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) return;  // stopping, nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace host
