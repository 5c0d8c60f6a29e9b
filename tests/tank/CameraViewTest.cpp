// The sample world seen through the camera set: the gun camera of a Wraith on the base, the target
// camera circling a model beside it and the fly-around camera, with soldiers as animated sprites, their
// ground spots and the models' box shadows, each compared with the hash of a reviewed picture.
// HALVOREN_RENDER_DUMP names a folder for the pictures.

#include <gtest/gtest.h>

#include "frame/AppState.h"
#include "frame/Display.h"
#include "render/FrameRender.h"
#include "render/SampleWorld.h"
#include "render/Shadow.h"
#include "render/TerrainScene.h"
#include "tank/CameraSet.h"
#include "tank/OtherCameras.h"
#include "tank/VehicleCameras.h"
#include "tank/Wraith.h"
#include "units/SpriteAnimator.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

using terrain_scene::Scene;

// A soldier standing where the test puts it, always running.
class Soldier : public BasicObject {
public:
    int16_t GetAnimState() override { return kSoldierRun; }
};

// Soldiers on the base, each drawn by its own animator, with a spot under it.
class Squad {
public:
    Squad() : m_prototype(MakeSoldierAnimator()) {
        const float spots[][2] = {{32300, 31200}, {32600, 31000}, {33100, 31400},
                                  {32900, 31800}, {31900, 31700}, {33400, 30900}};
        for (int32_t i = 0; i < 6 && m_prototype; ++i) {
            m_soldiers[i].m_radius = 60.0f;
            m_soldiers[i].m_yaw = static_cast<int16_t>(i * 350);
            auto* art = static_cast<SpriteAnimator*>(m_prototype->Clone());
            art->m_owner = &m_soldiers[i];
            art->StartAnimation(i % 2 ? kSoldierRun : kSoldierStand);
            const float x = spots[i][0], z = spots[i][1];
            art->m_modelMatrix.m[0][3] = x;
            art->m_modelMatrix.m[1][3] = GetTerrainHeight(x, z);
            art->m_modelMatrix.m[2][3] = z;
            m_arts[i] = art;
        }
    }
    ~Squad() {
        for (SpriteAnimator* art : m_arts) delete art;
        delete m_prototype;
    }
    bool Made() const { return m_prototype && m_arts[5]; }
    void Draw() {
        for (SpriteAnimator* art : m_arts) art->Draw();
    }

private:
    SpriteAnimator* m_prototype;
    Soldier m_soldiers[6];
    SpriteAnimator* m_arts[6] = {};
};

TEST(CameraView, CamerasOverTheSampleWorldMatchTheReviewedPictures) {
    if (!sample_world::Available()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const int32_t viewDistanceBefore = gViewDistance;
    gViewDistance = 16000;
    sample_world::World world;
    ASSERT_TRUE(world.Loaded());
    ASSERT_EQ(InitShadow(), 1);
    ASSERT_EQ(LoadShadowTexture(), 1);
    gShadowsOption = 1;
    world.CastShadows();
    gCurrentTick = 500;
    Squad squad;
    ASSERT_TRUE(squad.Made());
    Wraith wraith;
    wraith.m_kind = kKindWraith;
    SetVector3(wraith.m_drawnPosition, 32768.0f, GetTerrainHeight(32768.0f, 30500.0f), 30500.0f);
    SetVector3(wraith.m_halfExtents, 0.0f, 100.0f, 100.0f);
    wraith.m_drawnGunPitch = -20;
    CreateCameras(&wraith);
    gPaused = 0;

    // The target: the model standing on the base's middle.
    Mover target;
    target.m_kind = kKindAITank;
    SetVector3(target.m_position, 32768.0f, GetTerrainHeight(32768.0f, 32768.0f), 32768.0f);
    gTargetView->SetTarget(&target);
    gTargetView->m_orbit = 1000; // from the north, over the target towards the soldiers

    gFrameTick = 1000;
    const float centre[3] = {33000.0f, 205.0f, 33000.0f};
    gChaseView->Follow(wraith.m_drawnPosition, centre, 0, 100.0f);

    const struct {
        const char* name;
        CameraView* camera;
        int32_t frameTick;
        uint64_t hash;
    } frames[] = {
        {"camera_gun", gMountedView, 1000, 3947371626560810508ull},
        {"camera_target", gTargetView, 1001, 9183957760772607465ull},
        {"camera_fly_around", gChaseView, 1100, 13691999461732835377ull},
    };
    for (const auto& f : frames) {
        SetCurrentCamera(f.camera);
        gFrameTick = f.frameTick;
        ResetRenderPools();
        ResetShadowLists();
        ClearPendingGlideSprites();
        gCurrentCamera->Apply();
        squad.Draw();
        world.DrawFrame();
        DrawShadowPolygons();
        DrawLightSpots();
        DrawLightPolygons();
        DrawPendingGlideSprites();
        Scene::DumpBackBuffer(f.name);
        EXPECT_GT(Scene::PolygonsInFrame(), 40) << f.name;
        EXPECT_EQ(gRenderPoolRefusals, 0) << f.name;
        EXPECT_EQ(Scene::BackBufferHash(), f.hash) << f.name;
        // Every camera stays out of the ground.
        EXPECT_GE(gCurrentCamera->m_eye[1],
                  GetTerrainHeight(gCurrentCamera->m_eye[0], gCurrentCamera->m_eye[2]))
            << f.name;
    }
    FreeCameras();
    gShadowsOption = 0;
    gSpotTexture = nullptr;
    FreeShadow();
    gViewDistance = viewDistanceBefore;
}

} // namespace
