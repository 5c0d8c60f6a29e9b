#pragma once
// Sides written to and read back from a temporary file. The bank hands out small objects whose
// own record is their id and hit points, of every kind but the convoy truck, whose model files are
// missing; the mission's citadels each hold a bare item in hard point 1 whose pending repair names
// the citadel, so the order their records are read in shows.
#include <cstdio>
#include <ostream>
#include <vector>

#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/BankFixture.h"
#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"

// An object of the bank: a saved piece that goes back to the bank when removed. A building's or a
// prop's subtype is the model index it was made under.
class BankPiece : public SavedPiece {
public:
    BankPiece(uint8_t kind, int16_t model)
        : SavedPiece(kind, FlagsOfKind(kind),
                     kind == kKindSceneryBuilding || kind == kKindSceneryProp ? model : 0) {}
    explicit BankPiece(const BankPiece* prototype)
        : SavedPiece(prototype->m_kind, prototype->m_flags, prototype->m_subtype) {
        m_prototype = const_cast<BankPiece*>(prototype);
    }
    void Remove() override { BasicObject::Remove(); }
};

inline BasicObject* CopyBankPiece(const BasicObject* prototype) {
    return new BankPiece(static_cast<const BankPiece*>(prototype));
}

inline void FileBankPieces() {
    bank_fixture::ForEachModel([](uint8_t kind, int16_t model) {
        if (kind != kKindConvoyTruck && !ObjectBank::FindPrototype(kind, model))
            ObjectBank::AddPrototype(kind, model, new BankPiece(kind, model), CopyBankPiece);
    });
}

class SaveServices : public RecordingServices {
public:
    SaveServices() {
        for (int32_t i = 0; i < 4; ++i) {
            m_citadels[i].m_index = i;
            m_items[i].m_citadel = &m_citadels[i];
            m_items[i].m_slot = 1;
            m_items[i].m_type = 1;
            m_citadels[i].m_slots[1] = &m_items[i];
            m_table[i] = &m_citadels[i];
        }
        SetMissionCitadels(m_table, 4);
        Mark();
    }
    ~SaveServices() override {
        SetMissionCitadels(nullptr, 0);
        for (Citadel& citadel : m_citadels) citadel.m_slots[1] = nullptr;
        for (SavedPiece* piece : gGivenBack) delete piece;
        gGivenBack.clear();
    }
    static int32_t Marker(int32_t number) { return 100 + number; }
    // Marks every citadel's item before a save and wipes the markers before a load; a citadel whose
    // own record came back answers its number.
    void Mark() {
        for (int32_t i = 0; i < 4; ++i) m_items[i].m_pendingRepair = Marker(i);
    }
    void WipeMarkers() {
        for (Upgrade& item : m_items) item.m_pendingRepair = 0;
    }
    std::vector<int32_t> CitadelsRead() const {
        std::vector<int32_t> read;
        for (int32_t i = 0; i < 4; ++i)
            if (m_items[i].m_pendingRepair == Marker(i)) read.push_back(i);
        return read;
    }

    Citadel m_citadels[4];
    Upgrade m_items[4];
    Citadel* m_table[4] = {};
};

// Everything a side's record restores, to compare a side before saving with one loaded afresh.
struct SideSnapshot {
    struct Object {
        int32_t kind, id, hitPoints, subtype;
        bool operator==(const Object&) const = default;
    };
    int32_t serial = 0;
    std::vector<Object> units, statics, movers;
    int32_t succeeded = 0, aborted = 0, creditsEarned = 0;
    std::vector<int32_t> counters, alliances, citadels;
    int32_t credits = 0;
    bool operator==(const SideSnapshot&) const = default;
};

inline void PrintTo(const SideSnapshot& s, std::ostream* os) {
    auto list = [&](const char* name, const std::vector<SideSnapshot::Object>& objects) {
        *os << " " << name << ":";
        for (const auto& o : objects)
            *os << " " << o.kind << "/" << o.id << "/" << o.hitPoints << "/" << o.subtype;
    };
    auto ints = [&](const char* name, const std::vector<int32_t>& values) {
        *os << " " << name << ":";
        for (int32_t v : values) *os << " " << v;
    };
    *os << "serial " << s.serial;
    list("units", s.units);
    list("statics", s.statics);
    list("movers", s.movers);
    *os << " outcome " << s.succeeded << "/" << s.aborted << " earned " << s.creditsEarned;
    ints("counters", s.counters);
    ints("alliances", s.alliances);
    ints("citadels", s.citadels);
    *os << " credits " << s.credits;
}

