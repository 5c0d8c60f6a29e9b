// The sample mission with a duel: a test gun mount on the Imperium's turret fires at a target of the
// player's side until it dies, and one shot goes into the river. The turret's own gun is taken off, so
// the duel's shots are the only ones it makes: a test object of the Imperium's side drives the duel's
// mount in the simulation's own tick; the mission's
// link is wrapped (through the world-object port the mission start asks for its prototypes) so the
// duel is staged at fixed ticks inside the tick, alike in every run and every process.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ChildRun.h"
#include "CopyGameData.h"
#include "net/NetSession.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/GunMount.h"
#include "objects/ParticleSpray.h"
#include "objects/Shot.h"
#include "objects/SmokePuff.h"
#include "objects/WreckDebris.h"
#include "platform/present/Presenter.h"
#include "platform/window/Window.h"
#include "render/ModelArt.h"
#include "render/Terrain.h"
#include "sides/Player.h"
#include "startup/StartUpFixture.h"
#include "units/AI.h"
#include "units/AITank.h"
#include "world/Geometry.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kStageTick = 64;      // the duel is set up at this scripts step
constexpr int32_t kRiverShotDelay = 96; // ticks after the target's death: the shot into the river
constexpr uint32_t kMissionMs = 24000;  // 750 ticks: checksums at 128 to 640
constexpr float kTargetDistance = 3000.0f;
constexpr float kTargetHover = 250.0f; // above the ground under the target
constexpr float kWatchDistance = 1200.0f;
constexpr int32_t kBlastShown = 10; // ticks after the target's death: its fire has risen in the view

// What the duel saw, for the test to judge.
struct DuelRecord {
    int32_t shotsFired = 0;
    int32_t turretBlasts = 0; // explosions of the turret's shots seen alive
    int32_t blastHits = 0;
    bool aBlastHitTwice = false;
    int32_t deathTick = -1;
    int32_t chunks = 0, puffs = 0, wrecks = 0; // most seen alive at once
    int32_t riverShotTick = -1;
    int32_t splashes = 0;                    // sprays seen after the river shot
    int32_t explosionsAfterRiver = 0;        // turret explosions made after the river shot
    uint32_t darkFiery = 0, fieryDuring = 0; // bright orange pixels shown before and during the blast
    bool quitAfterDeath = false;             // the windowed run ends itself while the blast shows
};
DuelRecord gRecord;

// The target: a tank of the player's side that dies as a vehicle does, with its explosion, debris from
// its model and its wreck thrown; it notes each blast that hits it.
class Target : public AI {
public:
    explicit Target(const AI* prototype) : AI(prototype) {}
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override {
        if (hitter && hitter->m_kind == kKindExplosion && m_hitPoints > 0) {
            ++gRecord.blastHits;
            if (!m_blasts.insert(hitter->m_id).second) gRecord.aBlastHitTwice = true;
        }
        AI::TakeHit(hitter, vx, vy, vz, contact);
    }
    // It stands where the duel put it, in the watcher's view, and does not answer the shots.
    void OnShotAt(BasicObject*, int32_t) override {}
    void Die(BasicObject* killer) override {
        gRecord.deathTick = gCurrentTick;
        CreditKill(killer);
        BasicObject::Die(killer);
        const ModelArt* model = m_art ? FindFirstMesh(static_cast<ModelArt*>(m_art)) : nullptr;
        if (model) SpawnDebris(model->m_mesh, &m_orientation, 0.0f, 40.0f, 0.0f, 3, -1);
        if (const WreckList* wreck = ObjectBank::WreckPieces(kKindAITank, m_model))
            SpawnFragments(wreck->count, wreck->pieces, 0.0f, 30.0f, 0.0f);
        SpawnSmokePuff(m_position, 0, &kSmokeSets[kSmokeG]);
    }
    int16_t m_model = 0;
    std::set<int32_t> m_blasts;
};

