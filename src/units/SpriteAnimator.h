#pragma once
#include <cstdint>

#include "render/Art.h"
#include "render/Sprite3D.h"

class BasicObject;
class Sequence;

// The infantry soldier's drawable: a camera-facing sprite playing one of a table of animations, the
// frame chosen by the angle the camera sees the soldier from, coloured with the owner side's colours,
// with a ground spot under it. The prototype owns the sequences; every clone shares them. When an
// animation that neither loops nor holds runs out, the owner's animation state names the next one.
class SpriteAnimator : public Art {
public:
    // The prototype: owns the table (from the game heap) and the sequences in it (made with new).
    SpriteAnimator(Sequence** sequences, int16_t count);
    // An instance of a prototype: shares its sequences, copies its sprite flags and draw flags.
    explicit SpriteAnimator(const SpriteAnimator* prototype);
    ~SpriteAnimator() override;
    SpriteAnimator(const SpriteAnimator&) = delete;
    SpriteAnimator& operator=(const SpriteAnimator&) = delete;

    GAME_HEAP_OPERATORS

    Art* Clone() const override;
    void Draw() override;

    // Chooses animation n from the current tick; the running one is not restarted. An index outside the
    // table (a damaged saved game) changes nothing.
    void SetAnimation(int16_t n);
    // The same, restarting the running animation too.
    void StartAnimation(int16_t n);

    BasicObject* m_owner = nullptr;
    Sprite3D m_sprite{};
    Sequence** m_sequences = nullptr;
    int16_t m_sequenceCount = 0;
    Sequence* m_current = nullptr;
    int32_t m_startTick = 0;
    int32_t m_ownsSequences = 0;

private:
    void Choose(int16_t n);
};

// The soldier's animations, by the animation number SetAnimation takes.
enum SoldierAnimation : int16_t {
    kSoldierRun = 0,
    kSoldierShoot = 1,
    kSoldierSit = 2,
    kSoldierCrouch = 3,
    kSoldierStand = 4,
    kSoldierStill = 5,
    kSoldierDie = 6,
};
struct SequenceSpec {
    const char* name;
    int16_t framesPerDirection, directions;
    int32_t loopTicks;
    uint8_t flags;
};
constexpr int32_t kSoldierSequenceCount = 7;
constexpr float kSoldierWorldWidth = 280.0f;
extern const SequenceSpec kSoldierSequences[kSoldierSequenceCount];
// The soldier's prototype drawable with its seven sequences; null without memory. Ends the process as
// a sequence does when a sequence has neither its file nor its frame bitmaps.
SpriteAnimator* MakeSoldierAnimator();
