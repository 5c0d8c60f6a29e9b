/*
 * Keeps a linked list of controls and lets keys stand in for the mouse: moving the highlight sends
 * leave and enter calls, and Enter sends a press and a release. The list owns its nodes but not
 * the controls, so a control must be removed before it is destroyed.
 */
#include "frame/KeyNavList.h"

#include "frame/Control.h"
#include "frame/GameHeap.h"

KeyNavList* gKeyNavList = nullptr;

KeyNavList::~KeyNavList() {
    for (Node* n = m_first; n;) {
        Node* next = n->next;
        GameFree(n);
        n = next;
    }
}

int KeyNavList::Count() const {
    int count = 0;
    for (Node* n = m_first; n; n = n->next) ++count;
    return count;
}

void KeyNavList::Add(Control* control) {
    // The memory is raw, so all three fields are set by hand. If none is left, the control is
    // simply not added.
    auto* node = static_cast<Node*>(GameAlloc(sizeof(Node)));
    if (!node) return;
    node->control = control;
    node->next = nullptr;
    node->previous = m_last;
    if (m_last)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
}

void KeyNavList::Remove(Control* control) {
    Node* n = m_first;
    while (n && n->control != control) n = n->next;
    if (!n) return;
    // The highlight is dropped without calling the control.
    if (m_current == n) m_current = nullptr;
    if (n->previous)
        n->previous->next = n->next;
    else
        m_first = n->next;
    if (n->next)
        n->next->previous = n->previous;
    else
        m_last = n->previous;
    GameFree(n);
}

void KeyNavList::ClearCurrent() {
    if (!m_current) return;
    Control* control = m_current->control;
    // Cleared before the call, so a handler asking for Current already gets null.
    m_current = nullptr;
    control->OnMouseLeave(0, 0, 0, 0);
}

void KeyNavList::MoveTo(Node* node) {
    if (m_current) m_current->control->OnMouseLeave(0, 0, 0, 0);
    m_current = node;
    node->control->OnMouseEnter(0, 0, 0, 0);
}

void KeyNavList::HandleKey(int code) {
    if (!m_first) return;
    switch (code) {
    case kKeyNavDown:
        if (!m_current) {
            MoveTo(m_first);
        } else if (m_current->next) {
            MoveTo(m_current->next);
        } else if (m_first != m_last) {
            // A lone control does not wrap onto itself, which would send it a pointless leave and
            // enter.
            MoveTo(m_first);
        }
        return;
    case kKeyNavUp:
        if (!m_current) {
            // With nothing highlighted, Up starts at the first control too.
            MoveTo(m_first);
        } else if (m_current->previous) {
            MoveTo(m_current->previous);
        } else if (m_first != m_last) {
            MoveTo(m_last);
        }
        return;
    case kKeyNavEnter:
        if (m_current) {
            // Held in a local because the press may change m_current before the release is sent.
            Control* control = m_current->control;
            control->OnLButtonDown(0, 0, 0, 0);
            control->OnLButtonUp(0, 0, 0, 0);
        }
        return;
    default:
        return;
    }
}

void CreateKeyNavList() {
    if (!gKeyNavList) gKeyNavList = new KeyNavList;
}

void DestroyKeyNavList() {
    delete gKeyNavList;
    gKeyNavList = nullptr;
}
