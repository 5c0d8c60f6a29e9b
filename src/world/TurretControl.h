/*
 * Collects key and axis input as plain state and declares the command queue that carries decisions
 * to the simulation. Press and Release calls set bits and values, and the AddAxis calls sum
 * movement until AverageAxes or ResetAxes. A derived class reads this state in its own
 * ControlStep, and supplies the owner id and ExecuteCommand, which RunCommands calls for each
 * record that is due.
 */
#pragma once
#include <cstdint>

class CommandNode;

// The interface part of a piloted vehicle: it gathers the pilot's controls between frames and
// owns the vehicle's lock-step command queue, sorted by (tick, code, size class, payload).
class TurretControl {
public:
    TurretControl() = default;
    virtual ~TurretControl();
    // Copying is barred because the destructor releases the queued records; two copies would
    // release the same ones.
    TurretControl(const TurretControl&) = delete;
    TurretControl& operator=(const TurretControl&) = delete;

    virtual void AverageAxes(int32_t n);
    virtual void ResetAxes();
    virtual void ControlStep(int32_t tick) = 0;
    virtual void ClearLatched() { m_latched = 0; }
    virtual void ClearHeld() { m_held = 0; }
    virtual void IssueStateCommand() = 0;
    virtual void ExecuteCommand(CommandNode* record) = 0;
    virtual int32_t GetOwnerId() = 0;

    void PressForward(float v) { Press(0x1, 0x2, m_valueA, v); }
    void PressBack(float v) { Press(0x2, 0x1, m_valueA, v); }
    void PressStrafeRight(float v) { Press(0x10, 0x20, m_valueB, v); }
    void PressStrafeLeft(float v) { Press(0x20, 0x10, m_valueB, v); }
    void PressTurnRight(float v) { Press(0x4, 0x8, m_valueC, v); }
    void PressTurnLeft(float v) { Press(0x8, 0x4, m_valueC, v); }
    void PressLookUp(float v) { Press(0x40, 0x80, m_valueD, v); }
    void PressLookDown(float v) { Press(0x80, 0x40, m_valueD, v); }
    void PressExtraPlus(float v) { Press(0x100, 0x200, m_valueE, v); }
    void PressExtraMinus(float v) { Press(0x200, 0x100, m_valueE, v); }
    void ReleaseForward() { Release(0x1, 0x2, m_valueA); }
    void ReleaseBack() { Release(0x2, 0x1, m_valueA); }
    void ReleaseStrafeRight() { Release(0x10, 0x20, m_valueB); }
    void ReleaseStrafeLeft() { Release(0x20, 0x10, m_valueB); }
    void ReleaseTurnRight() { Release(0x4, 0x8, m_valueC); }
    void ReleaseTurnLeft() { Release(0x8, 0x4, m_valueC); }
    void ReleaseLookUp() { Release(0x40, 0x80, m_valueD); }
    void ReleaseLookDown() { Release(0x80, 0x40, m_valueD); }
    void ReleaseExtraPlus() { Release(0x100, 0x200, m_valueE); }
    void ReleaseExtraMinus() { Release(0x200, 0x100, m_valueE); }
    void ReleaseAll();
    void AddAxis1(int32_t d) { m_axis1 = static_cast<int16_t>(m_axis1 + d); }
    // Deltas add up across calls, and each sum is narrowed back to 16 bits.
    void AddAxes23(int32_t d2, int32_t d3) {
        m_axis2 = static_cast<int16_t>(m_axis2 + d2);
        m_axis3 = static_cast<int16_t>(m_axis3 + d3);
    }

    // Each returns the queued record, or null when no record could be had.
    CommandNode* IssueCommand(uint8_t code);
    CommandNode* IssueCommandByte(uint8_t code, uint8_t value);
    CommandNode* IssueCommandShorts(uint8_t code, int16_t a, int16_t b);
    CommandNode* IssueCommandLongs(uint8_t code, int32_t a, int32_t b);
    CommandNode* IssueCommandArray(uint8_t code, uint8_t mask, int32_t count, const int16_t* values);
    void QueueCommand(CommandNode* record);
    void RunCommands();
    void FlushCommands();

    uint32_t m_latched = 0;
    uint32_t m_held = 0;
    int16_t m_axis1 = 0;
    int16_t m_axis2 = 0;
    int16_t m_axis3 = 0;
    float m_valueA = 0.0f;
    float m_valueB = 0.0f;
    float m_valueC = 0.0f;
    float m_valueD = 0.0f;
    float m_valueE = 0.0f;
    // Both ends are null when the queue is empty; otherwise the tail is the last record, whose
    // m_next is null.
    CommandNode* m_queueHead = nullptr;
    CommandNode* m_queueTail = nullptr;

private:
    // Two opposite controls share one value. The newer press takes over the value and the held
    // bit, but the older control stays latched.
    void Press(uint32_t bit, uint32_t other, float& value, float v) {
        m_latched |= bit;
        value = v;
        m_held |= bit;
        m_held &= ~other;
    }
    void Release(uint32_t bit, uint32_t other, float& value) {
        m_latched &= ~bit;
        m_held &= ~bit;
        // The value is zeroed only when the opposite control is not latched. Forward, then back,
        // then forward released leaves m_latched at 0x2 and m_valueA as the back press set it;
        // releasing back then zeroes it.
        if (!(m_latched & other)) value = 0.0f;
    }
    CommandNode* TakeRecord(int32_t sizeClass, int32_t tag, uint8_t code);
    void Issue(CommandNode* record);
};
