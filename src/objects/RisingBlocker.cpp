#include "objects/RisingBlocker.h"

#include <algorithm>
#include <cstring>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/UnitsLink.h"
#include "render/Art.h"
#include "render/DepthGrid.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/MissionLink.h"
#include "world/PassabilityGrid.h"
#include "world/TickLoop.h"

namespace {

// A blocker on a liquid cell sinks a little into it, so it does not float on the surface.
constexpr float kLiquidBSink = 40.0f;
constexpr float kLiquidASink = 100.0f;
// A full move covers three times the blocker's height offset.
constexpr float kTravelFactor = 3.0f;
// Every other blocker of a gate sounds, told by one bit of its id; the first always does.
constexpr int32_t kQuietIdBit = 0x40;
constexpr int32_t kHeadingMask = 0x7ff;
constexpr int32_t kPassShift = 10;
constexpr uint32_t kAtRest = kFlagKeepDrawnSpheres;

int32_t PlacementCell(float v) {
    return static_cast<int32_t>(v) >> kCellShift;
}

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

} // namespace

void RisingBlocker::PlaceInGate(int32_t id, float* position, int32_t heading, int32_t firstOfGate) {
    FitToTerrain(position, heading);
    position[1] += GetGroundDepth(position[0], position[2]);
    if (gTerrainCells) {
        const uint8_t flags = TerrainCellAt(PlacementCell(position[0]), PlacementCell(position[2])).flags;
        if (flags & kTerrainLiquidB)
            position[1] -= kLiquidBSink;
        else if (flags & kTerrainLiquidA)
            position[1] -= kLiquidASink;
    }
    m_firstOfGate = firstOfGate;
    m_state = kRaised;
    m_startTick = 0;
    const int32_t x = static_cast<int32_t>(position[0]), z = static_cast<int32_t>(position[2]);
    m_placementMarkBefore = IsCellBlocked(x >> kCellShift, z >> kCellShift);
    m_passMarkBefore = Units().IsPathMapBlocked(x >> kPassShift, z >> kPassShift) ? 1 : 0;
    Mover::Place(id, position, heading, 0, 0);
    m_restHeading = heading & kHeadingMask;
    m_speed = kTravelFactor * HeightOffset() / static_cast<float>(kMoveTicks);
    m_bottomHeight = m_position[1] - kTravelFactor * HeightOffset();
    m_topHeight = m_position[1];
}

void RisingBlocker::MarkCell() {
    const int32_t x = static_cast<int32_t>(m_position[0]) >> kCellShift;
    const int32_t z = static_cast<int32_t>(m_position[2]) >> kCellShift;
    SetPlacementBit(x, z, kPlacementSet);
    Units().SetPathMapBit(x, z, kPlacementSet);
}

void RisingBlocker::ClearCell() {
    const int32_t x = static_cast<int32_t>(m_position[0]) >> kCellShift;
    const int32_t z = static_cast<int32_t>(m_position[2]) >> kCellShift;
    if (!m_placementMarkBefore) SetPlacementBit(x, z, kPlacementClear);
    if (!m_passMarkBefore) Units().SetPathMapBit(x, z, kPlacementClear);
}

