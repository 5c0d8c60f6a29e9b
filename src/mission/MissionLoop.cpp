#include "mission/MissionLoop.h"

#include "mission/GridServices.h"
#include "mission/ScriptServices.h"
#include "objects/TeleportExplosion.h"

#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/InputRouting.h"
#include "frame/Palettes.h"
#include "frame/ScreenFont.h"
#include "frontend/PauseScreens.h"
#include "mission/ScriptEngine.h"
#include "mission/TickSteps.h"
#include "net/NetSession.h"
#include "net/SessionPort.h"
#include "objects/Explosion.h"
#include "platform/clock/Clock.h"
#include "platform/window/Window.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/GlideOverlays.h"
#include "sides/Player.h"
#include "tank/CameraSet.h"
#include "tank/Hud.h"
#include "tank/HudDraw.h"
#include "tank/IForceKit.h"
#include "tank/MissionPort.h"
#include "tank/OverheadMap.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/TurretControl.h"
#include "world/WorldGrid.h"

void (*gFrameCallback)() = nullptr;
uint32_t gPauseStart = 0;
int32_t gPrevTargetTick = 0;
int32_t gLeaveLoopPosted = 0;

namespace {

// The mission's side of the simulation's link: commands and checksums go to the network session,
// and the scripts run when the tick asks.
class MissionServices final : public MissionLink {
public:
    void SendCommand(const CommandNode* command) override {
        if (gNetSession) gNetSession->SendCommand(command);
    }
    void RunScripts() override { ScriptEngineRun(); }
    void SendChecksum() override { ::SendChecksum(); }
    void LeaveLoop() override { PostLeaveLoop(); }
};

MissionServices gMissionServices;

// The mission's side of the keys: its pause and pause menu. In a network game every machine pauses
// and resumes together, so the keys ask the session, which the host decides for everyone.
class MissionKeyServices final : public MissionPort {
public:
    void Pause() override {
        if (gNetSession)
            gNetSession->RequestPause();
        else
            PauseGame();
    }
    void Resume() override {
        if (gNetSession)
            gNetSession->RequestResume(0);
        else
            ResumeGame(0);
    }
    int32_t PauseMenuShown() override { return gPauseScreen != 0; }
    void ShowPauseMenu() override {
        ShowPauseMainScreen(kPauseBuild);
        ShowPauseMainScreen(kPauseActivate);
    }
    void ClosePauseMenu() override { CloseAllPauseScreens(); }
    void SendChat(const char* text) override {
        if (!gNetSession) return;
        for (int32_t side = 0; side < NetSession::kSides; ++side) {
            auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[side]);
            if (human && human->m_present && human != gLocalPlayer)
                gNetSession->SendChat(text, human->m_netId);
        }
    }
};

MissionKeyServices gMissionKeyServices;

// The mission's side of the network session: the pause every machine keeps in step, and the loop.
class MissionSessionServices final : public SessionPort {
public:
    void Pause() override { PauseGame(); }
    void Resume(uint32_t ms) override { ResumeGame(ms); }
    uint32_t PausedMs() override { return gPaused ? TicksSince() : 0; }
    void LeaveLoop() override { PostLeaveLoop(); }
    bool LoopEnding() override { return gLeaveLoopPosted != 0; }
};

MissionSessionServices gMissionSessionServices;

// A move teleport's end hands the Wraith its arrival.
void ArriveByTeleport(BasicObject* object, const float* point) {
    if (auto* wraith = dynamic_cast<Wraith*>(object)) wraith->ArriveByTeleport(point);
}

} // namespace

void InstallMissionLink() {
    SetMissionLink(&gMissionServices);
    SetMissionPort(&gMissionKeyServices);
    SetSessionPort(&gMissionSessionServices);
    InstallLevelPadSettings();
    SetTeleportHooks(ArriveByTeleport, MarkTeleportedOut);
}

void SetFrameCallback(void (*routine)()) {
    gFrameCallback = routine;
}

