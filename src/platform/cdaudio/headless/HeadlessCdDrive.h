#pragma once
#include <cstdint>
#include <mutex>

#include "platform/cdaudio/CdDrive.h"

namespace plat {

class VirtualClock;

// The drive of the headless backend: a scripted disc (tracks given as audio or data with a length,
// inserted and ejected by the test at any time) whose plays make no sound and end on the virtual
// clock, on the main thread, as the clock passes their end.
class HeadlessCdDrive : public CdDrive {
public:
    explicit HeadlessCdDrive(VirtualClock& clock);
    ~HeadlessCdDrive() override;

    // A disc labelled "Halvoren" from (audio, seconds) pairs; its files, if any, in `folder`.
    static CdDisc ScriptedDisc(std::initializer_list<std::pair<bool, uint32_t>> tracks,
                               const std::string& folder = "");

protected:
    void StartSound(const CdDisc& disc, uint32_t from, uint32_t to, uint64_t serial,
                    uint32_t durationMs) override;
    void StopSound() override;

private:
    void OnClock(uint32_t now);

    VirtualClock& m_clock;
    std::mutex m_endLock;
    bool m_pending = false;
    uint64_t m_serial = 0;
    uint32_t m_end = 0;
};

} // namespace plat