WeaponSpec& DuelGun() {
    static WeaponSpec spec;
    // A laser-like shot: kind 2, damage 90, speed 150, refire 24, life 60, blast size 2 (a small
    // explosion) of 40 damage and width 400.
    const int32_t p[WeaponSpec::kParameterCount] = {
        kKindLaserShot, 0, 90, 150, 24, 60, 1, -1, 2, 40, 1, -1, 400, 0};
    spec.Set(p);
    return spec;
}

Matrix34 PoseOf(const BasicObject* o) {
    Matrix34 m;
    MakePoseMatrix(&m, o->m_yaw, o->m_pitch, o->m_roll, o->m_position);
    return m;
}

void MoveTo(BasicObject* o, float x, float z, int32_t yaw) {
    Unregister(o);
    o->m_position[0] = x;
    o->m_position[2] = z;
    o->m_position[1] = GetTerrainCellValue(x, z) + 100.0f;
    o->m_yaw = static_cast<int16_t>(yaw & 0x7ff);
    o->UpdateOrientation();
    o->UpdateCollisionShape();
    // The cameras ride on the drawn pose, which the view's own vehicle (not drawn) never catches up.
    if (auto* mover = dynamic_cast<Mover*>(o)) {
        for (int i = 0; i < 3; ++i) mover->m_drawnPosition[i] = o->m_position[i];
        mover->m_drawnYaw = o->m_yaw;
        mover->UpdateModelMatrix();
    }
    Register(o);
}

// The driver: an Imperium object in no square that works the turret's gun each tick of its side.
class Gunner : public Mover {
public:
    Gunner(BasicObject* turret, Target* target, BasicObject* watcher)
        : m_turret(turret), m_turretId(turret->m_id), m_target(target), m_targetId(target->m_id),
          m_watcher(watcher), m_gun(turret, &DuelGun(), -1, kMuzzle, kMuzzle, 0, 0, 2, 6, 0) {
        m_kind = kKindTurret;
        m_hitPoints = 1;
    }
    void HandleUniverseTick() override {
        if (m_turret->m_id != m_turretId) return;
        const Matrix34 pose = PoseOf(m_turret);
        if (m_target->m_id == m_targetId && m_target->m_hitPoints > 0) {
            // Aimed from the muzzle, so the line of fire meets the target.
            float muzzle[3];
            MuzzlePoint(&pose, kMuzzle, muzzle);
            const float d[3] = {m_target->m_position[0] - muzzle[0], m_target->m_position[1] - muzzle[1],
                                m_target->m_position[2] - muzzle[2]};
            const int32_t yaw = AngleFromVector(d[0], d[2]) & 0x7ff;
            const int32_t up = AngleFromVector(d[1], SqrtFloat(d[0] * d[0] + d[2] * d[2])) & 0x7ff;
            const int32_t pitch = up <= 1024 ? -up : 2048 - up;
            if (m_gun.Fire(yaw, pitch, 0, &pose) == kFireFired) ++gRecord.shotsFired;
            return;
        }
        if (gRecord.quitAfterDeath && gRecord.deathTick >= 0 &&
            gCurrentTick == gRecord.deathTick + kBlastShown)
            plat::GameWindow().PostQuit(0);
        if (gRecord.deathTick < 0 || gRecord.riverShotTick >= 0) return;
        // The Wraith goes to watch the river, where the shot comes down.
        if (gCurrentTick == gRecord.deathTick + kRiverShotDelay - 8)
            MoveTo(m_watcher, m_river[0] - kWatchDistance, m_river[2] - kWatchDistance, 256);
        if (gCurrentTick < gRecord.deathTick + kRiverShotDelay) return;
        // Over the river, straight down into it.
        Matrix34 above;
        const float over[3] = {m_river[0], m_river[1] + 400.0f, m_river[2]};
        MakePoseMatrix(&above, 0, 512, 0, over);
        const float noOffset[3] = {0.0f, 0.0f, 0.0f};
        GunMount river(m_turret, &DuelGun(), -1, noOffset, noOffset, 0, 0, 1, 0, 0);
        if (river.Fire(0, 512, 0, &above) == kFireFired) gRecord.riverShotTick = gCurrentTick;
    }
    static constexpr float kMuzzle[3] = {0.0f, 250.0f, 0.0f}; // above the turret's base, clear of the ground
    BasicObject* m_turret;
    int32_t m_turretId;
    Target* m_target;
    int32_t m_targetId;
    BasicObject* m_watcher;
    GunMount m_gun;
    float m_river[3] = {0.0f, 0.0f, 0.0f};
};

