/*
 * Keeps the state of a teleporter's field: where it leads, whether it is on, whom it serves and
 * which pad lies under it. Setup places it, SetOwner recolours the pad, and Carries answers
 * whether a side may use it now. The tick handler only drives the two sprays. Links to the pad and
 * owner are saved as numbers, held by Load and turned back into pointers by OnLoaded.
 */
#include "objects/Teleporter.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "frame/LittleEndian.h"
#include "frame/SaveStream.h"
#include "objects/ParticleSpray.h"
#include "objects/SequenceArt.h"
#include "render/ModelArt.h"
#include "render/SideShading.h"
#include "render/Terrain.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/VisibilityGrid.h"

const uint8_t* const kNeutralTeleporterColours = kNeutralColours;

namespace {

constexpr float kHalfExtents[3] = {Teleporter::kRadius, Teleporter::kRadius, Teleporter::kRadius};
// The sprays rise from a little above the middle of the field.
constexpr float kSprayHeightFactor = 0.55f;
constexpr float kSpraySize = 600.0f;
constexpr int32_t kRippleStep = 2;
constexpr int32_t kSpinStep = 20;
constexpr int32_t kSpinMask = 0x3ff;
// The destination, active flag, pad id and owner, raw ahead of the tagged record.
constexpr int32_t kSavedBytes = 24;

const SprayParams kTeleporterSpray = {0,    0.02f, 0.01f, 0.45f, 0.6f, 0.0f, 360.0f,
                                      0.0f, 0.0f,  40,    23,    166,  146,  22};

} // namespace

Teleporter::Teleporter() : StaticObject(kHalfExtents, kRadius, nullptr, 0, new SequenceArt()) {
    m_kind = kKindTeleporter;
    m_flags |= kFlagSecondLayer | kFlagNeverTarget;
    if (m_art) {
        m_art->m_drawFlags |= kDrawUnshaded;
        static_cast<SequenceArt*>(m_art)->m_owner = this;
    }
}

Teleporter::Teleporter(const Teleporter* prototype) : StaticObject(prototype) {
    m_kind = kKindTeleporter;
    m_flags |= kFlagSecondLayer | kFlagNeverTarget;
    // The copy's art must point to the copy and not to the prototype. The cast relies on the art
    // being the SequenceArt that the prototype was made with.
    if (m_art) static_cast<SequenceArt*>(m_art)->m_owner = this;
}

void Teleporter::Setup(int32_t id, float* source, const float* destination, BasicObject* pad) {
    for (int32_t i = 0; i < 3; ++i) m_destination[i] = destination[i];
    m_active = 1;
    source[1] = GetTerrainHeight(source[0], source[2]) + kHover;
    BasicObject::Place(id, source, 0, 0, 0);
    m_spin = m_rippleRising = m_ripple = 0;
    // The pad is stored but not coloured here; its colours come from a SetOwner call made after
    // this one.
    m_pad = pad;
}