uint32_t RunGameLoop() {
    plat::GameWindowQueue& queue = plat::GameWindow();
    for (;;) {
        plat::Event* events[2] = {gInputEvents[0], gInputEvents[1]};
        const size_t eventCount = (events[0] && events[1]) ? 2 : 0;
        const int32_t result = queue.WaitAny(std::span<plat::Event* const>(events, eventCount), 0);
        if (result >= 0 && result < static_cast<int32_t>(eventCount)) {
            PumpDirectInput(plat::kGameWindow);
        } else if (result == static_cast<int32_t>(eventCount)) {
            plat::Msg msg;
            while (queue.Peek(msg, true)) {
                if (msg.message == plat::WM_QUIT) {
                    gQuitRequested = 1;
                    return static_cast<uint32_t>(msg.wParam);
                }
                if (msg.message == plat::WM_LEAVELOOP) return static_cast<uint32_t>(msg.wParam);
                if (gPauseScreen) RouteInputMessage(msg);
                queue.Translate(msg);
                queue.Dispatch(msg);
            }
        } else if (gAppActive) {
            if (gFrameCallback) gFrameCallback();
        } else {
            queue.WaitMessage();
        }
        if (gIForceBound) {
            UpdateForceStick();
            UpdateStickEffects();
        }
        if (gJoystickPresent) UpdateDirectInputStick();
    }
}

int32_t PostLeaveLoop() {
    if (gLeaveLoopPosted) return gLeaveLoopPosted;
    gLeaveLoopPosted = 1;
    plat::GameWindow().Post(plat::WM_LEAVELOOP, 0, 0);
    return 1;
}

namespace {

TurretControl* ControlOf(BasicObject* vehicle) {
    return dynamic_cast<TurretControl*>(vehicle);
}

bool GetKeyStateHeld(int32_t vk) {
    return plat::GameWindow().GetKeyState(vk) < 0;
}

// The pause screen the last frame drew. A pause screen is drawn as near as the HUD's screen picture,
// which the card draws into both buffers once: when the screen goes, or another takes its place, what
// it left over the picture goes with the picture shown again.
int32_t gPauseScreenDrawn = kPauseNone;

void ClearLeftPauseScreen() {
    if (gPauseScreen == gPauseScreenDrawn) return;
    if (gPauseScreenDrawn != kPauseNone && MissionDisplayUp()) ShowOverlayScreenAgain();
    gPauseScreenDrawn = gPauseScreen;
}

void StepLocalControls(int32_t elapsed, int32_t frameTick) {
    auto* local = LocalHumanSide();
    if (!local) return;
    TurretControl* w = ControlOf(local->m_wraith);
    TurretControl* t = ControlOf(local->m_vehicle);
    if (t == w) t = nullptr;
    if (w) w->AverageAxes(elapsed);
    if (t) t->AverageAxes(elapsed);
    for (int32_t i = gFrameTick; i < frameTick; ++i) {
        if (w) w->ControlStep(i);
        if (t) t->ControlStep(i);
    }
    if (!gNetworkGame) {
        local->UpdateTargetLock(frameTick);
    } else if (gNetSession && gNetSession->IsFlushDue()) {
        local->UpdateTargetLock(frameTick);
        gNetSession->Flush();
    }
    if (w) w->ResetAxes();
    if (t) t->ResetAxes();
}

} // namespace

void FrameCallback() {
    if (gPaused) {
        NotePauseTime();
        if (gNetworkGame && gNetSession) {
            RunTicksUntil(WallClockTick());
            if (gNetSession && gNetSession->IsFlushDue()) gNetSession->Flush();
        }
    } else {
        RunTicksUntil(WallClockTick());
        const int32_t frameTick = WallClockTick();
        const int32_t elapsed = frameTick - gFrameTick;
        if (elapsed > 0) StepLocalControls(elapsed, frameTick);
        gFrameTick = frameTick;
    }
    // The picture is this machine's own: a frame nobody will see (a headless run's) is not made.
    if (!plat::GameWindow().WantsFrame()) return;
    // A hit's or a pick-up's flash of the screen's colours steps on with the frames.
    StepPaletteFlash();
    if (gGameMode == kModeOverheadMap) {
        BeginOverheadMapFrame();
        RenderWorld();
        DrawOverheadMap();
    } else
        DrawFrame();
    gFrameDrawn = 1;
}