void RisingBlocker::StartMove(int32_t state) {
    if (m_firstOfGate || !(m_id & kQuietIdBit))
        gSoundManager.Play(kSoundGates, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    m_state = state;
    m_startTick = gCurrentTick;
    m_flags &= ~kAtRest;
}

// The cell is blocked from the first tick of a rise, so nothing steps in under a rising blocker.
void RisingBlocker::Raise() {
    StartMove(kRising);
    MarkCell();
}

void RisingBlocker::Lower() {
    StartMove(kSinking);
}

void RisingBlocker::HandleUniverseTick() {
    if (m_state == kRising) {
        m_position[1] += m_speed;
        m_yaw = static_cast<int16_t>((m_yaw + kTurnPerTick) & kHeadingMask);
        if (m_position[1] > m_topHeight) {
            m_yaw = static_cast<int16_t>(m_restHeading);
            m_position[1] = m_topHeight;
            m_state = kRaised;
        }
        if (m_next && gCurrentTick == m_startTick + kChainDelay) m_next->Raise();
    } else if (m_state == kSinking) {
        m_position[1] -= m_speed;
        m_yaw = static_cast<int16_t>((m_yaw - kTurnPerTick) & kHeadingMask);
        if (m_position[1] < m_bottomHeight) {
            m_position[1] = m_bottomHeight;
            m_state = kLowered;
            ClearCell();
        }
        if (m_next && gCurrentTick == m_startTick + kChainDelay) m_next->Lower();
    } else {
        return;
    }
    UpdateOrientation();
    UpdateCollisionShape();
}

// A lowered blocker at rest keeps the drawn pose it came to rest with. Any other is drawn as the
// simulation has it; in a network game a moving one is carried on by the ticks the display runs
// ahead, up or down its travel and no further.
void RisingBlocker::Draw() {
    if (m_state != kLowered || !(m_flags & kAtRest)) {
        SnapDrawnPose();
        if (gNetworkGame && (m_state == kRising || m_state == kSinking)) {
            const int32_t ahead = gFrameTick - gAllowedTick;
            const int32_t way = m_state == kRising ? ahead : -ahead;
            const float y = m_position[1] + static_cast<float>(way) * m_speed;
            m_drawnPosition[1] = std::min(std::max(y, m_bottomHeight), m_topHeight);
            m_drawnYaw = static_cast<int16_t>((m_yaw + way * kTurnPerTick) & kHeadingMask);
        }
    }
    UpdateModelMatrix();
    UpdateModelSpheres();
    if (m_art) m_art->Draw();
}

// Only a turn about the vertical: a blocker never tilts. A still one keeps its matrix.
void RisingBlocker::UpdateModelMatrix() {
    if (!m_art) return;
    const bool still = m_state == kRaised || m_state == kLowered;
    if (still && (m_flags & kAtRest)) return;
    MakePoseMatrix(&m_art->m_modelMatrix, m_drawnYaw, 0, 0, m_drawnPosition);
    if (still && m_drawnYaw == m_yaw && std::memcmp(m_drawnPosition, m_position, sizeof m_position) == 0)
        m_flags |= kAtRest;
}

int32_t RisingBlocker::Checksum() {
    uint32_t sum = static_cast<uint32_t>(Mover::Checksum());
    sum += static_cast<uint32_t>(m_firstOfGate) + static_cast<uint32_t>(m_state) +
           static_cast<uint32_t>(m_startTick) + static_cast<uint32_t>(m_placementMarkBefore) +
           static_cast<uint32_t>(m_passMarkBefore);
    sum += Bits(m_topHeight) + Bits(m_bottomHeight) + Bits(m_speed) + static_cast<uint32_t>(m_restHeading);
    return static_cast<int32_t>(sum);
}

void RisingBlocker::Save(SaveStream& stream) {
    Mover::Save(stream);
    stream.WriteInt(m_startTick).WriteInt(m_state);
}

// The gate was built again from the grid file before the load, so a record must fit the blocker it
// lands on: one that stands elsewhere or names no state belongs to another level and is refused.
int32_t RisingBlocker::Load(SaveStream& stream) {
    const float x = m_position[0], z = m_position[2];
    if (!Mover::Load(stream)) return 0;
    int32_t startTick = 0, state = 0;
    stream.ReadInt(startTick).ReadInt(state);
    if (stream.m_failed) return 0;
    if (state < kRaised || state > kSinking || m_position[0] != x || m_position[2] != z) {
        DebugPrint("Saved gate blocker %d refused: it does not fit the level's gate\n", m_id);
        m_position[0] = x;
        m_position[2] = z;
        stream.m_failed = 1;
        return 0;
    }
    m_startTick = startTick;
    m_state = state;
    m_flags &= ~kAtRest;
    if (m_state == kLowered)
        ClearCell();
    else
        MarkCell();
    return 1;
}