BasicObject* FindTurret() {
    for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
        if (o->m_kind == kKindTurret && o->m_hitPoints > 0) return o;
    return nullptr;
}

// The first water cell found going north from the point, at its middle; false when there is none.
bool FindRiver(float x, float z, float* out) {
    for (int32_t row = static_cast<int32_t>(z) >> kCellShift; row < kTerrainSize; ++row) {
        const int32_t column = static_cast<int32_t>(x) >> kCellShift;
        if (TerrainCellAt(column, row).flags & kTerrainLiquidA) {
            out[0] = static_cast<float>(column * kCellUnits + kCellUnits / 2);
            out[2] = static_cast<float>(row * kCellUnits + 4 * kCellUnits); // a few cells in
            out[1] = GetTerrainCellValue(out[0], out[2]);
            return true;
        }
    }
    return false;
}

int32_t CountLive(uint8_t kind, uint8_t sourceKind = 0) {
    int32_t n = 0;
    for (Player* side : gPlayerTable) {
        if (!side) continue;
        for (BasicObject* o = side->m_otherMovers.NextLiveInList(); o; o = o->NextLiveInList()) {
            if (o->m_kind != kind) continue;
            if (sourceKind && static_cast<Explosion*>(o)->m_sourceKind != sourceKind) continue;
            ++n;
        }
    }
    return n;
}

// Orange pixels (0xRRGGBB): what the explosions' look is drawn in. The heart of a blast darkens as
// it fades, and which moment of it a real-time frame catches varies, so a late one still counts;
// the ground's browns stay below.
uint32_t CountFiery(const std::vector<uint32_t>& frame) {
    uint32_t n = 0;
    for (uint32_t p : frame) {
        const uint32_t r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
        n += r > 128 && g >= 56 && g <= 160 && b < 72 && r > g + 30;
    }
    return n;
}

uint32_t FieryPixels() {
    plat::Presenter* presenter = plat::Presenter::Current();
    return presenter ? CountFiery(presenter->LastFrame()) : 0;
}

// The pixels of an uncompressed 24- or 32-bit BMP as 0xRRGGBB, top row first; empty when it is none.
std::vector<uint32_t> ReadDumpedFrame(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), {});
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                     static_cast<uint8_t>(b[at + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
    const uint32_t offset = le32(10), bits = le32(28) & 0xffff;
    const int32_t width = static_cast<int32_t>(le32(18)), height = static_cast<int32_t>(le32(22));
    if (width <= 0 || width > 4096 || height == 0 || height > 4096 || height < -4096 ||
        (bits != 24 && bits != 32))
        return {};
    const int32_t rows = std::abs(height);
    const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t{3};
    if (offset > b.size() || (b.size() - offset) / stride < static_cast<size_t>(rows)) return {};
    std::vector<uint32_t> frame;
    for (int32_t y = 0; y < rows; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(height > 0 ? rows - 1 - y : y);
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = row + static_cast<size_t>(x) * bits / 8;
            frame.push_back(static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
                            static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
                            static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16);
        }
    }
    return frame;
}