void RunTicksUntil(int32_t target) {
    if (gNetworkGame && gNetSession) {
        const int32_t pausedBefore = gPaused;
        gNetSession->ReceiveAll();
        gNetSession->ProcessTickMessages();
        // A network pause holds every machine at one tick: each stamps a command with its clock's
        // tick as it pauses (PauseGame), and none runs past the latest command of any machine, its
        // own included. A resume taken in this pass has moved the clock back by the pause's length,
        // so a target read before it still counts the pause, which is no peer's silence: the hold
        // stands until the next frame reads the clock again.
        if (gPaused || pausedBefore) target = std::min(target, gNetSession->LastCommandTick());
        gAllowedTick = gNetSession->AllowedTick(target);
        if (gAllowedTick > gCurrentTick) {
            gTickAdvanceSmoothed =
                (gTickAdvanceSmoothed * 9.0f + static_cast<float>(target - gPrevTargetTick) * 2.0f) * 0.1f;
            gPrevTargetTick = target;
            gTickLagSmoothed = (gTickLagSmoothed * 9.0f + static_cast<float>(target - gAllowedTick)) * 0.1f;
        }
        target = gAllowedTick;
    }
    while (target > gCurrentTick) SimulateTick();
}

void DrawPaletteTest() {
    int32_t w = 0, h = 0;
    GetScreenSize(&w, &h);
    SetTextWindow(0, 0, w, h);
    ResetRenderPools();
    BeginBareFrame();
    BeginScene();
    // With Shift held every cell also shows its number, white on a black label at the cell's middle.
    const bool numbered = GetKeyStateHeld(plat::VK_SHIFT);
    const int32_t cw = w >> 4, ch = h >> 4;
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t c = i & 15, r = i >> 4;
        FillScreenRect(cw * c + 1, ch * r + 1, cw * (c + 1) - 1, ch * (r + 1) - 1, i);
        if (numbered) {
            const int32_t middle = cw * c + (w >> 5);
            FillScreenRect(middle - 6, ch * r + 4, middle + 6, ch * r + 8, kPaletteBlack);
            PrintTextAt(middle - 5, ch * r + 4, "\v255%3d", i);
        }
    }
    EndScene();
    SwapFrame();
}

void RenderWorld() {
    ClearTargetCandidate();
    ResetRenderPools();
    ResetDLights();
    ResetShadowLists();
    ResetFrameSprites();
    if (gCurrentCamera) gCurrentCamera->Apply();
    auto* local = LocalHumanSide();
    if (local && local->m_wraith)
        RevealExploredMap(local->m_wraith->m_position[0], local->m_wraith->m_position[2], 15000.0f);
    // The object the camera sits in is not drawn, and from the gun camera and the attached view
    // neither are the explosions that belong to it.
    BasicObject* inside = CameraInsideObject();
    BasicObject* explosionsOf = nullptr;
    if (gCurrentCamera && (gCurrentCamera->m_kind == kMountedView || gCurrentCamera->m_kind == kAttachedView))
        explosionsOf = inside;
    for (int32_t s = 0; s < gVisibleSquareCount; ++s) {
        const int32_t square = gVisibleSquares[s].ix * kSquaresPerSide + gVisibleSquares[s].iz;
        for (ListNode* n = gWorldGrid.m_ground[square].m_next; n; n = n->m_next) {
            auto* o = static_cast<BasicObject*>(n);
            if (o == inside || (o->m_flags & kFlagHidden)) continue;
            o->Draw();
            if (o->m_flags & 0x1c0) ConsiderTargetCandidate(o);
        }
        for (ListNode* n = gWorldGrid.m_second[square].m_next; n; n = n->m_next) {
            auto* o = static_cast<BasicObject*>(n);
            if (explosionsOf && o->m_kind == kKindExplosion &&
                static_cast<Explosion*>(o)->m_source == explosionsOf)
                continue;
            o->Draw();
        }
    }
    SelectTarget();
    BuildFrameGround(gCurrentTick);
    if (FrameHas2DPolygonsOrRects()) MarkPolygonsInScreenRects();
}

