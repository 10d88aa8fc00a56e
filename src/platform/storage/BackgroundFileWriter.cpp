/*
 * Runs file writes on one worker thread, fed by a queue under mutex_. Write adds or replaces a job
 * and signals wake_; Run takes the front job, writes it with the lock released, then records its
 * outcome. WaitIdle sleeps on idle_, and TakeOutcomes empties the list of results.
 */
#include "platform/storage/BackgroundFileWriter.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/storage/DataFolder.h"

namespace bulwark {

BackgroundFileWriter& BackgroundFileWriter::Instance() {
    static BackgroundFileWriter writer;
    return writer;
}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        // The flag changes under the mutex so the worker cannot test it, miss the notify and then
        // sleep for good.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundFileWriter::Write(std::string path, std::vector<uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        // A write still waiting for the same file is replaced: the last one wins.
        auto waiting =
            std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) { return job.path == path; });
        if (waiting != queue_.end())
            waiting->bytes = std::move(bytes);
        else
            queue_.push_back({std::move(path), std::move(bytes)});
    }
    wake_.notify_one();
}

void BackgroundFileWriter::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::vector<BackgroundFileWriter::Outcome> BackgroundFileWriter::TakeOutcomes() {
    std::lock_guard lock(mutex_);
    std::vector<Outcome> taken;
    // Swapping empties the shared list, so each outcome is handed out once.
    taken.swap(outcomes_);
    return taken;
}

void BackgroundFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping still drains the queue: nothing asked for is lost at exit.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The job has left queue_ but is not written yet; without busy_, WaitIdle would return too
        // early. A Write for the same path from here on queues a new job.
        busy_ = true;
        lock.unlock();
        Outcome outcome{job.path, {}};
        try {
            WriteFileAtomically(job.path, job.bytes.data(), job.bytes.size());
        } catch (const std::exception& e) {
            outcome.error = e.what();
        }
        lock.lock();
        busy_ = false;
        outcomes_.push_back(std::move(outcome));
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace bulwark
