// Side commands as a peer could send them, and levels as a level file, a save or a peer could give
// them: arbitrary records are routed and drained, arbitrary levels stored. Nothing an id names is
// taken on trust, every record goes back to its pool, and every stored level stays in its range.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mission/WorldParts.h"
#include "objects/WeaponSpec.h"
#include "sides/Player.h"
#include "world/CommandNode.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

class Unit : public BasicObject {
public:
    Unit() {
        m_kind = kKindAITank;
        m_flags = kFlagMoves | kFlagUnit;
        m_hitPoints = 10;
    }
};

void SetUpSides() {
    // The makers of every kind are filed, as the game files them before any mission.
    InstallWorldParts();
    gCommandPoolSmall.InitTyped(4, kPoolCommandSmall, 4, 0);
    gCommandPoolMedium.InitTyped(4, kPoolCommandMedium, 4, 0);
    gCommandPoolLarge.InitTyped(1, kPoolCommandLarge, 1, 0);
    CreateSides();
    for (Player* side : gPlayerTable) side->SetActive();
    static Unit wraiths[4];
    for (int32_t i = 0; i < 4; ++i) {
        wraiths[i].m_id = gPlayerTable[i]->NewObjectId();
        static_cast<HumanPlayer*>(gPlayerTable[i])->m_wraith = &wraiths[i];
    }
}

// One unit of each side for the commands' ids to find; mission end takes them away again.
void PlaceUnits() {
    for (Player* side : gPlayerTable) {
        auto* unit = new Unit();
        unit->m_id = side->NewObjectId();
        side->AddObject(unit);
    }
}

uint32_t Take(const uint8_t*& p, const uint8_t* end, int32_t bytes) {
    uint32_t v = 0;
    for (int32_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p < end ? *p++ : 0) << (8 * i);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        SetUpSides();
        ready = true;
    }
    ResetAlliances();
    PlaceUnits();
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Records of 16 bytes: side, code, size class, tick (16 bits), sender (32 bits), payload (8).
    while (end - p >= 16) {
        auto* side = static_cast<HumanPlayer*>(gPlayerTable[Take(p, end, 1) & 3]);
        const auto code = static_cast<uint8_t>(Take(p, end, 1));
        const int32_t sizeClass = static_cast<int32_t>(Take(p, end, 1) % 3);
        const auto tick = static_cast<int32_t>(Take(p, end, 2) & 0xff);
        const auto sender = static_cast<int32_t>(Take(p, end, 4));
        auto* record = static_cast<CommandNode*>(CommandPoolOfClass(sizeClass).GetTyped());
        record->m_code = code;
        record->m_tick = tick;
        record->m_sender = sender;
        if (sizeClass == 1)
            for (uint8_t& b : static_cast<MediumCommandNode*>(record)->m_payload)
                b = static_cast<uint8_t>(Take(p, end, 1));
        else
            p += 8;
        side->RouteCommand(record);
        // Levels from the same bytes: whatever the value, it lands inside its entry's range.
        side->SetLevel(code & 31, sender);
        if (side->m_levels[code & 31] < -1) std::abort();
    }
    for (gCurrentTick = 0; gCurrentTick < 256; ++gCurrentTick)
        for (int32_t i = 0; i < 4; ++i) static_cast<HumanPlayer*>(gPlayerTable[i])->RunCommands();
    for (int32_t i = 0; i < 4; ++i) {
        auto* side = static_cast<HumanPlayer*>(gPlayerTable[i]);
        if (side->m_commandHead) std::abort(); // every tick was drained
        if (side->m_target && side->m_target->m_id != side->m_targetId) std::abort();
        BasicObject* wraith = side->m_wraith;
        side->m_wraith = nullptr; // the target owns it
        side->ClearMission();
        side->m_wraith = wraith;
        if (gAlliances[i][i] != 1) std::abort();
    }
    // Human commands change only their own side's row.
    for (int32_t a = 4; a < kSideCount; ++a)
        for (int32_t b = 0; b < kSideCount; ++b)
            if (gAlliances[a][b] != (a == b || b >= 4)) std::abort();
    for (int32_t i = 4; i < kSideCount; ++i) gPlayerTable[i]->ClearMission();
    gCurrentTick = 0;
    return 0;
}
