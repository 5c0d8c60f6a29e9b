/*
 * Holds registered receivers, mouse regions and tick entries, and passes messages, mouse input,
 * keys and ticks to them by direct calls. Callbacks run inside the list walks and may change the
 * lists, so a walk either saves its successor first or stops once it has made its call. Records
 * hold bare object pointers, so an object has to go through RemoveOwner before it dies. Keys have
 * one taker at a time: the focus method, then the keyboard function, then the global catcher.
 */
#include "frame/EventDispatcher.h"

#include <new>

#include "frame/GameHeap.h"
#include "frame/KeyNavList.h"

EventDispatcher* gDispatcher = nullptr;

namespace {

KeyFunction gUnclaimedKeyCatcher = nullptr;

constexpr int32_t kTickMessage = 1010;
// RouteMouse raises these two itself, by comparing a region's inside flag with the pointer's
// position.
constexpr int32_t kMouseEnter = 522;
constexpr int32_t kMouseLeave = 523;

// Left and top belong to the box, right and bottom do not: with left 10 and right 20, x = 10 is in
// and x = 20 is out, so boxes that share an edge never both claim a pixel.
bool Contains(const ScreenBox* r, int32_t x, int32_t y) {
    return x >= r->left && x < r->right && y >= r->top && y < r->bottom;
}

// Gives null when the heap has no room; PushHead takes that null and returns false, so callers
// need one test for both allocations.
template <class T> T* MakeRecord(const T& value) {
    void* p = GameAllocObject(sizeof(T));
    return p ? new (p) T(value) : nullptr;
}

// The record was built by placement new, so its destructor is run by hand before the memory goes
// back.
template <class T> void FreeRecord(T* record) {
    record->~T();
    GameFreeObject(record);
}

} // namespace