// An X server of the test's own, on a display number of this process, for as long as it lives.
class XServer {
public:
    ~XServer() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    // The display name, or empty when the server did not come up within 10 seconds.
    std::string Start(const std::string& program) {
        const int32_t number = 200 + getpid() % 300;
        const std::string display = ":" + std::to_string(number);
        m_pid = fork();
        if (m_pid < 0) return {};
        if (m_pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 1), dup2(null, 2);
            execl(program.c_str(), program.c_str(), display.c_str(), "-screen", "0", "640x480x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(121);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int32_t i = 0; i < 200; ++i) {
            if (access(socket.c_str(), F_OK) == 0) return display;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

private:
    pid_t m_pid = 0;
};

// The mission's link with the duel staged at its scripts steps.
class DuelLink : public MissionLink {
public:
    explicit DuelLink(MissionLink* inner) : m_inner(inner) {}
    void SendCommand(const CommandNode* c) override { m_inner->SendCommand(c); }
    void RunScripts() override {
        m_inner->RunScripts();
        Stage();
    }
    void SendChecksum() override { m_inner->SendChecksum(); }
    void LeaveLoop() override { m_inner->LeaveLoop(); }

private:
    void Stage() {
        if (gCurrentTick < kStageTick || m_staged) return;
        m_staged = true;
        BasicObject* turret = FindTurret();
        auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[0]);
        if (!turret || !human || !human->m_wraith) return;
        // The Imperium's squad fights: its shots at the watcher would fly through the view of the blast,
        // so it leaves before the duel.
        std::vector<BasicObject*> squad;
        for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
            if (o->m_kind == kKindAITank || o->m_kind == kKindSoldier) squad.push_back(o);
        for (BasicObject* o : squad) o->Remove();
        // The turret aims and fires on its own: without its gun only the duel's shots come from it.
        if (auto* own = dynamic_cast<AITank*>(turret)) {
            delete own->m_mainMount;
            own->m_mainMount = nullptr;
        }
        // The target stands west of the turret; the player's Wraith watches from further west.
        const int16_t model = static_cast<int16_t>(gPlayerTable[0]->GetStat(kKindAITank, kStatModel, 0));
        const auto* prototype = dynamic_cast<const AI*>(ObjectBank::FindPrototype(kKindAITank, model));
        if (!prototype) return;
        auto* target = new Target(prototype);
        target->m_model = model;
        const float at[3] = {turret->m_position[0] - kTargetDistance, 0.0f, turret->m_position[2]};
        // It hovers at the watcher's eye height, so its blast is seen above the HUD panel whichever way
        // the shared table throws the fire.
        float placed[3] = {at[0], GetTerrainCellValue(at[0], at[2]) + kTargetHover, at[2]};
        target->Place(gPlayerTable[0]->NewObjectId(), placed, 512, 0, 0);
        target->m_hitPoints = 500;
        gPlayerTable[0]->AddObject(target);
        // The player's Wraith watches from aside, out of the line of fire, facing the target.
        const float watch[2] = {at[0] - kWatchDistance, at[2] + kWatchDistance};
        MoveTo(human->m_wraith, watch[0], watch[1], HeadingFromVector(at[0] - watch[0], at[2] - watch[1]));
        auto* gunner = new Gunner(turret, target, human->m_wraith);
        gunner->m_id = gPlayerTable[kSideImperium]->NewObjectId();
        FindRiver(turret->m_position[0], turret->m_position[2], gunner->m_river);
        gPlayerTable[kSideImperium]->AddObject(gunner);
    }
    MissionLink* m_inner;
    bool m_staged = false;
};

// The duel's link wraps the mission's own once the mission runs.
struct DuelStage {
    void WrapOnce() {
        if (m_link || gGamePhase != kPhaseMission) return;
        m_link = std::make_unique<DuelLink>(&Mission());
        SetMissionLink(m_link.get());
    }
    std::unique_ptr<DuelLink> m_link;
};

// The game window's event source, which looks at the game each time it is pumped: the windowed run
// has no timeline to watch the mission from.
class WatchingBackend : public plat::WindowBackend {
public:
    WatchingBackend(plat::WindowBackend* inner, DuelStage* stage) : m_inner(inner), m_stage(stage) {}
    void Pump(plat::GameWindowQueue& queue) override {
        m_stage->WrapOnce();
        m_inner->Pump(queue);
    }
    void Wait(plat::GameWindowQueue& queue, uint32_t timeoutMs) override { m_inner->Wait(queue, timeoutMs); }
    void OnIdlePeek(plat::GameWindowQueue& queue, bool endsDrain) override {
        m_inner->OnIdlePeek(queue, endsDrain);
    }
    void WarpCursor(int32_t x, int32_t y) override { m_inner->WarpCursor(x, y); }
    void SetCursorVisible(bool visible) override { m_inner->SetCursorVisible(visible); }
    void ClipCursor(const plat::CursorRect* rect) override { m_inner->ClipCursor(rect); }
    void OnRefusedRequest(plat::WindowRequest request) override { m_inner->OnRefusedRequest(request); }
    void Activate() override { m_inner->Activate(); }
    bool WantsFrame() override { return m_inner->WantsFrame(); }
    plat::WindowBackend* Inner() const { return m_inner; }

private:
    plat::WindowBackend* m_inner;
    DuelStage* m_stage;
};

struct SampleMissionWeapons : StartUpFixture {
    DuelStage m_stage;
    bool UseSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "grids" / "sahara.lfl"))
            return false;
        StartWith(folder);
        h->m_idleStepMs = 32; // a frame a tick
        return true;
    }
    void TearDown() override {
        SetMissionLink(nullptr);
        StartUpFixture::TearDown();
    }
    // The checksums of every 128th tick; the record watches the effects as the mission runs.
    std::vector<int32_t> RunMission(int32_t* exitCode) {
        gRecord = DuelRecord{};
        std::vector<int32_t> sums;
        int32_t next = 128;
        std::function<void()> watch = [&] {
            if (gGamePhase == kPhaseMission) {
                m_stage.WrapOnce();
                if (gCurrentTick >= next) {
                    sums.push_back(ComputeWorldChecksum());
                    next += 128;
                }
                gRecord.turretBlasts = std::max(gRecord.turretBlasts, CountLive(kKindExplosion, kKindTurret));
                gRecord.chunks = std::max(gRecord.chunks, CountLive(kKindDebrisChunk));
                gRecord.puffs = std::max(gRecord.puffs, CountLive(kKindSmokePuff));
                gRecord.wrecks = std::max(gRecord.wrecks, CountLive(kKindWreckPiece));
                if (gRecord.riverShotTick >= 0) {
                    gRecord.splashes = std::max(gRecord.splashes, CountLive(kKindParticleSpray));
                    if (gCurrentTick > gRecord.riverShotTick + 2)
                        gRecord.explosionsAfterRiver =
                            std::max(gRecord.explosionsAfterRiver, CountLive(kKindExplosion, kKindTurret));
                }
                if (gCurrentTick == kStageTick + 4) gRecord.darkFiery = FieryPixels();
                if (gRecord.deathTick >= 0 && gCurrentTick >= gRecord.deathTick + 2 &&
                    gCurrentTick < gRecord.deathTick + 12)
                    gRecord.fieryDuring = std::max(gRecord.fieryDuring, FieryPixels());
            }
            h->At(32, watch);
        };
        h->At(0, watch);
        h->At(kMissionMs, [] { plat::GameWindow().PostQuit(0); });
        *exitCode = Run({"sahara.lfl"});
        return sums;
    }
};

