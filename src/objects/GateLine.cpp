/*
 * Builds a gate as a chain of blockers along a polyline and works it through the chain's head. The
 * constructor takes blockers from the object bank, links them and adds them to the side; Set then
 * speaks to the head blocker alone. Saving and loading walk gates and chains in the same order, so
 * each record meets the blocker it was written from.
 */
#include "objects/GateLine.h"

#include <cmath>

#include "frame/SaveStream.h"
#include "frame/TextCopy.h"
#include "objects/RisingBlocker.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/WorldGrid.h"

namespace {

// Blockers stand across the line, a quarter turn from its heading.
constexpr int32_t kAcrossTheLine = 512;

} // namespace

GateLine::GateLine(const char* name, const float* points, int32_t pointCount, Player* side) {
    CopyTextInto(m_name, name ? name : "");
    for (int32_t i = 0; side && points && i + 1 < pointCount; ++i) {
        const float* a = &points[3 * i];
        const float* b = &points[3 * (i + 1)];
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // The negated test also catches NaN. A zero length would divide by zero, and an infinite
        // one would keep the loop below from ending.
        if (!(length > 0.0f) || !std::isfinite(length)) continue;
        const float u[3] = {d[0] / length, d[1] / length, d[2] / length};
        const int32_t heading = AngleFromVector(u[0], u[2]) + kAcrossTheLine;
        // A segment 1200 long gets blockers at 0, 502 and 1004; the next segment starts again at 0
        // from its own first point.
        for (float t = 0.0f; t < length; t += kGateBlockerSpacing) {
            auto* blocker = static_cast<RisingBlocker*>(ObjectBank::Take(kKindRisingBlocker, 0));
            if (!blocker) return;
            float at[3] = {a[0] + t * u[0], a[1] + t * u[1], a[2] + t * u[2]};
            blocker->m_next = m_firstBlocker;
            m_firstBlocker = blocker;
            // The 1 goes only to the blocker at the line's first point, which ends up as the
            // chain's tail.
            blocker->PlaceInGate(side->NewObjectId(), at, heading, i == 0 && t == 0.0f ? 1 : 0);
            side->AddObject(blocker);
        }
    }
    for (RisingBlocker* b = m_firstBlocker; b; b = b->m_next) b->MarkCell();
}

void GateLine::Set(int32_t raised) {
    if (raised == m_raised) return;
    if (m_firstBlocker) {
        if (raised)
            m_firstBlocker->Raise();
        else
            m_firstBlocker->Lower();
    }
    m_raised = raised;
}

int32_t GateLine::BlockerCount() const {
    int32_t n = 0;
    for (const RisingBlocker* b = m_firstBlocker; b; b = b->m_next) ++n;
    return n;
}

void SaveGateBlockers(SaveStream& stream, GateLine* const* gates, int32_t count) {
    for (int32_t g = 0; gates && g < count; ++g)
        for (RisingBlocker* b = gates[g] ? gates[g]->m_firstBlocker : nullptr; b; b = b->m_next)
            b->Save(stream);
}

// The gate's flag follows its chain's head, so the script reads a gate lowered before the save as
// down, not as the raised gate the grid file just built.
int32_t LoadGateBlockers(SaveStream& stream, GateLine* const* gates, int32_t count) {
    for (int32_t g = 0; gates && g < count; ++g) {
        RisingBlocker* head = gates[g] ? gates[g]->m_firstBlocker : nullptr;
        // A refused record ends the load at once; blockers read before it keep what they loaded.
        for (RisingBlocker* b = head; b; b = b->m_next)
            if (!b->Load(stream)) return 0;
        if (head)
            gates[g]->m_raised =
                head->m_state == RisingBlocker::kRaised || head->m_state == RisingBlocker::kRising ? 1 : 0;
    }
    return stream.m_failed ? 0 : 1;
}
