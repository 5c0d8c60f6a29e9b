// HudFrame: the HUD's part of a mission frame through the card, on one core: the open call-in menu with
// its ready counts and pointer, the strip under it, the whole tank HUD (DrawHud: the radar over 200
// objects round the viewer, a target in its brackets, a long text rolling through the ticker, the
// production panel) and the four message lines.
// SelectTarget: one frame's target choice over 500 drawn objects (every object considered, then the
// selection with its ray against the terrain).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BriefRun.h"
#include "frame/Display.h"
#include "frame/SineTable.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "render/Terrain.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "tank/CallInMenu.h"
#include "tank/CameraSet.h"
#include "tank/Hud.h"
#include "tank/HudDraw.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudMode.h"
#include "tank/HudSetUp.h"
#include "tank/HudTarget.h"
#include "tank/MessageLines.h"
#include "tank/PointerPosition.h"
#include "tank/Radar.h"
#include "tank/TargetWindow.h"
#include "units/CameraMount.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

// Being both a Mover and a CameraMount lets one object serve as the mount passed to CreateCameras
// and as the vehicle a player's m_wraith points to.
class Vehicle : public Mover, public CameraMount {
public:
    Vehicle() {
        // Ones on the diagonal and zeros elsewhere: head and gun are neither turned nor shifted,
        // so the view stays straight ahead.
        for (Matrix34* m : {&m_head, &m_gun}) *m = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    }
    const Matrix34* HeadMatrix() const override { return &m_head; }
    const Matrix34* GunMatrix() const override { return &m_gun; }
    int16_t GunPitch() const override { return 0; }
    Matrix34 m_head, m_gun;
};

class Thing : public BasicObject {
public:
    Thing(int32_t id, uint8_t kind, float x, float z) {
        m_id = id;
        m_kind = kind;
        m_flags = kFlagUnit;
        m_position[0] = x;
        m_position[1] = 100.0f;
        m_position[2] = z;
        m_halfExtents[0] = m_halfExtents[1] = m_halfExtents[2] = 100.0f;
        m_hitPoints = 50;
    }
};

// The view from a vehicle at (65536, 100, 65536) facing +z over flat ground.
struct View {
    // The cameras are made on the address of this member, so a View must stay where it was built.
    Vehicle vehicle;
    View() {
        InitSineTable();
        InitAngleTables();
        NewTerrainGrid();
        gCurrentTick = 1000;
        gViewScale = 1.0f;
        vehicle.m_kind = kKindWraith;
        vehicle.m_id = 0x40;
        // The drawn and the simulated position are equal, so the viewer stands in one place
        // whichever of them is read.
        SetVector3(vehicle.m_drawnPosition, 65536.0f, 100.0f, 65536.0f);
        SetVector3(vehicle.m_position, 65536.0f, 100.0f, 65536.0f);
        CreateCameras(&vehicle);
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        gCurrentCamera->Apply();
        // A square of 120 pixels about the screen centre: 260 to 380 has its middle at 320, 180 to
        // 300 at 240.
        TargetWindow = ScreenWindow{260, 380, 180, 300};
        ResetTargetLock();
    }
    // This body runs before the members are destroyed, so the cameras go while the vehicle they
    // were made on still exists.
    ~View() {
        ResetTargetLock();
        FreeCameras();
        FreeTerrainGrid();
    }
};

void SelectTargetOver500(benchmark::State& state) {
    View view;
    std::vector<std::unique_ptr<Thing>> things;
    // Twenty rows of 25, all ahead of the viewer. Number 30 is in column 5, row 1: x is 65536 - 7
    // * 300 = 63436 and z is 68400. Ids step by 64 from 0x41, so none repeats or meets the
    // vehicle's 0x40.
    for (int32_t i = 0; i < 500; ++i)
        things.push_back(std::make_unique<Thing>(0x41 + (i << 6), kKindAITank,
                                                 65536.0f + static_cast<float>((i % 25 - 12) * 300),
                                                 68000.0f + static_cast<float>(i / 25 * 400)));
    for (auto _ : state) {
        ClearTargetCandidate();
        for (auto& t : things) ConsiderTargetCandidate(t.get());
        SelectTarget();
        benchmark::DoNotOptimize(HudTarget(nullptr));
    }
}
// Registered under its own name because the plain one is already the function being timed.
BENCHMARK(SelectTargetOver500)->Name("SelectTarget")->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(1.0));

