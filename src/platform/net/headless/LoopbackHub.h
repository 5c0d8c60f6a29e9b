#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net/SessionService.h"
#include "platform/net/SessionTransport.h"

namespace plat {

struct HubState;

// The headless network: every machine of a test in one process, joined by a hub that passes their
// bytes on at once and in a fixed order, so a run repeats exactly. Each machine has an address of its
// own (10.0.0.n); a host listens on kSessionPort. Unreliable frames may be lost, doubled or put
// before the one sent ahead of them, as the seeded fault settings say; reliable ones always arrive.
class LoopbackHub {
public:
    static constexpr uint16_t kSessionPort = 47624;

    struct Faults {
        uint32_t seed = 1;
        uint32_t lossPercent = 0;
        uint32_t duplicatePercent = 0;
        uint32_t reorderPercent = 0;
    };

    LoopbackHub();
    ~LoopbackHub();

    // A new machine on the hub.
    std::unique_ptr<SessionTransport> MakeTransport();
    // A session service on a new machine of the hub.
    std::unique_ptr<SessionService> MakeSession();
    void SetFaults(const Faults& faults);
    // The round trip every link reports, in milliseconds.
    void SetRoundTrip(uint32_t ms);

private:
    std::shared_ptr<HubState> m_state;
};

// The headless backend's hub and the provider that gives its machines to the game.
LoopbackHub* HeadlessNetwork();
void StartHeadlessNet();
void StopHeadlessNet();

} // namespace plat
