#include "platform/voodoo/BandWorkers.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace plat {

namespace {

// How long a thread waits awake before it sleeps: a worker for the next job, and the caller, whose
// bands are done and who has nothing else to do, for the workers to finish theirs.
constexpr std::chrono::microseconds kWorkerAwake{200};
constexpr std::chrono::microseconds kCallerAwake{2000};

// Spins while keep() holds, for at most limit.
template <class Keep> void WaitAwake(Keep keep, std::chrono::microseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (unsigned k = 1; keep(); ++k) {
        if ((k & 63) == 0 && std::chrono::steady_clock::now() >= end) return;
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }
}

} // namespace

BandWorkers::BandWorkers(int threads) {
    m_workers.reserve(threads > 1 ? size_t(threads - 1) : 0);
    for (int i = 1; i < threads; ++i) m_workers.emplace_back([this] { WorkerMain(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_workers.clear(); // joins each
}

void BandWorkers::TakeBands() {
    for (int band = m_next.fetch_add(1); band < m_bands; band = m_next.fetch_add(1)) (*m_job)(band);
}

void BandWorkers::Hand(int bands, const std::function<void(int)>* job) {
    {
        std::lock_guard lock(m_mutex);
        m_job = job;
        m_bands = bands;
        m_next.store(0);
        m_busy.store(static_cast<int>(m_workers.size()));
        m_generation.fetch_add(1);
    }
    m_wake.notify_all();
}

void BandWorkers::Wait() {
    if (m_workers.empty()) return;
    // Every worker leaves the job once the bands run out, so this wait ends.
    WaitAwake([this] { return m_busy.load() != 0; }, kCallerAwake);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy.load() == 0; });
    m_job = nullptr;
    m_started = nullptr;
}

void BandWorkers::Run(int bands, const std::function<void(int)>& job) {
    if (m_workers.empty()) {
        for (int band = 0; band < bands; ++band) job(band);
        return;
    }
    Wait();
    Hand(bands, &job);
    TakeBands();
    Wait();
}

void BandWorkers::Start(int bands, std::function<void(int)> job) {
    if (m_workers.empty()) {
        for (int band = 0; band < bands; ++band) job(band);
        return;
    }
    Wait();
    m_started = std::move(job);
    Hand(bands, &m_started);
}

void BandWorkers::WorkerMain() {
    uint64_t seen = 0;
    for (;;) {
        WaitAwake([&] { return !m_stop.load() && m_generation.load() == seen; }, kWorkerAwake);
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop.load() || m_generation.load() != seen; });
            if (m_stop.load()) return;
            seen = m_generation.load();
        }
        TakeBands();
        // The caller may be waiting asleep: the notice is given under the mutex, so that it cannot fall
        // between the caller's look at the count and its sleep.
        std::lock_guard lock(m_mutex);
        if (m_busy.fetch_sub(1) == 1) m_done.notify_one();
    }
}

} // namespace plat
