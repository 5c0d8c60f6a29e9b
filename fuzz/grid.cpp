// The grid-file reader over arbitrary bytes, with six sides and a bank of plain prototypes: whatever
// the file holds, reading ends, keeps to its buffers, places nothing outside the world (teleporters and
// gate blockers included), and a fault that would end the game comes back as a value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/ExitCodes.h"
#include "mission/GridFile.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptNames.h"
#include "mission/StartSlots.h"
#include "mission/WorldParts.h"
#include "objects/GateLine.h"
#include "objects/RisingBlocker.h"
#include "platform/process/Process.h"
#include "render/AngleTables.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "sides/Player.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/WorldGrid.h"

namespace {

void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    plat::SetTerminateThrows(true);
    InstallWorldParts();
    InitAngleTables();
    InitTextureManager();
    gFallbackStatRecord.m_base[kStatModel] = 0;
    CreateSides();
    for (int32_t i = 0; i < kSideCount; ++i) {
        gPlayerTable[i]->SetActive();
        gStartSlotSide[i] = i == 3 ? -1 : i;
    }
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "fuzz.grd");
    // Every kind the sample level uses; any other kind asks the bank for model files.
    ObjectBank::AddPlainPrototype(kKindWraith, 0, 0, true);
    ObjectBank::AddPlainPrototype(kKindAITank, 0, kFlagUnit, true);
    ObjectBank::AddPlainPrototype(kKindSoldier, 0, kFlagUnit, true);
    ObjectBank::AddPlainPrototype(kKindTurret, 0, 0, false);
    ObjectBank::AddPlainPrototype(kKindGroundMine, 0, 0, false);
    for (int16_t m = 0; m < 15; ++m) ObjectBank::AddPlainPrototype(kKindSceneryProp, m, 0, false);
    for (int16_t m = 0; m < 4; ++m) ObjectBank::AddPlainPrototype(kKindSceneryBuilding, m, 0, false);
    ObjectBank::AddPlainPrototype(kKindTeleporter, 0, 0, false);
    ObjectBank::AddPlainPrototype(kKindTeleporterPad, 0, 0, false);
    // A gate's blockers are of their own class: the gate moves them and marks their cells.
    constexpr float kBlockerExtents[3] = {200.0f, 300.0f, 60.0f};
    ObjectBank::AddPrototype(kKindRisingBlocker, 0,
                             new RisingBlocker(kBlockerExtents, 300.0f, nullptr, 0, nullptr),
                             [](const BasicObject* p) -> BasicObject* {
                                 return new RisingBlocker(static_cast<const RisingBlocker*>(p));
                             });
}

void CheckPlaced() {
    for (Player* side : gPlayerTable)
        for (BasicObject* head : {&side->m_otherMovers, &side->m_units, &side->m_statics})
            for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext)
                if (!IsWorldPoint(o->m_position[0], o->m_position[2])) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUp();
    std::vector<uint8_t> bytes(data, data + size);
    bytes.push_back(0);
    gMissionSwitches[kSwitchScript] = size & 1;
    gMissionSwitches[kSwitchNoGridHoldings] = (size >> 1) & 1;
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f) return 0;
    MissionFileResult fatal;
    CreateScriptTables();
    try {
        ReadSlkFile(f, "grids\\fuzz.grd", &fatal);
        if (fatal.fatal && fatal.exitCode != kExitBadMissionFile) std::abort();
        CheckPlaced();
        for (int32_t c = 0; c < gCitadelCount; ++c)
            if (!gCitadelTable[c] || gCitadelLayouts[c].hardPoints > 3) std::abort();
        // Every gate read lowers and raises whatever blockers it holds.
        for (int32_t g = 0; g < gGateCount; ++g) {
            if (!gGates[g]) std::abort();
            gGates[g]->Set(0);
            gGates[g]->Set(1);
        }
        CountSlkSlotsIn(f, "grids\\fuzz.grd", &fatal);
    } catch (const plat::ProcessExit&) {
        // A kind whose model files are missing: the bank ends the game, as it does for a local file.
    }
    std::fclose(f);
    FreeScriptTables();
    FreeGridTables();
    FreeTerrain();
    for (Player* side : gPlayerTable) side->ClearMission();
    return 0;
}
