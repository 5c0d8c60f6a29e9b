#pragma once
#include <cstdint>
#include <vector>

#include "frame/Picture.h"
#include "frontend/CampaignCamera.h"

// The campaign map's 3D window: the current system's planets around their star, each turning on its
// own axis, rendered every frame into a picture of its own. Choosing another system flies the camera
// out (800 ms) and in again (400 ms); a click on a planet selects it. The current planet wears a
// selection box while the camera rests (not in the final system, whose one planet needs none).

constexpr int32_t kSystemViewWidth = 226, kSystemViewHeight = 167;
constexpr int32_t kSystemViewX = 358, kSystemViewY = 27, kSystemViewDepth = 51;
constexpr int32_t kFlyOutMs = 800, kFlyInMs = 400;
constexpr uint8_t kCanvasClear = 254; // the canvas's see-through colour

class SystemView : public Picture {
public:
    SystemView(int32_t width, int32_t height);
    ~SystemView() override;
    GAME_HEAP_OPERATORS

    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    int32_t Tick(int32_t param);
    // A left press in the view: the highest-numbered planet under the pointer becomes the current one.
    int32_t OnLeftDown(int32_t x, int32_t y, uint32_t keys, int32_t param);
    // At rest: the camera flies out and the system follows when it arrives. While flying: the system
    // at once, seen from the other systems' near view.
    void SelectSystem(int32_t system);
    // The current system's planets into the canvas.
    void Render();

    int32_t m_state = kCameraAtRest;
    CampaignCamera m_camera;
    std::vector<uint16_t> m_maskBuffer;
    Picture* m_canvas = nullptr;
    int32_t m_pendingSystem = -1;
};

// The frame clock back to none: the next tick takes 1 ms as the time gone (on the map's entry).
void ResetSystemViewClock();
// The camera placed at a system's near view: the final system (a star and one planet) has its own.
void PlaceNearView(CampaignCamera& camera, int32_t system);

// The map's system view while the map is shown, else null.
extern SystemView* gSystemView;