void HudFrame(benchmark::State& state) {
    View view;
    plat::Voodoo3D& card = GameCard();
    // The library may call this function several times while it settles the iteration count, and
    // the card is left open at the end, so a later call closes it first.
    if (card.IsOpen()) card.Close();
    OpenGlideWindow();
    InitTextureManager();
    LoadScreenTileTextures();
    std::vector<uint8_t> picture(kOverlayWidth * kOverlayHeight, 254);
    // Rows 56 to 335 keep 254; those above and below get diagonal stripes of 112 to 127. Pixel
    // (20, 3) gets 112 + 23 % 16 = 119.
    for (int32_t y = 0; y < kOverlayHeight; ++y)
        for (int32_t x = 0; x < kOverlayWidth; ++x)
            if (y < 56 || y >= 336) picture[y * kOverlayWidth + x] = static_cast<uint8_t>(112 + (x + y) % 16);
    // Gives a ramp, entry 16 being 0x102030. It has to be filled before the download below reads
    // it.
    for (uint32_t i = 0; i < 256; ++i) gOverlayPalette[i] = gTexturePalette[i] = i * 0x010203u;
    card.Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
    // Only borrowed: the pointer is cleared at the end, before the vector goes.
    gHudOverlayPixels = picture.data();
    GlideShowOverlayScreen();

    auto* side = new HumanPlayer(0);
    gPlayerTable[0] = side;
    gLocalPlayer = side;
    side->m_wraith = &view.vehicle;
    side->m_credits = 12345;
    gHudMode = 1;
    SetHudSize(0);
    std::vector<std::unique_ptr<Thing>> things;
    static constexpr uint8_t kKinds[5] = {kKindAITank, kKindSoldier, kKindPowerUp, kKindCitadelTurret,
                                          kKindAav};
    // Ten rows of 20, four behind the viewer and six ahead. Number 27 is a kKindPowerUp in column
    // 7, row 1: x is 65536 - 3 * 900 = 62836 and z is 62900.
    for (int32_t i = 0; i < 200; ++i)
        things.push_back(std::make_unique<Thing>(0x44 + (i << 6), kKinds[i % 5],
                                                 65536.0f + static_cast<float>((i % 20 - 10) * 900),
                                                 62000.0f + static_cast<float>(i / 20 * 900)));
    for (auto& t : things) Register(t.get());
    // The target is chosen once, outside the timed loop, so the frames below pay for drawing it
    // but not for finding it.
    ClearTargetCandidate();
    for (auto& t : things) ConsiderTargetCandidate(t.get());
    SelectTarget();

    HudMessages ticker{};
    ticker.Reset();
    gHudMessages = &ticker;
    InitMessageLines();
    for (const char* line :
         {"tester: hold the ford", "tester: tanks on the ridge", "tester: bombers next", "tester: going in"})
        AddMessageLine(line);
    const int32_t modeWidth = gModeWidth;
    // Held at 640 until the menu is freed, then put back.
    gModeWidth = 640;
    BuildCallInMenu();
    LayoutCallInMenu(1);
    OpenCallInMenu();
    gPointerX = 600;
    gPointerY = 320;

    for (auto _ : state) {
        // A long text always in the ticker, rolling through it.
        if (ticker.Queued(1) == 0)
            ticker.Post("the imperium's tanks are crossing the river south of the citadel", 1);
        UpdateCallInMenu();
        RestoreHudStrip();
        DrawHud();
        DrawMessageLines();
        card.Finish();
        // ResetTargetLock and the View's tick of 1000 start each call alike; from there every
        // frame is one tick later.
        ++gCurrentTick;
    }
    // Shows that the run timed what it claims: 0 here would mean frames drawn with no target.
    state.counters["target"] = HudTarget(nullptr) ? 1 : 0;
    state.counters["menu"] = CallInMenuFlag(0);
    FreeCallInMenu();
    gModeWidth = modeWidth;
    FreeMessageLines();
    gHudMessages = nullptr;
    for (auto& t : things) Unregister(t.get());
    // The vehicle belongs to the View, so the player lets go of it before being deleted.
    side->m_wraith = nullptr;
    gLocalPlayer = nullptr;
    gPlayerTable[0] = nullptr;
    delete side;
    gHudMode = 3;
    FreeRadarMask();
    gHudOverlayPixels = nullptr;
    FreeTextureManager();
}
BENCHMARK(HudFrame)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(1.0));

} // namespace

BENCHMARK_MAIN();