std::string FindXvfb() {
    for (const char* path : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(path, X_OK) == 0) return path;
    return {};
}

} // namespace

TEST_F(SampleMissionWeapons, ChildRun) {
    if (!std::getenv("HALVOREN_DUEL_CHILD")) GTEST_SKIP() << "runs only as the second process";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    std::printf("CHECKSUMS %s\n", JoinChecksums(RunMission(&code)).c_str());
}

// The same duel in the game's window on the SDL backend: it ends itself while the target's explosion
// fills the view, so the frame it dumped last shows it.
TEST_F(SampleMissionWeapons, WindowChild) {
    const char* dump = std::getenv("HALVOREN_DUEL_WINDOW");
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!dump || !fixtures) GTEST_SKIP() << "runs only as the windowed process";
    // The program writes its folders and settings into the game folder: it gets a copy.
    const std::filesystem::path game = root / "game";
    CopyGameData(fixtures, game);
    ASSERT_TRUE(plat::StartPlatform(plat::PlatformConfig{plat::Backend::Sdl, 0, true, game.string()}));
    h = nullptr;
    gRecord = DuelRecord{};
    gRecord.quitAfterDeath = true;
    WatchingBackend watching(plat::GameWindow().Backend(), &m_stage);
    plat::GameWindow().SetBackend(&watching);
    const int32_t code = Run({"sahara.lfl"});
    plat::GameWindow().SetBackend(watching.Inner());
    std::printf("WINDOW death %d exit %d\n", gRecord.deathTick, code);
}

