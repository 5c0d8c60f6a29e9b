/*
 * Runs smoke sprites whose look, life and drift come from a row of a fixed table. Start picks the
 * sequence from the shared gSmokeSequences, so LoadSmokeSequences has to run first for a puff to
 * show anything. After that the tick handler moves, grows, restarts or removes the puff, and
 * registers it in the world grid again. Drawing works from a separate drawn position, which glides
 * towards the ticked one in a network game and equals it otherwise.
 */
#include "objects/SmokePuff.h"
#include "objects/SequenceArt.h"

#include "frame/Display.h"
#include "objects/SequenceArt.h"
#include "render/ModelMesh.h"
#include "render/Sequence.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

// Made with: 0x10, 0x20 (not hit by shots), second grid layer, never a target.
constexpr uint32_t kSmokeFlags = 0xc30;
// With the smoke level at its highest, the black puffs show the translucent grey smoke.
constexpr int32_t kSmokeLevelTranslucent = 2;
// This and the next constant are row numbers in kSmokeSequenceSpecs and must follow that table's
// order.
constexpr int16_t kBlackPuff = 0;
constexpr int16_t kGreySmoke = 1;

} // namespace

const SmokeParams kSmokeSets[kSmokeSetCount] = {
    {0, 50, 70, 20, 40, 40, 50, 2.0f, 1.0f},     // A: over explosions, a column
    {0, 16, 24, 0, 0, 5, 70, 3.0f, 3.0f},        // B
    {3, 4, 4, 0, 1, 1, 30, 0.0f, 0.0f},          // C: missile trail
    {0, 100, 350, 0, 30, 60, 18, 3.6f, 4.0f},    // D: a rising plume
    {0, 6, 6, 0, 1, 1, 30, 0.0f, 0.0f},          // E
    {2, 14, 17, 0, 0, 0, 35, 1.0f, 1.0f},        // F
    {0, 150, 152, 0, 50, 100, 375, 12.0f, 8.0f}, // G: a large burning building
};
// Bound to the table row itself, so its address stays valid for puffs that keep a pointer to it.
const SmokeParams& kWreckSmoke = kSmokeSets[kSmokeD];

const EffectSequenceSpec kSmokeSequenceSpecs[kSmokeSequenceCount] = {
    {"S00Blk", 1, 1, 1000, 0.0f, kSequenceLoop},
    {"smoke", 5, 1, 30, 0.0f, kSequenceLoop | kSequenceDark},
    {"Msm", 16, 1, 15, 0.0f, 0},
    {"Msm", 16, 1, 4, 0.0f, 0},
};
// Null until loaded; a puff started on a null entry gets a zero radius and box.
Sequence* gSmokeSequences[kSmokeSequenceCount] = {};

void LoadSmokeSequences() {
    MakeEffectSequences(kSmokeSequenceSpecs, kSmokeSequenceCount, gSmokeSequences);
}

void FreeSmokeSequences() {
    FreeEffectSequences(gSmokeSequences, kSmokeSequenceCount);
}

SmokePuff::SmokePuff() : Mover(nullptr, 0.0f, nullptr, 0, new SequenceArt()) {
    m_kind = kKindSmokePuff;
    m_flags |= kSmokeFlags;
}

SmokePuff::SmokePuff(const SmokePuff* prototype) : Mover(prototype) {
    if (m_art) Look()->m_owner = this;
}

// The cast is unchecked: the art has to be a SequenceArt, as the prototype's constructor makes it.
// Null stays null.
SequenceArt* SmokePuff::Look() const {
    return static_cast<SequenceArt*>(m_art);
}

