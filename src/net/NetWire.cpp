/*
 * Turns command nodes into the byte records of a tick message and back. A command's code selects
 * one of twelve forms through kCodeForms, and kForms gives that form's byte count and whether a
 * sender id leads its payload. Encoder, decoder and RecordSize share these tables, so a change to
 * either table alters the wire in both directions. RecordSize must accept the bytes before
 * DecodeCommandRecord reads them, since the decoder takes no length. The pause and resume records
 * have a size here but are not produced by the encoder.
 */
#include "net/NetWire.h"

#include <bit>
#include <cstring>

#include "world/CommandNode.h"

namespace {

// What follows the code and the tick in each form: payload bytes, whether a sender id leads them.
struct FormLayout {
    // Counts the sender's four bytes where there is one: form 8 is 5, the sender and one byte
    // more.
    int32_t payload; // bytes after the tick (the mask's shorts of form 11 come on top)
    bool sender;
};
constexpr FormLayout kForms[12] = {
    {0, false}, {1, false}, {4, false}, {2, false}, {2, false}, {8, false},
    {8, false}, {4, true},  {5, true},  {8, true},  {12, true}, {5, true},
};
constexpr int32_t kFormWithMask = 11;
constexpr int32_t kRecordHead = 5; // code and tick

struct CodeForm {
    int32_t first, last, form;
};
// The ranges run from 0 to 54 without a gap or overlap, so the first match is the only one.
constexpr CodeForm kCodeForms[] = {
    {0, 1, 11},  {2, 8, 7},   {9, 9, 8},   {10, 11, 7}, {12, 12, 8}, {13, 13, 10}, {14, 22, 7},
    {23, 23, 9}, {24, 24, 7}, {25, 25, 0}, {26, 26, 4}, {27, 27, 1}, {28, 29, 0},  {30, 31, 5},
    {32, 32, 6}, {33, 35, 0}, {36, 37, 3}, {38, 38, 0}, {39, 40, 3}, {41, 42, 4},  {43, 44, 5},
    {45, 45, 2}, {46, 46, 0}, {47, 47, 2}, {48, 49, 0}, {50, 50, 4}, {51, 52, 1},  {53, 54, 0},
};

// Class 0 has no bytes beyond the sender, class 1 a plain payload, class 2 the mask with its
// values; the decoder picks its pool by it.
int32_t SizeClassOfForm(int32_t form) {
    if (form == kFormWithMask) return 2;
    return (form == 0 || form == 7) ? 0 : 1;
}

} // namespace

int32_t GetTickCommandForm(int32_t code) {
    for (const CodeForm& entry : kCodeForms)
        if (code >= entry.first && code <= entry.last) return entry.form;
    return -1;
}

int32_t RecordSize(const uint8_t* record, int32_t available) {
    if (available < 1) return 0;
    // Code 54 also lies in the form table, as form 0, so testing it first is what keeps the pause
    // at 1 byte instead of 5.
    if (record[0] == kRecordPause) return kPauseRecordSize;
    if (record[0] == kRecordResume) return available >= kResumeRecordSize ? kResumeRecordSize : 0;
    const int32_t form = GetTickCommandForm(record[0]);
    if (form < 0) return 0;
    int32_t size = kRecordHead + kForms[form].payload;
    if (form == kFormWithMask) {
        if (available < size) return 0;
        // The mask is the last fixed byte, at index 9; mask 5 has two bits set, which makes the
        // record 10 + 4 = 14 bytes.
        size += 2 * std::popcount(static_cast<uint32_t>(record[size - 1]));
    }
    return size <= available ? size : 0;
}

int32_t EncodeCommandRecord(const CommandNode* command, uint8_t* out) {
    const int32_t form = GetTickCommandForm(command->m_code);
    if (form < 0 || command->m_code == kRecordPause) return 0;
    // The casts below rely on the node being of the form's class; a mismatch writes nothing.
    if (SizeClassOfForm(form) != command->m_sizeClass) return 0;
    out[0] = command->m_code;
    PutInt32(out + 1, command->m_tick);
    int32_t at = kRecordHead;
    int32_t payload = kForms[form].payload;
    if (kForms[form].sender) {
        PutInt32(out + at, command->m_sender);
        at += 4;
        payload -= 4;
    }
    if (form == kFormWithMask) {
        const auto* large = static_cast<const LargeCommandNode*>(command);
        out[at++] = large->m_mask;
        const int32_t count = large->ValueCount();
        for (int32_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(large->m_values[i]);
            out[at++] = static_cast<uint8_t>(v);
            out[at++] = static_cast<uint8_t>(v >> 8);
        }
        return at;
    }
    if (payload > 0) {
        std::memcpy(out + at, static_cast<const MediumCommandNode*>(command)->m_payload,
                    static_cast<size_t>(payload));
        at += payload;
    }
    return at;
}

CommandNode* DecodeCommandRecord(const uint8_t* record, int32_t side) {
    const int32_t form = GetTickCommandForm(record[0]);
    if (form < 0) return nullptr;
    auto* node = static_cast<CommandNode*>(CommandPoolOfClass(SizeClassOfForm(form)).GetTyped());
    if (!node) return nullptr;
    node->m_next = nullptr;
    node->m_code = record[0];
    node->m_tick = GetInt32(record + 1);
    node->m_sender = side;
    int32_t at = kRecordHead;
    int32_t payload = kForms[form].payload;
    if (kForms[form].sender) {
        node->m_sender = GetInt32(record + at);
        at += 4;
        payload -= 4;
    }
    if (form == kFormWithMask) {
        auto* large = static_cast<LargeCommandNode*>(node);
        large->m_mask = record[at++];
        const int32_t count = large->ValueCount();
        for (int32_t i = 0; i < count; ++i, at += 2)
            large->m_values[i] = static_cast<int16_t>(record[at] | (record[at + 1] << 8));
        return node;
    }
    if (payload > 0)
        std::memcpy(static_cast<MediumCommandNode*>(node)->m_payload, record + at,
                    static_cast<size_t>(payload));
    return node;
}
