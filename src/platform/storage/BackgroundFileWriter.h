#pragma once
// Writes files atomically (WriteFileAtomically) on one worker thread, so the flush to disk never
// stalls a frame. Writes run in the order they were asked for; a write still waiting when another
// for the same file arrives is replaced by it (the last write wins). The process's exit waits for
// what is queued. Outcomes come back through TakeOutcomes on the thread that asks, never through a
// callback on the worker.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bulwark {

class BackgroundFileWriter {
public:
    struct Outcome {
        std::string path;
        std::string error;  // empty when the file was written
    };

    // The process's writer; its worker starts with the first write.
    static BackgroundFileWriter& Instance();

    BackgroundFileWriter() = default;
    // Waits for every queued write, then stops the worker.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void Write(std::string path, std::vector<uint8_t> bytes);
    // Blocks until every queued write has finished.
    void WaitIdle();
    // The writes finished since the last call, in order.
    std::vector<Outcome> TakeOutcomes();

private:
    struct Job {
        std::string path;
        std::vector<uint8_t> bytes;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<Outcome> outcomes_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace bulwark
