/*
 * Brings a tall beam down onto a ground point and hits whatever it touches until its middle sinks
 * below the ground. LaunchKsatStrike takes the object from the bank, places it and gives it to the
 * side. Each tick then sets the width from the height before Move, which uses that width for the
 * sinking speed.
 */
#include "objects/KsatStrike.h"

#include <cmath>

#include "objects/KsatStrikeArt.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/ContactRecord.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"

namespace {

constexpr uint32_t kStrikeFlags = uint32_t{kFlagNeverTarget} | uint32_t{kFlagSecondLayer};
const float kCentreOffset[3] = {500.0f, KsatStrike::kHalfHeight, 500.0f};
constexpr float kRadius = 1000.0f;
// The lower end is at the ground while the middle is this near the half height.
constexpr float kGroundBand = 150.0f;

KsatStrikeArt* ArtOf(const BasicObject* strike) {
    return static_cast<KsatStrikeArt*>(strike->m_art);
}

} // namespace

KsatStrike::KsatStrike() : Mover(kCentreOffset, kRadius, nullptr, 0, new KsatStrikeArt()) {
    m_kind = kKindKsatStrike;
    m_flags |= kStrikeFlags;
}

KsatStrike::KsatStrike(const KsatStrike* prototype) : Mover(prototype) {
    m_kind = kKindKsatStrike;
    m_flags |= kStrikeFlags;
}

float KsatStrike::Width() const {
    return ArtOf(this)->m_width;
}

void KsatStrike::HandleUniverseTick() {
    const float h = m_position[1] - GetTerrainHeight(m_position[0], m_position[2]);
    // Over level ground 17 falls of 300 take the middle from 10000 to 4900. The 5200 before it is
    // above the band and the next sink of about 149 leaves it, so one crater is made.
    if (h > kHalfHeight - kGroundBand && h < kHalfHeight + kGroundBand)
        AddPockMark(m_position[0], m_position[2], kCraterSize);
    if (h < 0.0f) {
        Remove();
        return;
    }
    const float c = m_halfExtents[1];
    // With c at 5000 the width is 1000 at height 5000, about 707 at 7500 and 0 at 0. The return
    // above keeps negative heights out of the root.
    ArtOf(this)->SetSize(kWidth * std::sqrt(1.0f - std::fabs(h - c) / c), kHeight);
    Move();
}

void KsatStrike::Move() {
    const float h = m_position[1] - GetTerrainHeight(m_position[0], m_position[2]);
    // Sinking slows with the width, from 150 per tick at 1000 to 3 at 0. The 0.02 keeps a nearly
    // vanished beam moving, so it still gets below ground and is removed.
    if (h > kHalfHeight)
        m_position[1] -= kFallSpeed;
    else
        m_position[1] -= kSinkSpeed * (0.98f * 0.001f * Width() + 0.02f);
    UpdateOrientation();
    CollideWithNeighbours(m_position);
    for (ContactRecord* c = m_contacts; c; c = static_cast<ContactRecord*>(c->m_next))
        c->m_other->TakeHit(this, 0.0f, 0.0f, 0.0f, c->m_point);
    ReleaseContacts();
}

void KsatStrike::Remove() {
    // A strike taken again starts at rest size.
    ArtOf(this)->SetSize(kWidth, kHeight);
    Mover::Remove();
}

KsatStrike* LaunchKsatStrike(Player& side, float x, float z) {
    if (!IsWorldPoint(x, z)) return nullptr;
    auto* strike = dynamic_cast<KsatStrike*>(ObjectBank::Take(kKindKsatStrike, 0));
    if (!strike) return nullptr;
    const float point[3] = {x, GetTerrainHeight(x, z) + KsatStrike::kHeight, z};
    strike->Place(side.NewObjectId(), point, 0, 0, 0);
    side.AddObject(strike);
    return strike;
}
