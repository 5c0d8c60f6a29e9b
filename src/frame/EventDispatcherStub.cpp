// Stand-in for the dispatcher until its own implementation is merged: enough of it for the shell loop
// to run (receivers, tick entries, keyboard receivers, mouse regions), newest registration first.
#include <cstdlib>
#include <new>
#include <vector>

#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"

EventDispatcher* gDispatcher = nullptr;

// Holds all registrations in vectors. Entries are inserted at the front, so a forward walk meets
// the newest first.
struct EventDispatcher::Impl {
    struct Receiver {
        ScreenObject* owner;
        int32_t message;
        MessageMethod method;
    };
    struct Region {
        ScreenObject* owner;
        // Borrowed from the caller: it is read at each mouse message, so it must live as long as
        // the region.
        const ScreenRect* rect;
        int32_t event;
        MouseMethod method;
        int32_t param;
    };
    struct TickEntry {
        ScreenObject* owner;
        TickMethod method;
        TickFunction function;
        int32_t param;
    };
    std::vector<Receiver> receivers;
    std::vector<Region> regions;
    std::vector<TickEntry> ticks;
    // While focus and focusMethod are both set they take the keys ahead of keyFunction. The one
    // keyParam serves whichever is called.
    ScreenObject* focus = nullptr;
    KeyMethod focusMethod = nullptr;
    KeyFunction keyFunction = nullptr;
    int32_t keyParam = 0;
};

void* EventDispatcher::operator new(std::size_t bytes) noexcept {
    return GameAlloc(static_cast<uint32_t>(bytes));
}
void EventDispatcher::operator delete(void* p) {
    GameFree(p);
}

// The dispatcher owns the Impl and deletes it in its destructor. The object itself comes from
// GameAlloc, the Impl from plain new.
EventDispatcher::EventDispatcher() : m_impl(new Impl) {}
EventDispatcher::~EventDispatcher() {
    delete m_impl;
}

// A repeated message does not replace the earlier entry: Send then reaches the newest one, while
// Broadcast calls both.
int32_t EventDispatcher::AddHandler(ScreenObject* receiver, int32_t message, MessageMethod method) {
    m_impl->receivers.insert(m_impl->receivers.begin(), Impl::Receiver{receiver, message, method});
    return 1;
}

int32_t EventDispatcher::AddMouseRegion(ScreenObject* owner, const ScreenRect* rect, int32_t event,
                                        MouseMethod method, int32_t param) {
    if (!method) return 0;
    m_impl->regions.insert(m_impl->regions.begin(), Impl::Region{owner, rect, event, method, param});
    return 1;
}

int32_t EventDispatcher::AddTickMethod(ScreenObject* owner, TickMethod method, int32_t param) {
    m_impl->ticks.insert(m_impl->ticks.begin(), Impl::TickEntry{owner, method, nullptr, param});
    return 1;
}

int32_t EventDispatcher::AddTickFunction(TickFunction function, int32_t param) {
    m_impl->ticks.insert(m_impl->ticks.begin(), Impl::TickEntry{nullptr, nullptr, function, param});
    return 1;
}

// Drops every entry with this function, and returns 1 even if there was none.
int32_t EventDispatcher::RemoveTickFunction(TickFunction function) {
    std::erase_if(m_impl->ticks, [function](const Impl::TickEntry& t) { return t.function == function; });
    return 1;
}

// Leaves keyFunction in place, so it receives keys again once the focus is gone. The old holder
// gets no notice.
int32_t EventDispatcher::SetKeyboardFocus(ScreenObject* owner, KeyMethod method, int32_t param) {
    m_impl->focus = owner;
    m_impl->focusMethod = method;
    m_impl->keyParam = param;
    return 1;
}

// Clears the focus, which would otherwise go on taking the keys first.
int32_t EventDispatcher::SetKeyboardFunction(KeyFunction function, int32_t param) {
    m_impl->focus = nullptr;
    m_impl->focusMethod = nullptr;
    m_impl->keyFunction = function;
    m_impl->keyParam = param;
    return 1;
}

int32_t EventDispatcher::ClearKeyboardFunction(int32_t) {
    m_impl->keyFunction = nullptr;
    return 1;
}

// Covers receivers, regions, ticks and the focus in one call. The keyboard function has no owner
// and stays.
void EventDispatcher::RemoveOwner(ScreenObject* owner, int32_t) {
    std::erase_if(m_impl->receivers, [owner](const Impl::Receiver& r) { return r.owner == owner; });
    std::erase_if(m_impl->regions, [owner](const Impl::Region& r) { return r.owner == owner; });
    std::erase_if(m_impl->ticks, [owner](const Impl::TickEntry& t) { return t.owner == owner; });
    if (m_impl->focus == owner) m_impl->focus = nullptr, m_impl->focusMethod = nullptr;
}

// Both id and message must match, so the walk passes over a receiver with the right id but another
// message. It returns straight from the call and never resumes on a vector the handler may have
// changed.
int32_t EventDispatcher::Send(int32_t receiverId, int32_t message, int32_t param) {
    for (const Impl::Receiver& r : m_impl->receivers)
        if (r.owner && r.owner->m_id == receiverId && r.message == message)
            return (r.owner->*r.method)(param);
    return 0;
}

void EventDispatcher::Broadcast(int32_t message, int32_t param) {
    // The walk runs on a copy, because a handler that registers or removes entries would
    // invalidate iterators into the live vector. Entries added meanwhile wait for the next
    // broadcast.
    auto receivers = m_impl->receivers;
    for (const Impl::Receiver& r : receivers)
        if (r.message == message) (r.owner->*r.method)(param);
}

// Calls the newest region that holds the point and was registered for exactly this message. No
// inside state is kept between calls. Right and bottom lie outside the box.
int32_t EventDispatcher::RouteMouse(uint32_t message, int32_t x, int32_t y, uint32_t keyState) {
    for (const Impl::Region& r : m_impl->regions) {
        bool inside = x >= r.rect->left && x < r.rect->right && y >= r.rect->top && y < r.rect->bottom;
        if (inside && r.event == static_cast<int32_t>(message)) {
            (r.owner->*r.method)(x, y, keyState, r.param);
            return 1;
        }
    }
    return 0;
}

// The result is 1 only for the focus method; a key taken by keyFunction still gives 0.
int32_t EventDispatcher::RouteKey(int32_t key, int32_t keyData) {
    if (m_impl->focus && m_impl->focusMethod) {
        (m_impl->focus->*m_impl->focusMethod)(key, keyData, m_impl->keyParam);
        return 1;
    }
    if (m_impl->keyFunction) m_impl->keyFunction(key, keyData, m_impl->keyParam);
    return 0;
}

void EventDispatcher::Tick() {
    // Copied for the same reason as in Broadcast: an entry may add or remove ticks while it runs.
    auto ticks = m_impl->ticks;
    for (const Impl::TickEntry& t : ticks) {
        if (t.function)
            t.function(t.owner, 1010, t.param);
        else if (t.owner && t.method)
            (t.owner->*t.method)(t.param);
    }
}