inline std::vector<SideSnapshot::Object> ListOf(const BasicObject& head) {
    std::vector<SideSnapshot::Object> out;
    for (BasicObject* o = head.m_sideNext; o; o = o->m_sideNext)
        out.push_back({o->m_kind, o->m_id, o->m_hitPoints, static_cast<SavedPiece*>(o)->m_subtype});
    return out;
}

inline SideSnapshot Snap(Player& side) {
    SideSnapshot s;
    s.serial = side.m_nextSerial;
    s.units = ListOf(side.m_units);
    s.statics = ListOf(side.m_statics);
    s.movers = ListOf(side.m_otherMovers);
    s.succeeded = side.m_stats.m_succeeded;
    s.aborted = side.m_stats.m_aborted;
    s.creditsEarned = side.m_stats.m_creditsEarned;
    for (int32_t i = 0; i < 18; ++i) s.counters.push_back(side.m_stats.Counter(i));
    for (int32_t c = 0; c < kSideCount; ++c) s.alliances.push_back(gAlliances[side.m_side][c]);
    if (auto* citadelSide = dynamic_cast<CitadelPlayer*>(&side)) {
        s.credits = citadelSide->m_credits;
        for (Citadel* c : citadelSide->OwnedCitadels()) s.citadels.push_back(c->m_index);
    }
    return s;
}

class SideSaveTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        InitUnitStats(); // the models the sides name
        FileBankPieces();
        m_file = std::tmpfile();
        ASSERT_NE(m_file, nullptr);
    }
    void TearDown() override {
        std::fclose(m_file);
        SideTest::TearDown();
    }
    // An object of the bank of a kind (and for a building or prop, a subtype) in a side's lists.
    SavedPiece* Place(int32_t side, uint8_t kind, uint32_t extraFlags = 0, int32_t subtype = 0) {
        auto* p = static_cast<SavedPiece*>(ObjectBank::Take(kind, static_cast<int16_t>(subtype)));
        p->m_flags |= extraFlags;
        p->m_id = gPlayerTable[side]->NewObjectId();
        p->m_hitPoints = 10 + p->m_id;
        gPlayerTable[side]->AddObject(p);
        return p;
    }
    // The side as a mission start leaves it before a saved game is read over it.
    Player& Fresh(int32_t index) {
        Player*& side = gPlayerTable[index];
        side->ClearMission();
        // A new mission's citadels have no owner: none may go on naming the side deleted here.
        for (int32_t i = 0; i < CitadelCount(); ++i)
            if (Citadel* citadel = CitadelByNumber(i); citadel && citadel->m_owner == side)
                citadel->m_owner = nullptr;
        delete side;
        side = NewSide(index);
        if (index == 0) gLocalPlayer = side;
        side->m_stats.Reset();
        ResetAlliances();
        return *side;
    }
    void Save(Player& side) {
        std::rewind(m_file);
        SaveStream out;
        out.m_file = m_file;
        side.Save(out);
        ASSERT_EQ(out.m_failed, 0);
        m_length = std::ftell(m_file);
    }
    // Reads the first bytes of what was written (all of it by default) into the side.
    int32_t Load(Player& side, long bytes = -1) {
        std::rewind(m_file);
        std::vector<char> data(static_cast<size_t>(m_length));
        EXPECT_EQ(std::fread(data.data(), 1, data.size(), m_file), data.size());
        std::FILE* cut = std::tmpfile();
        std::fwrite(data.data(), 1, static_cast<size_t>(bytes < 0 ? m_length : bytes), cut);
        std::rewind(cut);
        SaveStream in;
        in.m_file = cut;
        const int32_t ok = side.Load(in);
        m_failed = in.m_failed;
        std::fclose(cut);
        return ok;
    }
    std::FILE* m_file = nullptr;
    long m_length = 0;
    int32_t m_failed = 0;
};