void Teleporter::SetActive(int32_t active) {
    if (active == m_active) return;
    m_active = active;
    gSoundManager.Play(kSoundKillerSat, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
}

void Teleporter::SetOwner(Player* owner) {
    m_owner = owner;
    ColourPad();
}

void Teleporter::ColourPad() {
    // Called from SetOwner and OnLoaded, where there may be no pad, or a pad without art.
    if (!m_pad || !m_pad->m_art) return;
    m_pad->m_art->SetTeamColors(m_owner ? m_owner->m_artColours : kNeutralTeleporterColours);
    m_pad->m_art->SetTeamColorOffset(m_owner ? SideShadingOffset(m_owner->m_side) : NeutralShadingOffset());
}

bool Teleporter::Carries(int32_t side) const {
    return m_active && (!m_owner || m_owner->m_side == side);
}

void Teleporter::HandleUniverseTick() {
    // Spin and ripple stand still while the field is off or unseen, and go on later from the
    // values they had.
    if (!m_active || !IsSeenByAnyPlayer(this)) return;
    const float at[3] = {m_position[0], m_position[1] + kSprayHeightFactor * m_halfExtents[1], m_position[2]};
    // The ripple swings between -40 and 40 in steps of 2. From 0 and falling, it reaches -40 after
    // 20 ticks, turns, and needs 40 more to reach 40. Clamping at each end keeps it inside the
    // limit.
    if (m_rippleRising) {
        m_ripple += kRippleStep;
        if (m_ripple >= kRippleLimit) {
            m_ripple = kRippleLimit;
            m_rippleRising = 0;
        }
    } else {
        m_ripple -= kRippleStep;
        if (m_ripple <= -kRippleLimit) {
            m_ripple = -kRippleLimit;
            m_rippleRising = 1;
        }
    }
    // The mask wraps the spin into 0 to 1023: 1010 + 20 = 1030 becomes 6.
    m_spin = (m_spin + kSpinStep) & kSpinMask;
    // The two sprays mirror each other in direction and spin. The names fit a positive ripple; at
    // -40 the first vector points down and the second up.
    const float up[3] = {0.0f, static_cast<float>(m_ripple), 0.0f};
    const float down[3] = {0.0f, static_cast<float>(-m_ripple), 0.0f};
    SpawnParticleSpray(at, up, kSpraySize, &kTeleporterSpray, m_yaw, 0, m_spin);
    SpawnParticleSpray(at, down, kSpraySize, &kTeleporterSpray, m_yaw, 0, static_cast<int16_t>(-m_spin));
}

void Teleporter::Save(SaveStream& stream) {
    // Bytes 0 to 11 hold the destination, 12 the active flag, 16 the pad's id and 20 the owner's
    // side. No pad is written as 0, but no owner as -1, because 0 is a valid side index.
    uint8_t bytes[kSavedBytes];
    for (int32_t i = 0; i < 3; ++i) PutFloat(bytes + 4 * i, m_destination[i]);
    Put32(bytes + 12, static_cast<uint32_t>(m_active));
    Put32(bytes + 16, static_cast<uint32_t>(m_pad ? m_pad->m_id : 0));
    Put32(bytes + 20, static_cast<uint32_t>(m_owner ? static_cast<int32_t>(m_owner->m_side) : -1));
    // A failure is latched in the stream, and nothing more is written here once it is set.
    if (!stream.m_failed &&
        (!stream.m_file || std::fwrite(bytes, 1, kSavedBytes, stream.m_file) != kSavedBytes))
        stream.m_failed = 1;
    StaticObject::Save(stream);
}

int32_t Teleporter::Load(SaveStream& stream) {
    uint8_t bytes[kSavedBytes];
    // These bytes must be read in the order and size Save wrote them, ahead of the tagged record,
    // or that record would start at the wrong place.
    if (stream.m_failed || !stream.m_file ||
        std::fread(bytes, 1, kSavedBytes, stream.m_file) != kSavedBytes) {
        stream.m_failed = 1;
        return 0;
    }
    for (int32_t i = 0; i < 3; ++i) m_destination[i] = LeFloat(bytes + 4 * i);
    m_active = static_cast<int32_t>(Le32(bytes + 12));
    m_savedPadId = static_cast<int32_t>(Le32(bytes + 16));
    m_savedOwner = static_cast<int32_t>(Le32(bytes + 20));
    // Both stay null until OnLoaded, since the objects they name may not be loaded yet.
    m_pad = nullptr;
    m_owner = nullptr;
    if (!StaticObject::Load(stream)) return 0;
    // The sprays start their spin and ripple again, falling.
    m_spin = m_rippleRising = m_ripple = 0;
    return 1;
}

void Teleporter::OnLoaded() {
    BasicObject* pad = m_savedPadId ? FindObjectById(m_savedPadId) : nullptr;
    // The kind is checked so that an id naming some other object is not taken for the pad.
    m_pad = pad && pad->m_kind == kKindTeleporterPad ? pad : nullptr;
    // The range test guards the table index; the saved -1 fails it and gives no owner.
    m_owner = m_savedOwner >= 0 && m_savedOwner < kSideCount ? gPlayerTable[m_savedOwner] : nullptr;
    // Needs both links set first, as it paints the pad from the owner.
    ColourPad();
    StaticObject::OnLoaded();
}