TEST_F(SampleMissionWeapons, UnderXvfbAFrameTheWindowShowedHoldsTheExplosion) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "no Xvfb installed";
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    XServer server;
    const std::string display = server.Start(xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::filesystem::path dump = root / "frame.bmp";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The window system's libraries leave blocks the leak check cannot trace: the windowed child runs
    // without it.
#ifdef __SANITIZE_ADDRESS__
    const std::string leakCheck = " LSAN_OPTIONS=detect_leaks=0";
#else
    const std::string leakCheck;
#endif
    const std::string command = "DISPLAY=" + display + leakCheck +
                                " SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                                "HALVOREN_DUEL_WINDOW=" +
                                dump.string() + " HALVOREN_FRAME_DUMP=" + dump.string() + " " + self +
                                " --gtest_filter=SampleMissionWeapons.WindowChild 2>&1";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
    EXPECT_EQ(pclose(child), 0) << output;
    EXPECT_NE(output.find("WINDOW death "), std::string::npos) << output;
    const std::vector<uint32_t> frame = ReadDumpedFrame(dump.string());
    ASSERT_EQ(frame.size(), 640u * 480u) << output;
    EXPECT_GT(CountFiery(frame), 200u) << output;
}

TEST_F(SampleMissionWeapons, TheTurretsGunKillsItsTargetAndEveryMachineSeesTheSameBattle) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    int32_t code = -1;
    const std::vector<int32_t> sums = RunMission(&code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(sums.size(), 5u);
    const DuelRecord r = gRecord;
    std::printf("duel: shots %d blasts %d hits %d death %d chunks %d puffs %d wrecks %d river %d splashes %d "
                "after %d fiery %u/%u\n",
                r.shotsFired, r.turretBlasts, r.blastHits, r.deathTick, r.chunks, r.puffs, r.wrecks,
                r.riverShotTick, r.splashes, r.explosionsAfterRiver, r.darkFiery, r.fieryDuring);
    EXPECT_GT(r.shotsFired, 2);
    EXPECT_GT(r.turretBlasts, 0); // the shots burst
    EXPECT_GT(r.blastHits, 0);
    EXPECT_FALSE(r.aBlastHitTwice); // each blast hits once
    EXPECT_GT(r.deathTick, kStageTick);
    EXPECT_GT(r.chunks, 0);
    EXPECT_GT(r.puffs, 0);
    EXPECT_GT(r.wrecks, 0);
    EXPECT_GT(r.riverShotTick, r.deathTick);
    EXPECT_GT(r.splashes, 0);                   // the river shot splashed
    EXPECT_EQ(r.explosionsAfterRiver, 0);       // and made no explosion
    EXPECT_GT(r.fieryDuring, r.darkFiery + 50); // a frame shows the explosion

    const ChildRun child = RunChildTest("HALVOREN_DUEL_CHILD=1", "SampleMissionWeapons.ChildRun");
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Line("CHECKSUMS"), JoinChecksums(sums));
}
