/*
 * Gives a flame segment its picture and its sound. Draw works out how far the segment is through
 * its life and hands the beam's ends to the cone art, while three stream hooks start, follow and
 * stop one looped sound. The loop's channel is shared by all segments, so a hook on one can carry
 * on the sound another began.
 */
#include "objects/FlameShot.h"

#include "audio/SoundEntry.h"
#include "audio/SoundManager.h"
#include "objects/FlameArt.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"

namespace {

// The channel of the local stream's burning sound (one stream per player).
int32_t gBurningChannel = -1;

bool IsLocalShot(const BasicObject* shot) {
    return gLocalPlayer && SideOfId(shot->m_id) == gLocalPlayer;
}

void StartBurning(const float* at) {
    gSoundManager.Play(kSoundBurning, SoundDistanceSq(at), 1.0f, 0.0f, kSoundPlayLoop, 1);
    gBurningChannel = gSoundManager.m_lastChannel;
}

} // namespace

FlameShot::FlameShot() : BeamShot(kKindFlameShot, new FlameArt()) {}

BasicObject* MakeFlameShotPrototype(int16_t) {
    return new FlameShot();
}

BasicObject* CopyFlameShot(const BasicObject* prototype) {
    return new FlameShot(static_cast<const FlameShot*>(prototype));
}

void FlameShot::StreamStarted() {
    if (IsLocalShot(this)) StartBurning(m_position);
}

// The sound sits at the far end of the stream.
void FlameShot::OldestMoved() {
    if (!IsLocalShot(this)) return;
    // A loop still playing only has its volume set for the new distance; one that has stopped is
    // started again below.
    if (gBurningChannel >= 0 && gSoundManager.IsPlaying(kSoundBurning, gBurningChannel)) {
        if (SoundEntry* entry = gSoundManager.Entry(kSoundBurning))
            gSoundManager.SetVolume(kSoundBurning, entry->Attenuation(SoundDistanceSq(m_position)),
                                    gBurningChannel);
        return;
    }
    StartBurning(m_position);
}

void FlameShot::HeadRemoved() {
    if (gBurningChannel >= 0) gSoundManager.Stop(kSoundBurning, gBurningChannel);
    gBurningChannel = -1;
}

void FlameShot::Draw() {
    Mover::Draw();
    float start[3], head[3], tail[3], end[3];
    BeamPoints(start, head, tail, end);
    const int32_t life = Life();
    // Five ticks into a life of 20 gives 0.25; a life of zero gives 0 instead of a division by
    // zero.
    const float f =
        life > 0 ? static_cast<float>(gCurrentTick - m_launchTick) / static_cast<float>(life) : 0.0f;
    if (auto* art = dynamic_cast<FlameArt*>(m_art)) art->DrawBeam(start, end, f);
}
