#pragma once
// The card's drawing threads: a job split into numbered bands is handed to the workers and the calling
// thread together, each taking the next band until none is left. A card on one thread has no workers.
// Jobs come in bursts (a frame is drawn, then the next is queued), so a thread that would wait first
// waits awake for a short while: waking a sleeping thread takes longer than a small job.

#include "platform/clock/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace plat {

class BandWorkers {
public:
    // threads counts the calling thread: threads - 1 workers are started.
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int Threads() const { return static_cast<int>(m_workers.size()) + 1; }

    // Runs job(band) once for every band 0..bands-1 and returns when all have run. Bands may run in
    // any order and at the same time: a job must touch nothing another band touches. Waits first for
    // a job started and not yet waited for.
    void Run(int bands, const std::function<void(int)>& job);

    // The same job run by the workers alone: returns at once, and the caller goes on with other work.
    // Wait returns when every band has run; Busy tells whether some have yet to. With no workers
    // Start runs the job itself.
    void Start(int bands, std::function<void(int)> job);
    bool Busy() const { return m_busy.load() != 0; }
    void Wait();

private:
    void WorkerMain();
    void TakeBands();
    void Hand(int bands, const std::function<void(int)>* job);

    std::mutex m_mutex;
    std::condition_variable m_wake; // a new job, or the end
    std::condition_variable m_done; // the last worker left the job
    // Changed under the mutex; read without it by threads waiting awake.
    std::atomic<uint64_t> m_generation{0};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_busy{0}; // workers still inside the current job
    const std::function<void(int)>* m_job = nullptr;
    std::function<void(int)> m_started; // the job handed to Start, kept until waited for
    int m_bands = 0;
    std::atomic<int> m_next{0};
    std::vector<Thread> m_workers;
};

} // namespace plat