void SmokePuff::Start(int32_t id, const float* position, const SmokeParams* params) {
    int16_t sequence = params->sequence;
    // Swaps the sequence for black puffs alone: at level 2, set A plays sequence 1, while set F
    // keeps its sequence 2.
    const bool grey = gSmokePuffs == kSmokeLevelTranslucent && sequence == kBlackPuff;
    if (grey) sequence = kGreySmoke;
    const Sequence* played =
        sequence >= 0 && sequence < kSmokeSequenceCount ? gSmokeSequences[sequence] : nullptr;
    if (SequenceArt* art = Look()) {
        // Written at every start, so a puff that was grey before loses the translucent flag when
        // it starts black.
        art->SetKeptFlag(kPolyTranslucent, grey);
        art->SetSequenceWidth(played, static_cast<float>(params->size));
        art->StartClock();
    }
    // Set A with a random value of 0.5 lives 50 + 20 * 0.5 = 60 ticks. Set C always gets 4 but
    // still draws a number.
    if (params->longestLife == 0)
        m_life = params->shortestLife;
    else
        m_life = static_cast<int16_t>(
            params->shortestLife +
            static_cast<int32_t>(static_cast<float>(params->longestLife - params->shortestLife) *
                                 NextRandomValue()));
    m_startTick = gCurrentTick;
    m_repeatsLeft = params->repeats;
    for (int i = 0; i < 3; ++i) m_origin[i] = position[i];
    // Kept by pointer and read on later ticks, so the parameters must outlive the puff, as the
    // rows of kSmokeSets do.
    m_params = params;
    // The puff's sequences have no width of their own: it takes no room.
    const float half = played ? played->m_worldWidth / 2 : 0.0f;
    m_radius = half;
    for (float& e : m_halfExtents) e = half;
    Place(id, position, 0, 0, 0);
}

void SmokePuff::UpdateOrientation() {
    MakePlacedMatrix(&m_orientation, m_position);
}

void SmokePuff::UpdateModelMatrix() {
    // Uses the drawn position, so the sprite can glide while the ticked position stays exact.
    if (m_art) MakePlacedMatrix(&m_art->m_modelMatrix, m_drawnPosition);
}

void SmokePuff::HandleUniverseTick() {
    if (gCurrentTick & 1) return;
    // Tested on even ticks: started at tick 100 with a life of 17, the puff ends its run at tick
    // 118.
    if (!(m_startTick + m_life > gCurrentTick)) {
        // Repeats come on top of the first run, so 20 repeats make 21 runs.
        if (m_repeatsLeft == 0) {
            Remove();
            return;
        }
        --m_repeatsLeft;
        // Position and start tick go back; the life drawn in Start and the size grown so far stay.
        for (int i = 0; i < 3; ++i) m_position[i] = m_origin[i];
        m_startTick = gCurrentTick;
    } else {
        const SmokeParams& p = *m_params;
        // The step is cut to whole units: a rise of 60 and a random value of 0.5 lift the puff by
        // 30. The draws come in the order rise, x, z, which must stay the same on every machine.
        if (p.rise > 0) m_position[1] += static_cast<float>(static_cast<int32_t>(p.rise * NextRandomValue()));
        if (p.drift > 0) {
            // Subtracting half centres the step: a drift of 30 gives -15 to 15 for random values
            // from 0 to 1.
            m_position[0] +=
                static_cast<float>(static_cast<int32_t>(p.drift * NextRandomValue()) - p.drift / 2);
            m_position[2] +=
                static_cast<float>(static_cast<int32_t>(p.drift * NextRandomValue()) - p.drift / 2);
        }
        if (SequenceArt* art = Look()) art->SetSize(art->Width() + p.growWidth, art->Height() + p.growHeight);
    }
    // Tested before registering, so a puff that has left the world is not put back into the grid.
    if (!IsInsideWorld()) {
        Remove();
        return;
    }
    Unregister(this);
    UpdateOrientation();
    Register(this);
}

void SmokePuff::Draw() {
    if (gNetworkGame)
        Interpolate();
    else
        for (int i = 0; i < 3; ++i) m_drawnPosition[i] = m_position[i];
    UpdateModelMatrix();
    if (m_art) m_art->Draw();
}

// The position part of the mover's glide alone: the puff has no turn to show.
void SmokePuff::Interpolate() {
    const int32_t last = m_lastDrawTick;
    m_lastDrawTick = gFrameTick;
    // Closes 1/k of the gap on each draw: with k = 4 the sprite moves a quarter of the way. At k
    // of 1 or less, or after more than 10 ticks undrawn, it jumps to the ticked position, which
    // also keeps the division from overshooting or meeting zero.
    const float k = static_cast<float>(gAllowedTick - gFrameTick) + gTickAdvanceSmoothed;
    if (gFrameTick - last > 10 || k <= 1.0f) {
        for (int i = 0; i < 3; ++i) m_drawnPosition[i] = m_position[i];
        return;
    }
    const float t = 1.0f / k;
    for (int i = 0; i < 3; ++i) m_drawnPosition[i] += (m_position[i] - m_drawnPosition[i]) * t;
}
