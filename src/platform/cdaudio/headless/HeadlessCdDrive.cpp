/*
 * Holds the end time of one pending play and reports that play as ended when a clock advance
 * reaches it. The constructor hooks the drive into the clock and the destructor unhooks it, so the
 * clock must outlive the drive.
 */
#include "platform/cdaudio/headless/HeadlessCdDrive.h"

#include "platform/Platform.h"
#include "platform/clock/headless/VirtualClock.h"

namespace plat {

HeadlessCdDrive::HeadlessCdDrive(VirtualClock& clock) : m_clock(clock) {
    m_clock.m_onAdvance = [this](uint32_t now) { OnClock(now); };
}

HeadlessCdDrive::~HeadlessCdDrive() {
    m_clock.m_onAdvance = nullptr;
}

CdDisc HeadlessCdDrive::ScriptedDisc(std::initializer_list<std::pair<bool, uint32_t>> tracks,
                                     const std::string& folder) {
    CdDisc disc;
    disc.label = kGameCdLabel;
    disc.folder = folder;
    for (const auto& [audio, seconds] : tracks) disc.tracks.push_back(CdTrack{audio, seconds * 1000, ""});
    return disc;
}

void HeadlessCdDrive::StartSound(const CdDisc&, uint32_t, uint32_t, uint64_t serial, uint32_t durationMs) {
    std::lock_guard<std::mutex> hold(m_endLock);
    m_pending = true;
    m_serial = serial;
    m_end = m_clock.NowMs() + durationMs;
}

void HeadlessCdDrive::StopSound() {
    std::lock_guard<std::mutex> hold(m_endLock);
    m_pending = false;
}

void HeadlessCdDrive::OnClock(uint32_t now) {
    uint64_t serial = 0;
    {
        std::lock_guard<std::mutex> hold(m_endLock);
        // The signed difference survives the 32-bit wrap: with m_end at 5 and now at 0xFFFFFFFE it
        // is -7, so the play goes on.
        if (!m_pending || static_cast<int32_t>(now - m_end) < 0) return;
        m_pending = false;
        serial = m_serial;
    }
    PlayEnded(serial);
}

} // namespace plat
