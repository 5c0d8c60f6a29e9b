// Side records of a saved game as a damaged or hostile file could hold them:
// the base, citadel and human records are read into fresh sides. Either the
// input is the record itself, or a record written from a populated side is
// damaged byte by byte at places the input chooses, so the reads get past the
// first values. A load either succeeds or fails the stream; nothing crashes,
// every object taken for a refused record goes back, and the side can be
// cleared. With the second bit of the second byte set as well, the Imperium's
// record carries its strategist in the middle of its tasks (an expansion on
// its way, an attack choosing its target, a mine field half laid, a raid with
// a planned route); the fresh side starts a strategist for the same level
// before it reads, and an undamaged record reads back to the same checksum.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "objects/UpgradePool.h"
#include "sides/AI.h"
#include "sides/ImperiumPlayer.h"
#include "sides/ImperiumSettings.h"
#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "tests/sides/Pieces.h"
#include "units/Path.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

// An object the bank hands out: a saved piece that goes back to the bank when removed.
class BankPiece : public SavedPiece {
public:
    using SavedPiece::SavedPiece;
    void Remove() override { BasicObject::Remove(); }
};
BasicObject* CopyBankPiece(const BasicObject* p) {
    auto* piece = new BankPiece(p->m_kind, p->m_flags);
    piece->m_prototype = const_cast<BasicObject*>(p);
    return piece;
}

// The bank holds a piece of every kind but 250 at model 0 and at the model the side's tables give
// (a subtype from the file names a model it has no files for); the mission has four citadels.
class FuzzServices {
public:
    explicit FuzzServices(Player& side) {
        for (int32_t kind = 1; kind <= UINT8_MAX; ++kind) {
            if (kind == 250) continue;
            const auto kind8 = static_cast<uint8_t>(kind);
            for (int32_t model : {0, side.GetStat(kind, kStatModel, 0)}) {
                const auto model16 = static_cast<int16_t>(model);
                if (model < 0 || model > INT16_MAX || ObjectBank::FindPrototype(kind8, model16)) continue;
                ObjectBank::AddPrototype(kind8, model16, new BankPiece(kind8, FlagsOfKind(kind)),
                                         CopyBankPiece);
            }
        }
        for (int32_t i = 0; i < 4; ++i) {
            m_citadels[i].m_index = i;
            m_table[i] = &m_citadels[i];
        }
        SetMissionCitadels(m_table, 4);
    }
    ~FuzzServices() {
        SetMissionCitadels(nullptr, 0);
        ObjectBank::FreeAll();
    }
    BasicObject* TakeObject(int32_t kind, int32_t) { return ObjectBank::Take(static_cast<uint8_t>(kind), 0); }
    // The citadels are bare records, which leave what a load put in their slots to their maker.
    void FreeSlots() {
        for (Citadel& citadel : m_citadels)
            for (Upgrade*& slot : citadel.m_slots) {
                Upgrade* upgrade = slot;
                if (!upgrade) continue;
                slot = nullptr;
                upgrade->Remove(0);
                delete upgrade;
            }
        FreeUpgradePool();
    }
    Citadel m_citadels[4];
    Citadel* m_table[4] = {};
};

SavedPiece gWraith(kKindWraith, kFlagMoves | kFlagUnit);

// A side with objects in every list, two citadels, and for a human side its
// Wraith and settings.
void Populate(Player& side, FuzzServices& services) {
    for (int32_t kind : {kKindAITank, kKindSoldier, kKindEnergyBuilding, kKindGroundMine, kKindUpgradeCarrier,
                         kKindKsatStrike}) {
        BasicObject* o = services.TakeObject(kind, 0);
        o->m_id = side.NewObjectId();
        side.AddObject(o);
    }
    if (auto* citadelSide = dynamic_cast<CitadelPlayer*>(&side)) {
        citadelSide->m_credits = 1000;
        citadelSide->AddOwnedCitadel(&services.m_citadels[1]);
        citadelSide->AddOwnedCitadel(&services.m_citadels[3]);
    }
    if (auto* human = dynamic_cast<HumanPlayer*>(&side)) {
        human->m_wraith = &gWraith;
        human->m_lives = 2;
        human->m_powerupWeights[1] = {4, 1};
        human->m_powerupWeightTotal = 4;
        human->m_powerupRadius[1] = 10;
        human->m_powerupInterval[1] = 10;
        human->m_callInCounts[2] = 3;
    }
}

// A fresh strategist for the level's four citadels, as a mission start makes it.
CommanderAI* StartStrategist(Player& side) {
    auto* imperium = dynamic_cast<ImperiumPlayer*>(&side);
    if (!imperium) return nullptr;
    SetImperiumDefaults();
    gImperiumSettings.m_makeInitialSquad = 0;
    imperium->StartStrategist();
    return imperium->m_strategist;
}

