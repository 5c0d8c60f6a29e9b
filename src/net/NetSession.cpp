#include "net/NetSession.h"

#include "sides/Player.h"
#include "world/RandomTable.h"
#include "world/VisibilityGrid.h"

NetSession* gNetSession = nullptr;
int32_t gIsHost = 1;
int32_t gHostSide = 0;

int32_t ComputeWorldChecksum() {
    uint32_t sum = static_cast<uint32_t>(gRandomIndex);
    for (Player* side : gPlayerTable)
        if (side && side->m_active) sum += static_cast<uint32_t>(side->Checksum());
    sum += static_cast<uint32_t>(VisibilityGridChecksum());
    return static_cast<int32_t>(sum);
}

// Stand-in: built with the network session. The sum is made but not sent yet.
void SendChecksum() {
    (void)ComputeWorldChecksum();
}

// Stand-in: built with the network session.
NetSession* MakeNetSession() {
    return new NetSession();
}
