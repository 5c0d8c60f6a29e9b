#pragma once
#include <cstdint>
#include <vector>

#include "frame/Picture.h"
#include "frontend/CampaignCamera.h"

class ModelArt;

// A small 3D window on a front-end screen that shows one model turning in space (the technology
// screen's upgrade models). Dragging with the left button turns the model, and a quick drag leaves
// it turning; dragging with the right button, pressed anywhere on the screen, brings the camera
// nearer or farther, between 2 and 10 of the model's radii. While a button is held the view alone
// hears the mouse and ticks. The model is drawn solid, or as its polygons' edges in colour 251.

constexpr int32_t kModelTurnSpeed = 5;     // a new model's yaw per frame, 2048ths of a turn
constexpr float kModelViewDistance = 2.8f; // a new model's eye distance, in its radii
constexpr float kModelNearest = 2.0f, kModelFarthest = 10.0f;
constexpr float kModelDragFactor = 2.0f; // pointer pixels to 2048ths (or world units) per frame
constexpr float kModelZoomFactor = 2.0f; // the zoom's extra factor
constexpr int32_t kModelSampleMs = 25;   // the pointer is sampled at least this far apart
constexpr float kModelEmptyDistance = 1435.0f;
constexpr int32_t kModelOutlineColour = 251;

class ModelView : public Picture {
public:
    ModelView(int32_t width, int32_t height);
    ~ModelView() override;
    GAME_HEAP_OPERATORS

    // Shows the display model of that pack file: 1, or 0 when it cannot be loaded (the view is then
    // empty).
    int32_t LoadModel(const char* file);
    // The view shows nothing; 1.
    int32_t ClearModel();
    // Nothing without a model (0); else the canvas at the view's place (1).
    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    int32_t Tick(int32_t param);
    int32_t OnLeftDown(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnRightDown(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnMouseMove(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnLeftUp(int32_t x, int32_t y, uint32_t keys, int32_t param);
    int32_t OnRightUp(int32_t x, int32_t y, uint32_t keys, int32_t param);
    // The model into the canvas, solid or outlined.
    void Render();

    int32_t m_outline = 0;
    CampaignCamera m_camera;
    Picture* m_canvas = nullptr;
    std::vector<uint16_t> m_maskBuffer;
    ModelArt* m_model = nullptr;
    int32_t m_previousX = 0, m_previousY = 0;
    int32_t m_currentX = 0, m_currentY = 0;
    ScreenBox m_fullScreen{0, 0, 0, 0};
    EventDispatcher* m_keptDispatcher = nullptr;
    int32_t m_rotating = 0;
    int32_t m_zooming = 0;
    int16_t m_pitchSpeed = 0;
    int16_t m_yawSpeed = 0;
    float m_zoomSpeed = 0.0f;
    uint32_t m_lastSample = 0;

private:
    // The drag's own dispatcher takes over, with the release of that button.
    void BeginDrag(int32_t x, int32_t y, int32_t releaseEvent, MouseMethod release);
    void EndDrag();
};

// A model view for the technology screen; null in the earlier build, which has none.
ModelView* CreateModelView(int32_t width, int32_t height);