void DrawFrame() {
    if (GetKeyStateHeld(plat::VK_PRIOR) && GetKeyStateHeld(plat::VK_NEXT)) {
        DrawPaletteTest();
        return;
    }
    ClearLeftPauseScreen();
    int32_t w = 0, h = 0;
    GetScreenSize(&w, &h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float s = gViewScale;
    const float hud = gHudHeight;
    SetViewProjection(&gViewWindow, fw / 2, fh / 2, fw * s, fh * s, fh / 2 * (1 - s),
                      fh - fh / 2 * (1 - s) - hud, fw / 2 * (1 - s), fw - fw / 2 * (1 - s));
    RenderWorld();
    StepTextFade();
    DrawView3D();
    BeginScene();
    DrawFrame2DList();
    DrawViewDecals();
    ResetPolyList2D();
    EndScene();
    bool anyPanel = false;
    for (int32_t flag = 0; flag < 2; ++flag) {
        if (CallInMenuFlag(flag)) UpdateCallInMenu(), anyPanel = true;
        if (WeaponPanelFlag(flag)) UpdateWeaponPanel(), anyPanel = true;
    }
    if (gHudMode != 0 && anyPanel) RestoreHudStrip();
    DrawCenterMessage();
    switch (gGameMode) {
    case kModeDriving:
    case kModeTowerView:
        DrawHud();
        break;
    case kModeWraithDestroyed: {
        auto* local = LocalHumanSide();
        DrawLivesCounter(local ? local->m_lives : 0);
        break;
    }
    case kModePowerScreen:
        DrawHud(), DrawPowerDistribution();
        break;
    case kModePowerEntering:
        DrawHud(), AnimatePowerTriangle();
        break;
    default:
        break;
    }
    DrawMessageLines();
    EndScene();
    if (gPauseScreen) {
        if (!GetKeyStateHeld(plat::VK_CONTROL)) RefreshPauseScreen();
        PushFullScreenClip();
        DrawFrameCursor();
        PopClipRect();
    }
    SwapFrame();
}

void PauseGame() {
    gPaused = 1;
    // Noted now, not at the next frame: a network resume may come in the same pass as the pause.
    NotePauseTime();
    auto* local = LocalHumanSide();
    bool stamped = false; // a command went out stamped with this machine's clock's tick
    if (local) {
        if (local->m_wraith && local->m_wraith->m_hitPoints > 0)
            if (TurretControl* w = ControlOf(local->m_wraith)) stamped = w->IssueCommand(18) != nullptr;
        if (local->m_vehicle && local->m_vehicle != local->m_wraith && local->m_vehicle->m_hitPoints > 0)
            if (TurretControl* t = ControlOf(local->m_vehicle)) stamped = t->IssueCommand(24) || stamped;
    }
    if (gNetworkGame) {
        // Every machine holds at the latest tick all have sent commands for (RunTicksUntil), so each
        // stamps one with its clock's tick as it pauses: without a vehicle's, a keep-alive.
        if (local && !stamped) local->QueueCommand(kCommandKeepAlive);
        ShowCenterMessage(30000, "Game Paused.");
    } else {
        ShowPauseMainScreen(0);
        ShowPauseMainScreen(1);
    }
}

uint32_t NotePauseTime() {
    const uint32_t t = plat::NowMs() - gMissionStartTime;
    if (gPauseStart == 0) gPauseStart = t;
    return t;
}

int32_t HeldClockTick() {
    if (gPaused && gPauseStart) return static_cast<int32_t>(gPauseStart >> kTickShift);
    return WallClockTick();
}

uint32_t TicksSince() {
    return gPauseStart == 0 ? 0 : plat::NowMs() - gMissionStartTime - gPauseStart;
}

void ResumeGame(uint32_t duration) {
    if (gPauseStart == 0) return;
    if (duration == 0) {
        gMissionStartTime = plat::NowMs() - gPauseStart;
    } else {
        plat::Clock& clock = plat::GetClock();
        while (!(clock.NowMs() - gMissionStartTime > gPauseStart + duration)) clock.Sleep(1);
        gMissionStartTime += duration;
    }
    gPaused = 0;
    gPauseStart = 0;
    if (gNetworkGame) {
        if (gNetSession) gNetSession->ResetTimers();
        HideCenterMessage();
    } else {
        CloseAllPauseScreens();
    }
}

void ResetMissionLoopState() {
    gPauseStart = 0;
    gPaused = 0;
    gPrevTargetTick = 0;
    gLeaveLoopPosted = 0;
    gPauseScreenDrawn = kPauseNone;
}
