#pragma once
#include <cstdint>

// Base of every 2D object that the dispatcher can reach: screens, elements, controls.
// Its id is the receiver id that EventDispatcher::Send looks for.
// The id of an object that no message is addressed to: the screens' plain buttons, lists and fields.
constexpr int32_t kNoId = -1;

class ScreenObject {
public:
    explicit ScreenObject(int32_t id = 0) : m_id(id) {}
    virtual ~ScreenObject() = default;

    int32_t m_id;
};
