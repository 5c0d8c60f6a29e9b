/*
 * Checks how a soldier's sprite animator picks the frame it shows and what it queues for drawing.
 * The fixture builds a prototype that owns a table of sequences, and the tests drive a clone that
 * shares that table. A typical test chooses an animation, sets gCurrentTick or the camera's eye,
 * calls Draw and compares the sprite's pixel pointer with the address of a stored frame. The
 * renderer's state is global, so it is built before each test and taken down after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/GlideRenderList.h"
#include "render/RenderPools.h"
#include "render/Sequence.h"
#include "render/Shadow.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"
#include "render/ViewPose.h"
#include "tank/CameraView.h"
#include "units/SpriteAnimator.h"
#include "world/BasicObject.h"
#include "world/TickLoop.h"

namespace {

// Apply is empty because the fixture writes the eye and builds the view matrix itself.
class TestCamera : public CameraView {
public:
    void Apply() override {}
};

// A soldier whose next animation the test names.
class Soldier : public BasicObject {
public:
    // Draw asks for this state when a shot runs out; a test may set it outside the table.
    int16_t GetAnimState() override { return m_next; }
    int16_t m_next = kSoldierStill;
};

// The soldier's seven animations with frames of 4 x 4 texels, read from well-formed files.
Sequence** MakeTable() {
    auto** table = static_cast<Sequence**>(GameAlloc(kSoldierSequenceCount * sizeof(Sequence*)));
    for (int32_t i = 0; i < kSoldierSequenceCount; ++i) {
        const SequenceSpec& s = kSoldierSequences[i];
        table[i] = new Sequence();
        table[i]->SetShape(s.framesPerDirection, s.directions, s.loopTicks, kSoldierWorldWidth, s.flags);
        const int32_t frames = table[i]->StoredFrames();
        // A 16-byte header of four words, then 16 one-byte texels for each 4 x 4 frame: 10 stored
        // frames would make 176 bytes. The length has to agree with the frame count written in the
        // header.
        std::vector<uint8_t> file(16 + 16 * static_cast<size_t>(frames), 9);
        const int32_t header[4] = {4, 4, frames, 16};
        for (int32_t k = 0; k < 4; ++k) Put32(file.data() + 4 * k, static_cast<uint32_t>(header[k]));
        table[i]->ReadFrames(file.data(), static_cast<uint32_t>(file.size()));
    }
    return table;
}

class SpriteAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        ASSERT_EQ(InitTextureManager(), 1);
        ASSERT_EQ(InitRenderPools(), 1);
        ASSERT_EQ(InitShadow(), 1);
        // The pools and lists start empty, which the exact count of shadow records in the drawing
        // test relies on.
        ResetRenderPools();
        ResetShadowLists();
        ClearPendingGlideSprites();
        gHalfFieldOfView = 30.0f;
        gViewDistance = 16000;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        SetSpriteRoll(0);
        // The camera 1000 units south of the soldier, looking north along +z.
        SetVector3(m_camera.m_eye, 0.0f, 100.0f, -1000.0f);
        const float eye[3] = {0.0f, 100.0f, -1000.0f};
        BuildViewMatrix(&gViewMatrix, eye, 0, 0, 0);
        // Draw finds the eye through this pointer, so a test turns the view by writing
        // m_camera.m_eye.
        gCurrentView = &m_camera;
        gCurrentTick = 100;
        m_prototype = new SpriteAnimator(MakeTable(), kSoldierSequenceCount);
        m_animator = static_cast<SpriteAnimator*>(m_prototype->Clone());
        m_animator->m_owner = &m_soldier;
        m_soldier.m_radius = 50.0f;
    }
    void TearDown() override {
        // The pending list points into the animator's own sprite, so it is emptied before the
        // animator is deleted.
        ClearPendingGlideSprites();
        gCurrentView = nullptr;
        delete m_animator;
        delete m_prototype;
        FreeShadow();
        FreeRenderPools();
        FreeTextureManager();
    }
    // Frames are told apart by address, since every texel of every frame holds the same value.
    const void* Shown() const { return m_animator->m_sprite.image.pixels; }
    Sequence* Animation(int32_t n) const { return m_prototype->m_sequences[n]; }

    TestCamera m_camera;
    Soldier m_soldier;
    SpriteAnimator* m_prototype = nullptr;
    SpriteAnimator* m_animator = nullptr;
};

TEST_F(SpriteAnimatorTest, ChoosingTheRunningAnimationDoesNotRestartIt) {
    m_animator->SetAnimation(kSoldierRun);
    EXPECT_EQ(m_animator->m_current, Animation(kSoldierRun));
    EXPECT_EQ(m_animator->m_startTick, 100);
    EXPECT_FLOAT_EQ(m_animator->m_sprite.worldWidth, kSoldierWorldWidth);
    EXPECT_EQ(m_animator->m_sprite.image.width, 4);
    gCurrentTick = 140;
    m_animator->SetAnimation(kSoldierRun);
    EXPECT_EQ(m_animator->m_startTick, 100);
    m_animator->StartAnimation(kSoldierRun);
    EXPECT_EQ(m_animator->m_startTick, 140);
    // A damaged saved game's index changes nothing.
    m_animator->SetAnimation(7);
    m_animator->SetAnimation(-1);
    EXPECT_EQ(m_animator->m_current, Animation(kSoldierRun));
}

TEST_F(SpriteAnimatorTest, ADyingSoldierKeepsItsLastFrame) {
    m_animator->SetAnimation(kSoldierDie);
    gCurrentTick = 100000;
    m_animator->Draw();
    EXPECT_EQ(m_animator->m_current, Animation(kSoldierDie));
    // After 99900 ticks the animation is held at frame 9. The soldier's back is direction 2 here,
    // where the shooting and standing animations have it as direction 4.
    EXPECT_EQ(Shown(), Animation(kSoldierDie)->Frame(2, 9));
}

TEST_F(SpriteAnimatorTest, AShotThatRunsOutGoesOnToTheOwnersNextAnimationFromItsStart) {
    // The drawn time is the elapsed ticks less one, so 15 elapsed ticks give 14 and 16 give 15.
    m_animator->SetAnimation(kSoldierShoot);
    gCurrentTick = 100 + 15; // drawn time 14: frame 5, the last
    m_animator->Draw();
    EXPECT_EQ(m_animator->m_current, Animation(kSoldierShoot));
    EXPECT_EQ(Shown(), Animation(kSoldierShoot)->Frame(4, 5));
    gCurrentTick = 100 + 16; // drawn time 15: frame 6 is past the end
    m_animator->Draw();
    EXPECT_EQ(m_animator->m_current, Animation(kSoldierStill));
    // The next animation counts from the tick of the Draw that ended the shot, not from the shot's
    // own start at 100.
    EXPECT_EQ(m_animator->m_startTick, 116);
    EXPECT_EQ(Shown(), Animation(kSoldierStill)->Frame(4, 0));
    // An animation state outside the table starts the first animation instead.
    m_animator->SetAnimation(kSoldierShoot);
    m_soldier.m_next = 40;
    // The shot was chosen again at 116, so at 146 its drawn time is 29, past the end at 15, and
    // the owner is asked and answers 40.
    gCurrentTick += 30;
    m_animator->Draw();
    EXPECT_EQ(m_animator->m_current, Animation(kSoldierRun));
}

TEST_F(SpriteAnimatorTest, AnAnimationDrawnInTheTickItWasChosenShowsItsFirstFrame) {
    m_animator->SetAnimation(kSoldierShoot);
    // No tick has elapsed, so the elapsed ticks less one would be -1; that must count as the first
    // frame and not as a shot that ran out.
    m_animator->Draw();
    EXPECT_EQ(m_animator->m_current, Animation(kSoldierShoot));
    EXPECT_EQ(Shown(), Animation(kSoldierShoot)->Frame(4, 0));
}

TEST_F(SpriteAnimatorTest, SeenFromBehindAndFromTheFrontTheDirectionsAreHalfATurnApart) {
    m_animator->SetAnimation(kSoldierStill);
    m_animator->Draw(); // the camera sees the soldier's back: it faces +z, away from the eye
    EXPECT_EQ(Shown(), Animation(kSoldierStill)->Frame(4, 0));
    // Only the eye moves and the view matrix stays as SetUp built it, so the direction must follow
    // from the eye's position.
    SetVector3(m_camera.m_eye, 0.0f, 100.0f, 1000.0f);
    m_animator->Draw();
    EXPECT_EQ(Shown(), Animation(kSoldierStill)->Frame(0, 0));
    // The owner's own heading turns the view with it.
    m_soldier.m_yaw = 512;
    m_animator->Draw();
    EXPECT_EQ(Shown(), Animation(kSoldierStill)->Frame(2, 0));
    EXPECT_TRUE(m_animator->m_sprite.polygon.flags & kSpriteMirrored);
}

TEST_F(SpriteAnimatorTest, DrawQueuesTheSpriteAndASpotAndColoursItUnlessUnshaded) {
    const uint8_t colours[4] = {10, 20, 30, 40};
    // The sprite keeps the pointer and not a copy, so the colours must outlive the drawing.
    m_animator->SetTeamColors(colours);
    m_animator->SetAnimation(kSoldierRun);
    m_animator->Draw();
    EXPECT_EQ(gPendingSprites, &m_animator->m_sprite.polygon);
    EXPECT_NE(gSpotList, nullptr);
    EXPECT_EQ(gShadowPools.records.Used(), 2);
    EXPECT_TRUE(m_animator->m_sprite.polygon.flags & kPolyShaded);
    EXPECT_EQ(m_animator->m_sprite.polygon.shadeTable, colours);
    // The flag set by the first Draw has to come off again, so shading is decided anew at each
    // Draw.
    m_animator->m_drawFlags = 0x01;
    m_animator->Draw();
    EXPECT_FALSE(m_animator->m_sprite.polygon.flags & kPolyShaded);
}

TEST_F(SpriteAnimatorTest, ClonesShareTheSequencesAndCopyTheFlags) {
    SetSprite3DFlags(&m_prototype->m_sprite, kPolyTranslucent, nullptr, nullptr, nullptr);
    m_prototype->m_drawFlags = 0x01;
    auto* clone = static_cast<SpriteAnimator*>(m_prototype->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_sequences, m_prototype->m_sequences);
    EXPECT_EQ(clone->m_ownsSequences, 0);
    EXPECT_EQ(clone->m_sprite.polygon.flags, 0x915u);
    // These pointers must lead into the clone's own sprite; copied as they stand, they would still
    // lead into the prototype's.
    EXPECT_EQ(clone->m_sprite.polygon.vertices, clone->m_sprite.cornerList);
    EXPECT_EQ(clone->m_sprite.polygon.texture, &clone->m_sprite.image);
    EXPECT_EQ(clone->m_drawFlags, 0x01);
    EXPECT_EQ(clone->m_current, nullptr);
    delete clone; // the prototype's sequences stay
    EXPECT_NE(Animation(kSoldierRun)->m_frames, nullptr);
}

} // namespace
