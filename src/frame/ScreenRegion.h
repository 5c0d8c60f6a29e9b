/*
 * Declares a clickable screen rectangle whose answer is fixed by the constructor used: a message
 * for a receiver, or a callback. It takes clicks only between Activate and Deactivate.
 */
#pragma once
#include <cstdint>

#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "frame/ScreenObject.h"

class ScreenRegion;
using RegionCallback = int32_t (*)(ScreenRegion* region, int32_t event, int32_t param);

// Marks a region without a message; a region built with this as its message id has no callback
// either, and its click gives 0.
constexpr int32_t kRegionUsesCallback = -1;

// An invisible rectangle that answers a click, by a message to a receiver or by a plain function.
class ScreenRegion : public ScreenObject {
public:
    ScreenRegion(int32_t id, int32_t receiverId, int32_t messageId, int32_t param);
    ScreenRegion(int32_t id, RegionCallback callback);
    ~ScreenRegion() override;
    GAME_HEAP_OPERATORS

    virtual int32_t OnButtonDown(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t OnSecond(int32_t x, int32_t y, uint32_t keys, int32_t param);
    virtual int32_t OnThird(int32_t x, int32_t y, uint32_t keys, int32_t param);

    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Activate();
    void Deactivate();
    int32_t OnButtonUp(int32_t x, int32_t y, uint32_t keys, int32_t param);

    // 1 while registered with the dispatcher; guards against registering twice.
    int32_t m_active = 0;
    ScreenBox m_rect{0, 0, 0, 0};
    int32_t m_receiverId = 0;
    int32_t m_messageId = kRegionUsesCallback;
    int32_t m_param = 0;
    RegionCallback m_callback = nullptr;
};