void SetUnclaimedKeyCatcher(KeyFunction catcher) {
    gUnclaimedKeyCatcher = catcher;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so the creator has to test it.
void* EventDispatcher::operator new(std::size_t bytes) noexcept {
    return GameAllocObject(bytes);
}
void EventDispatcher::operator delete(void* p) {
    GameFreeObject(p);
}

EventDispatcher::EventDispatcher() = default;

// Records go before nodes, because the nodes hold the only pointers to them. No keyboard loss is
// announced here.
EventDispatcher::~EventDispatcher() {
    for (auto* n = m_receivers.head; n; n = n->next) FreeReceiver(n->record);
    FreeAll(m_receivers);
    for (auto* n = m_regions.head; n; n = n->next) FreeRecord(n->record);
    FreeAll(m_regions);
    for (auto* n = m_ticks.head; n; n = n->next) FreeRecord(n->record);
    FreeAll(m_ticks);
}

// Takes ownership of the record; on a failed node allocation the record is freed and false returned.
template <class Record> bool EventDispatcher::PushHead(List<Record>& list, Record* record) {
    if (!record) return false;
    auto* node = static_cast<Node<Record>*>(GameAllocObject(sizeof(Node<Record>)));
    if (!node) {
        FreeRecord(record);
        return false;
    }
    node->prev = nullptr;
    node->next = list.head;
    node->record = record;
    if (list.head)
        list.head->prev = node;
    else
        list.tail = node;
    list.head = node;
    return true;
}

// Unlinks and frees the node; the record is the caller's to free.
template <class Record> void EventDispatcher::Unlink(List<Record>& list, Node<Record>* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        list.head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list.tail = node->prev;
    GameFreeObject(node);
}

// Frees the nodes only and leaves the list empty; the records must have been freed by then.
template <class Record> void EventDispatcher::FreeAll(List<Record>& list) {
    for (auto* n = list.head; n;) {
        auto* next = n->next;
        GameFreeObject(n);
        n = next;
    }
    list.head = list.tail = nullptr;
}

void EventDispatcher::FreeReceiver(ReceiverRecord* receiver) {
    for (auto* n = receiver->handlers.head; n; n = n->next) FreeRecord(n->record);
    FreeAll(receiver->handlers);
    FreeRecord(receiver);
}

EventDispatcher::ReceiverRecord* EventDispatcher::FindReceiver(const ScreenObject* object) const {
    for (auto* n = m_receivers.head; n; n = n->next)
        if (n->record->object == object) return n->record;
    return nullptr;
}

// Keeps one record per receiver and one handler per message in it: registering the same message
// again replaces the method. Returns 0 for null arguments or a full heap.
int32_t EventDispatcher::AddHandler(ScreenObject* receiver, int32_t message, MessageMethod method) {
    // A null receiver could never be reached and would break every walk by id.
    if (!method || !receiver) return 0;
    ReceiverRecord* r = FindReceiver(receiver);
    if (!r) {
        if (!PushHead(m_receivers, MakeRecord(ReceiverRecord{receiver, {}}))) return 0;
        r = m_receivers.head->record;
    }
    for (auto* n = r->handlers.head; n; n = n->next) {
        if (n->record->message == message) {
            n->record->method = method;
            return 1;
        }
    }
    return PushHead(r->handlers, MakeRecord(HandlerRecord{message, method})) ? 1 : 0;
}

// The region keeps the rect pointer, not a copy: the box must outlive the region, and moving the
// box moves the region.
int32_t EventDispatcher::AddMouseRegion(ScreenObject* owner, const ScreenBox* rect, int32_t event,
                                        MouseMethod method, int32_t param) {
    if (!method || !owner || !rect) return 0;
    return PushHead(m_regions, MakeRecord(RegionRecord{rect, event, owner, method, param, 0})) ? 1 : 0;
}

// A second registration with the same owner, method and param is refused with 0; a different param
// makes a separate entry.
int32_t EventDispatcher::AddTickMethod(ScreenObject* owner, TickMethod method, int32_t param) {
    if (!method || !owner) return 0;
    for (auto* n = m_ticks.head; n; n = n->next) {
        const TickRecord* t = n->record;
        if (t->owner == owner && t->method == method && t->param == param) return 0;
    }
    return PushHead(m_ticks, MakeRecord(TickRecord{owner, method, nullptr, param})) ? 1 : 0;
}

// Duplicates are not checked here: a function added twice runs twice per tick and needs two
// removals.
int32_t EventDispatcher::AddTickFunction(TickFunction function, int32_t param) {
    if (!function) return 0;
    return PushHead(m_ticks, MakeRecord(TickRecord{nullptr, nullptr, function, param})) ? 1 : 0;
}

// Removes one entry, the newest with this function, and returns 0 when there is none.
int32_t EventDispatcher::RemoveTickFunction(TickFunction function) {
    for (auto* n = m_ticks.head; n; n = n->next) {
        if (n->record->function != function) continue;
        FreeRecord(n->record);
        Unlink(m_ticks, n);
        return 1;
    }
    return 0;
}

// Tells the present taker that it loses the keyboard, with key 0 and keyData -1 as the signal. The
// order of choice is the same as in RouteKey.
void EventDispatcher::NotifyKeyboardLoss() {
    if (m_focusOwner && m_focusMethod)
        (m_focusOwner->*m_focusMethod)(0, -1, m_keyboardParam);
    else if (m_keyboardFunction)
        m_keyboardFunction(0, -1, m_keyboardParam);
    else if (gUnclaimedKeyCatcher)
        gUnclaimedKeyCatcher(0, -1, m_keyboardParam);
}

// The notice goes out before the fields change, so the old taker is called with its own param. The
// keyboard function stays installed beneath the focus and gets keys again when the focus goes.
int32_t EventDispatcher::SetKeyboardFocus(ScreenObject* owner, KeyMethod method, int32_t param) {
    NotifyKeyboardLoss();
    m_focusOwner = owner;
    m_focusMethod = method;
    m_keyboardParam = param;
    return 1;
}

int32_t EventDispatcher::SetKeyboardFunction(KeyFunction function, int32_t param) {
    NotifyKeyboardLoss();
    m_keyboardFunction = function;
    m_keyboardParam = param;
    m_focusOwner = nullptr;
    m_focusMethod = nullptr;
    return 1;
}

// Sends no loss notice and leaves the focus and the param alone.
int32_t EventDispatcher::ClearKeyboardFunction(int32_t) {
    m_keyboardFunction = nullptr;
    return 0;
}

void EventDispatcher::RemoveOwner(ScreenObject* owner, int32_t notify) {
    // Plain tick functions carry a null owner; they go only through RemoveTickFunction.
    if (!owner) return;
    for (auto* n = m_receivers.head; n; n = n->next) {
        if (n->record->object != owner) continue;
        FreeReceiver(n->record);
        Unlink(m_receivers, n);
        // AddHandler makes one record per object, so there is no second one to look for.
        break;
    }
    for (auto* n = m_regions.head; n;) {
        auto* next = n->next;
        if (n->record->owner == owner) {
            FreeRecord(n->record);
            Unlink(m_regions, n);
        }
        n = next;
    }
    for (auto* n = m_ticks.head; n;) {
        auto* next = n->next;
        if (n->record->owner == owner) {
            FreeRecord(n->record);
            Unlink(m_ticks, n);
        }
        n = next;
    }
    if (m_focusOwner == owner) {
        // The owner is still called here, so with notify set it must be a whole object, not one
        // already destroyed.
        if (notify) NotifyKeyboardLoss();
        m_focusOwner = nullptr;
        m_focusMethod = nullptr;
        m_keyboardParam = 0;
    }
}

// Only the newest receiver with this id is asked: if it lacks the message the result is 0, even
// when an older one with the same id has it. A handler that returns 0 looks the same to the
// caller.
int32_t EventDispatcher::Send(int32_t receiverId, int32_t message, int32_t param) {
    for (auto* n = m_receivers.head; n; n = n->next) {
        ReceiverRecord* r = n->record;
        if (r->object->m_id != receiverId) continue;
        for (auto* h = r->handlers.head; h; h = h->next) {
            if (h->record->message != message) continue;
            // The handler may take this dispatcher down: nothing here is touched after the call.
            ScreenObject* object = r->object;
            MessageMethod method = h->record->method;
            return (object->*method)(param);
        }
        return 0;
    }
    return 0;
}

void EventDispatcher::Broadcast(int32_t message, int32_t param) {
    for (auto* n = m_receivers.head; n;) {
        auto* next = n->next; // a receiver may remove itself
        ReceiverRecord* r = n->record;
        for (auto* h = r->handlers.head; h; h = h->next) {
            if (h->record->message != message) continue;
            (r->object->*h->record->method)(param);
            // A receiver that removed itself has freed this handler list, so the walk over it must
            // end here.
            break;
        }
        n = next;
    }
}

int32_t EventDispatcher::RouteMouse(uint32_t message, int32_t x, int32_t y, uint32_t keyState) {
    if (gKeyNavList) gKeyNavList->ClearCurrent();

    // First loop: at most one leave call per mouse message. Say a leave region spans x from 0 to
    // 100 and was marked inside at x = 50; a message at x = 100 clears the mark and calls it. The
    // mark changes before the call, since the method may remove the region, and the break keeps
    // the walk off a freed node.
    for (auto* n = m_regions.head; n; n = n->next) {
        RegionRecord* r = n->record;
        if (!r->inside || r->event != kMouseLeave || Contains(r->rect, x, y)) continue;
        r->inside = 0;
        (r->owner->*r->method)(x, y, keyState, r->param);
        break;
    }
    // Second loop: likewise at most one enter call, for a region that holds the point and was not
    // marked yet.
    for (auto* n = m_regions.head; n; n = n->next) {
        RegionRecord* r = n->record;
        if (r->inside || r->event != kMouseEnter || !Contains(r->rect, x, y)) continue;
        r->inside = 1;
        (r->owner->*r->method)(x, y, keyState, r->param);
        break;
    }
    // Third loop: refreshes the inside marks and calls the newest region whose event equals the
    // message. The walk ends there, so older regions keep their marks until a later message.
    for (auto* n = m_regions.head; n; n = n->next) {
        RegionRecord* r = n->record;
        if (!Contains(r->rect, x, y)) {
            r->inside = 0;
            continue;
        }
        r->inside = 1;
        if (static_cast<uint32_t>(r->event) == message) {
            // As in Send: the method may end this dispatcher, so return straight after it.
            ScreenObject* owner = r->owner;
            MouseMethod method = r->method;
            (owner->*method)(x, y, keyState, r->param);
            return 1;
        }
    }
    return 0;
}

// Returns 1 only when a focus method took the key; the keyboard function and the catcher both give
// 0.
int32_t EventDispatcher::RouteKey(int32_t key, int32_t keyData) {
    m_noKeyboardHandler = 0;
    if (m_focusOwner && m_focusMethod) {
        (m_focusOwner->*m_focusMethod)(key, keyData, m_keyboardParam);
        return 1;
    }
    if (m_keyboardFunction) {
        m_keyboardFunction(key, keyData, m_keyboardParam);
        return 0;
    }
    m_noKeyboardHandler = 1;
    if (gUnclaimedKeyCatcher) gUnclaimedKeyCatcher(key, keyData, m_keyboardParam);
    return 0;
}

void EventDispatcher::Tick() {
    for (auto* n = m_ticks.head; n;) {
        auto* next = n->next; // the entry may remove itself, never its successor
        TickRecord* t = n->record;
        // A null owner marks a plain function entry, as AddTickFunction stores it.
        if (t->owner)
            (t->owner->*t->method)(t->param);
        else
            t->function(nullptr, kTickMessage, t->param);
        n = next;
    }
}
