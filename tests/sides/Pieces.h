#pragma once
// Plain objects of a chosen kind and flags for the side tests and the side-record fuzz target. A
// SavedPiece's own saved record is its id and hit points; one a refused record hands back to the
// bank goes to gGivenBack, in no side's list, for the caller to free.
#include <cstdint>
#include <vector>

#include "frame/SaveStream.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"

class Piece : public BasicObject {
public:
    Piece(uint8_t kind, uint32_t flags, int32_t hitPoints = 100) {
        m_kind = kind;
        m_flags = flags;
        m_hitPoints = hitPoints;
    }
    void HandleUniverseTick() override { ++m_updates; }
    int32_t Checksum() override { return m_sum; }
    int32_t m_updates = 0;
    int32_t m_sum = 1;
};

class SavedPiece;
// Objects a refused record handed back to the bank: in no side's list, so the test frees them.
inline std::vector<SavedPiece*> gGivenBack;

class SavedPiece : public Piece {
public:
    SavedPiece(uint8_t kind, uint32_t flags, int32_t subtype = 0) : Piece(kind, flags), m_subtype(subtype) {}
    void Save(SaveStream& stream) override { stream.WriteLong(m_id).WriteInt(m_hitPoints); }
    int32_t Load(SaveStream& stream) override {
        int32_t id = 0, hitPoints = 0;
        stream.ReadLong(id).ReadInt(hitPoints);
        if (stream.m_failed) return 0;
        m_id = id;
        m_hitPoints = hitPoints;
        return 1;
    }
    void Remove() override {
        BasicObject::Remove();
        gGivenBack.push_back(this);
    }
    int32_t m_subtype;
};

// The flags an object of a kind carries when the bank makes it.
inline uint32_t FlagsOfKind(int32_t kind) {
    switch (kind) {
    case kKindKsatStrike:
    case kKindUpgradeCarrier:
    case kKindLaserShot:
    case kKindPowerUp:
    case kKindExplosion:
    case kKindTeleportExplosion:
        return kFlagMoves;
    case kKindGroundMine:
    case kKindTeleporter:
    case kKindTeleporterPad:
    case kKindSceneryProp:
        return 0;
    case kKindSoldierGenerator:
    case kKindSceneryBuilding:
    case kKindInfantryUpgrade:
    case kKindEnergyBuilding:
        return 0x80;
    default:
        return kFlagMoves | kFlagUnit;
    }
}
