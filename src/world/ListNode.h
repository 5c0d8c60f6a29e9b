#pragma once

// Two links by which a world object sits in exactly one list at a time: a square of the world
// grid while it is in the world, or its prototype's free list while it is not.
class ListNode {
public:
    ListNode() = default;
    virtual ~ListNode() = default; // does not unlink
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    ListNode* m_next = nullptr;
    ListNode* m_prev = nullptr;
};
