/*
 * Runs a flame sprite through growing, burning and shrinking, one step a tick, and removes it at
 * the end. Start sets the full size and the growing state, and HandleUniverseTick moves from state
 * to state. BurnOut and Stop only change the state, so the removal itself happens in a later tick.
 */
#include "objects/FireEffect.h"

#include "objects/SequenceArt.h"
#include "render/ModelArt.h"
#include "render/Sequence.h"
#include "world/ObjectKinds.h"
#include "world/WorldGrid.h"

namespace {

constexpr uint32_t kFireFlags = 0xc30;
constexpr int32_t kBurnUntilTold = -1;

} // namespace

const EffectSequenceSpec kFireSequenceSpec = {"lfja", 10, 1, 22, 200.0f, kSequenceLoop | kSequenceDepthBias};
Sequence* gFireSequence = nullptr;

void LoadFireSequences() {
    MakeEffectSequences(&kFireSequenceSpec, 1, &gFireSequence);
}

void FreeFireSequences() {
    FreeEffectSequences(&gFireSequence, 1);
}

FireEffect::FireEffect() : Mover(nullptr, 0.0f, nullptr, 0, new SequenceArt()) {
    m_kind = kKindFire;
    m_flags |= kFireFlags;
    if (m_art) m_art->m_drawFlags |= kDrawUnshaded;
}

FireEffect::FireEffect(const FireEffect* prototype) : Mover(prototype) {
    if (m_art) Look()->m_owner = this;
}

SequenceArt* FireEffect::Look() const {
    return static_cast<SequenceArt*>(m_art);
}

void FireEffect::Start(int32_t id, const float* position, float width, float height, int32_t burnTime) {
    if (SequenceArt* art = Look()) {
        art->SetSequence(gFireSequence);
        art->StartClock();
    }
    Place(id, position, 0, 0, 0);
    if (SequenceArt* art = Look()) art->SetSize(0.0f, 0.0f);
    m_width = width;
    m_height = height;
    m_state = kGrowing;
    m_step = 1;
    m_burnTime = burnTime;
    m_centreHeight = position[1] + height / 2;
}

// Starts from step 20 whatever the flame's present size, so the shrinking begins at full size.
void FireEffect::BurnOut() {
    m_state = kShrinking;
    m_step = kSteps;
}

void FireEffect::Stop() {
    m_state = kEnded;
}

// The centre drops by half the missing height, which holds the foot still: with foot 100 and
// height 84, step 10 gives 11/21, a flame 44 high centred at 142 - 20 = 122, its foot again at
// 100.
void FireEffect::SizeForStep() {
    const float f = static_cast<float>(m_step + 1) / 21.0f;
    if (SequenceArt* art = Look()) art->SetSize(f * m_width, f * m_height);
    m_position[1] = m_centreHeight - (m_height - f * m_height) / 2;
    m_radius = f * m_height / 2;
    for (float& e : m_halfExtents) e = m_radius;
}

void FireEffect::HandleUniverseTick() {
    switch (m_state) {
    case kGrowing:
        if (m_step == kSteps) {
            if (SequenceArt* art = Look()) art->SetSize(m_width, m_height);
            Unregister(this);
            m_position[1] = m_centreHeight;
            Register(this);
            if (m_burnTime != kBurnUntilTold) m_burnTime -= kSteps;
            m_state = kBurning;
            m_radius = m_height / 2;
            for (float& e : m_halfExtents) e = m_radius;
        } else {
            SizeForStep();
            ++m_step;
        }
        break;
    case kBurning:
        if (m_burnTime == kBurnUntilTold) break;
        // Leaves room for the shrinking steps within the burn time: of 100 ticks, growth takes 20,
        // the count then runs from 80 to 21 while burning, and shrinking follows.
        if (m_burnTime == kSteps + 1) {
            m_state = kShrinking;
            m_step = kSteps;
        }
        --m_burnTime;
        break;
    case kShrinking:
        if (m_step == 0) {
            Remove();
            break;
        }
        SizeForStep();
        --m_step;
        break;
    default:
        Remove();
        break;
    }
}
