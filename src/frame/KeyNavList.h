#pragma once
#include "frame/GameHeap.h"

class Control;

// Key codes the front end hands to HandleKey for the keys that have no keyboard focus.
enum KeyNavCode : int {
    kKeyNavDown = 50,
    kKeyNavUp = 51,
    kKeyNavEnter = 52,
};

// The list through which the keyboard moves between the activated buttons of the current menu,
// in the order they were activated. Up and Down wrap; Enter presses and releases the current one.
class KeyNavList {
public:
    ~KeyNavList();

    void Add(Control* control);
    // Drops the first node holding the control; nothing when it is not in the list.
    void Remove(Control* control);
    // Takes the keyboard highlight off the current control, if there is one.
    void ClearCurrent();
    void HandleKey(int code);

    Control* Current() const { return m_current ? m_current->control : nullptr; }
    int Count() const;

    GAME_HEAP_OPERATORS

private:
    struct Node {
        Control* control;
        Node* next;
        Node* previous;
    };
    void MoveTo(Node* node);

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    Node* m_current = nullptr;
};

// The current menu's list, or null.
extern KeyNavList* gKeyNavList;

// Made once by the shell loop at its start, and destroyed at its end.
void CreateKeyNavList();
void DestroyKeyNavList();
