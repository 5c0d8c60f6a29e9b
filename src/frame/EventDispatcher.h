#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/ScreenObject.h"

// A rectangle of the screen in pixels, as the mouse regions, the controls and the pictures hold it
// (the 3D view's glow rectangles are render's ScreenRect, another layout).
struct ScreenBox {
    int32_t left, top, right, bottom;
};

// Methods and functions the dispatcher calls. Derived classes pass their own methods through
// static_cast to these member-pointer types.
using MessageMethod = int32_t (ScreenObject::*)(int32_t param);
using MouseMethod = int32_t (ScreenObject::*)(int32_t x, int32_t y, uint32_t keyState, int32_t param);
using TickMethod = int32_t (ScreenObject::*)(int32_t param);
using TickFunction = int32_t (*)(ScreenObject* owner, int32_t message, int32_t param);
using KeyMethod = int32_t (ScreenObject::*)(int32_t key, int32_t keyData, int32_t param);
using KeyFunction = int32_t (*)(int32_t key, int32_t keyData, int32_t param);

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    int32_t AddHandler(ScreenObject* receiver, int32_t message, MessageMethod method);
    int32_t AddMouseRegion(ScreenObject* owner, const ScreenBox* rect, int32_t event, MouseMethod method,
                           int32_t param);
    int32_t AddTickMethod(ScreenObject* owner, TickMethod method, int32_t param);
    int32_t AddTickFunction(TickFunction function, int32_t param);
    int32_t RemoveTickFunction(TickFunction function);
    int32_t SetKeyboardFocus(ScreenObject* owner, KeyMethod method, int32_t param);
    int32_t SetKeyboardFunction(KeyFunction function, int32_t param);
    int32_t ClearKeyboardFunction(int32_t ignored);
    void RemoveOwner(ScreenObject* owner, int32_t notify);

    int32_t Send(int32_t receiverId, int32_t message, int32_t param);
    void Broadcast(int32_t message, int32_t param);
    int32_t RouteMouse(uint32_t message, int32_t x, int32_t y, uint32_t keyState);
    int32_t RouteKey(int32_t key, int32_t keyData);
    void Tick();

    static void* operator new(std::size_t bytes) noexcept;
    static void operator delete(void* p);

private:
    // Doubly linked lists of records; new nodes go in at the head, so every walk meets the newest
    // registration first. Nodes and records come from the game heap.
    template <class Record> struct Node {
        Node* prev;
        Node* next;
        Record* record;
    };
    template <class Record> struct List {
        Node<Record>* head = nullptr;
        Node<Record>* tail = nullptr;
    };
    struct HandlerRecord {
        int32_t message;
        MessageMethod method;
    };
    struct ReceiverRecord {
        ScreenObject* object;
        List<HandlerRecord> handlers;
    };
    struct RegionRecord {
        const ScreenBox* rect;
        int32_t event;
        ScreenObject* owner;
        MouseMethod method;
        int32_t param;
        int32_t inside;
    };
    struct TickRecord {
        ScreenObject* owner;
        TickMethod method;
        TickFunction function;
        int32_t param;
    };

    template <class Record> static bool PushHead(List<Record>& list, Record* record);
    template <class Record> static void Unlink(List<Record>& list, Node<Record>* node);
    template <class Record> static void FreeAll(List<Record>& list);
    static void FreeReceiver(ReceiverRecord* receiver);
    ReceiverRecord* FindReceiver(const ScreenObject* object) const;
    void NotifyKeyboardLoss();

    int32_t m_noKeyboardHandler = 0;
    List<ReceiverRecord> m_receivers;
    List<RegionRecord> m_regions;
    List<TickRecord> m_ticks;
    ScreenObject* m_focusOwner = nullptr;
    KeyMethod m_focusMethod = nullptr;
    KeyFunction m_keyboardFunction = nullptr;
    int32_t m_keyboardParam = 0;
};

extern EventDispatcher* gDispatcher;

// The catcher of keys that no keyboard focus or keyboard function takes, and of the keyboard's loss
// when none had it: the front end's menu keys and typed words, which the front end installs when
// the shell starts. It outlives every dispatcher; without one such keys go nowhere.
void SetUnclaimedKeyCatcher(KeyFunction catcher);