// The strategist with tasks under way: an expansion sending its squad, an attack wave between its
// target choice turns, a mine field half laid, a raid with its route and drop points, a KSAT strike
// waiting, and ids of objects that no longer exist.
void PutMidTask(CommanderAI& ai, FuzzServices& services) {
    gCurrentTick = 640;
    ai.m_activeTasks =
        (1u << kTaskExpand) | (1u << kTaskAttackWave) | (1u << kTaskRaid) | (1u << kTaskKsatAttack);
    ai.m_tasks[kTaskExpand].m_phase = 2;
    ai.m_tasks[kTaskExpand].m_subPhase = 1;
    ai.m_tasks[kTaskAttackWave].m_subPhase = 2;
    ai.m_tasks[kTaskKsatAttack].m_phase = 1;
    ai.m_tasks[kTaskExpand].m_citadel = &services.m_citadels[2];
    ai.m_tasks[kTaskAttackWave].m_citadel = &services.m_citadels[3];
    ai.m_tasks[kTaskKsatAttack].m_citadel = &services.m_citadels[1];
    ai.m_currentTask = kTaskAttackWave;
    ai.m_mineQueue = 0x6;
    ai.m_miningCitadel = 1;
    ai.m_miningRow = 17;
    ai.m_defenderState[9] = 1;
    ai.m_defenderCount[1] = 3;
    ai.m_tasks[kTaskAttackWave].m_targetId = 4711;
    ai.m_raidTargetId = 4712;
    ai.m_raidSide = 2;
    ai.m_tasks[kTaskRaid].m_soldierCount = 4;
    ai.m_tasks[kTaskRaid].m_unitsSent = 2;
    for (uint8_t k = 0; k < 40; ++k)
        ai.m_tasks[kTaskRaid].m_pathA->AppendPoint(k, static_cast<uint8_t>(80 - k), 1.0f, 0);
    ai.m_tasks[kTaskRaid].m_pathB->AppendPoint(3, 4, 1.0f, 0);
    ai.m_raidSpawnPointCount = 3;
    ai.m_raidSpawnCursor = 1;
    for (int32_t i = 0; i < 3; ++i)
        ai.m_raidSpawnPoints[i][0] = ai.m_raidSpawnPoints[i][2] = 1024.0f * (i + 5);
    ai.m_healthSince[3] = 600;
    ai.m_healthPercent[3] = 80;
    ai.m_healthMax[3] = 2000;
    ai.m_attackGap[3] = 320;
    ai.m_lastAttackOn[3] = 600;
    ai.m_nextKsatTick = 5000;
    ai.m_ksatWarningEnd = 800;
    ai.m_ownCount = 2;
    ai.m_enemyCount = 1;
    ai.m_startCursor = -1;
}

void Clear(Player*& side) {
    if (auto* human = dynamic_cast<HumanPlayer*>(side)) human->m_wraith = nullptr;
    side->ClearMission();
    delete side;
    side = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const bool statsBuilt = (InitUnitStats(), true); // the sides' models come from their tables
    (void)statsBuilt;
    const int32_t index = data[0] % kSideCount;
    const bool damageAWrittenRecord = data[1] & 1;
    const bool strategist = damageAWrittenRecord && index == kSideImperium && (data[1] & 2);
    for (Player*& side : gPlayerTable) side = nullptr;
    gPlayerTable[index] = NewSide(index);
    ResetAlliances();
    FuzzServices services(*gPlayerTable[index]);

    std::FILE* file = std::tmpfile();
    if (!file) std::abort();
    int32_t savedChecksum = 0;
    if (damageAWrittenRecord) {
        Populate(*gPlayerTable[index], services);
        if (strategist) {
            CommanderAI* ai = StartStrategist(*gPlayerTable[index]);
            if (!ai) std::abort();
            PutMidTask(*ai, services);
            savedChecksum = ai->Checksum();
        }
        SaveStream out;
        out.m_file = file;
        gPlayerTable[index]->Save(out);
        const long length = std::ftell(file);
        Clear(gPlayerTable[index]);
        gPlayerTable[index] = NewSide(index);
        if (strategist) StartStrategist(*gPlayerTable[index]);
        // Pairs of input bytes: a place in the record and the bits to flip there; a
        // last odd byte cuts the record.
        for (size_t i = 2; i + 1 < size; i += 2) {
            const long at = length > 0 ? static_cast<long>(data[i]) * length / 256 : 0;
            std::fseek(file, at, SEEK_SET);
            const int c = std::fgetc(file);
            std::fseek(file, at, SEEK_SET);
            std::fputc((c < 0 ? 0 : c) ^ data[i + 1], file);
        }
        if (size % 2 == 1 && length > 0) {
            std::fflush(file);
            std::vector<char> kept(static_cast<size_t>(data[size - 1]) * static_cast<size_t>(length) / 256);
            std::rewind(file);
            const size_t got = std::fread(kept.data(), 1, kept.size(), file);
            std::fclose(file);
            file = std::tmpfile();
            if (!file) std::abort();
            std::fwrite(kept.data(), 1, got, file);
        }
    } else {
        std::fwrite(data + 2, 1, size - 2, file);
    }
    std::rewind(file);

    Player& side = *gPlayerTable[index];
    if (auto* human = dynamic_cast<HumanPlayer*>(&side)) human->m_wraith = &gWraith;
    SaveStream in;
    in.m_file = file;
    const int32_t loaded = side.Load(in);
    if (loaded && in.m_failed) std::abort(); // success is never reported for a failed stream
    if (damageAWrittenRecord && size == 2 && !loaded) std::abort(); // an undamaged record reads back
    if (strategist && loaded) {
        side.AfterLoad(); // the ids the strategist kept name nothing now: its places become null
        CommanderAI* ai = static_cast<ImperiumPlayer&>(side).m_strategist;
        if (size == 2 && (ai->m_tasks[kTaskAttackWave].m_targetObject || ai->m_raidTarget)) std::abort();
        if (size == 2 && ai->Checksum() != savedChecksum) std::abort();
    }
    if (auto* human = dynamic_cast<HumanPlayer*>(&side))
        if (human->m_name[kNameLength - 1] != '\0') std::abort();
    std::fclose(file);
    services.FreeSlots();
    Clear(gPlayerTable[index]);
    return 0;
}
