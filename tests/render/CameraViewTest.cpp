// The sample world seen through the camera set: the gun camera of a Wraith on the base, the target
// camera circling a model beside it and the fly-around camera, each compared with the hash of a
// reviewed picture. HALVOREN_RENDER_DUMP names a folder for the pictures.

#include <gtest/gtest.h>

#include "SampleWorld.h"
#include "TerrainScene.h"
#include "frame/AppState.h"
#include "platform/process/CrtRandom.h"
#include "render/CameraSet.h"
#include "render/OtherCameras.h"
#include "render/VehicleCameras.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

using terrain_scene::Scene;

TEST(CameraView, CamerasOverTheSampleWorldMatchTheReviewedPictures) {
    if (!sample_world::Available()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    gViewDistance = 16000;
    sample_world::World world;
    ASSERT_TRUE(world.Loaded());
    Wraith wraith;
    wraith.m_kind = kKindWraith;
    SetVector3(wraith.m_drawnPosition, 32768.0f, GetTerrainHeight(32768.0f, 30500.0f), 30500.0f);
    SetVector3(wraith.m_collisionCentre, 0.0f, 100.0f, 100.0f);
    wraith.m_gunPitch = -20;
    CreateCameras(&wraith);
    gPaused = 0;

    // The target: the model standing on the base's middle.
    Mover target;
    target.m_kind = kKindAITank;
    SetVector3(target.m_position, 32768.0f, GetTerrainHeight(32768.0f, 32768.0f), 32768.0f);
    gTargetView->SetTarget(&target);
    gTargetView->m_orbit = 300;

    plat::CrtSrand(11);
    gFrameTick = 1000;
    const float centre[3] = {33000.0f, 205.0f, 33000.0f};
    gChaseView->Follow(wraith.m_drawnPosition, centre, 0, 100.0f);

    const struct {
        const char* name;
        CameraView* camera;
        int32_t frameTick;
        uint64_t hash;
    } frames[] = {
        {"camera_gun", gMountedView, 1000, 8527371669175643724ull},
        {"camera_target", gTargetView, 1001, 5643807302239078359ull},
        {"camera_fly_around", gChaseView, 1100, 4831891521152985104ull},
    };
    for (const auto& f : frames) {
        SetCurrentCamera(f.camera);
        gFrameTick = f.frameTick;
        ResetRenderPools();
        gCurrentCamera->Apply();
        world.DrawFrame();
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
}

} // namespace
