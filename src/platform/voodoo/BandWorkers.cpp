#include "platform/voodoo/BandWorkers.h"

namespace plat {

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

void BandWorkers::Run(int bands, const std::function<void(int)>& job) {
    if (m_workers.empty()) {
        for (int band = 0; band < bands; ++band) job(band);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_job = &job;
        m_bands = bands;
        m_next.store(0);
        m_busy = static_cast<int>(m_workers.size());
        ++m_generation;
    }
    m_wake.notify_all();
    TakeBands();
    // Every worker leaves the job once the bands run out, so this wait ends.
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_job = nullptr;
}

void BandWorkers::WorkerMain() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) return;
            seen = m_generation;
        }
        TakeBands();
        std::lock_guard lock(m_mutex);
        if (--m_busy == 0) m_done.notify_one();
    }
}

} // namespace plat
