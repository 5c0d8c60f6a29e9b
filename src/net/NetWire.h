#pragma once
#include <cstddef>
#include <cstdint>

class CommandNode;

// The in-game session's messages on the wire: little-endian numbers, the kind in the first byte.
constexpr uint8_t kMsgTick = 'A';     // sequence, then command records back to back
constexpr uint8_t kMsgResend = 'B';   // first and last missing sequence
constexpr uint8_t kMsgAck = 'C';      // last in-order sequence received from the addressee
constexpr uint8_t kMsgDeadGuy = 'D';  // side dropped, the host's last in-order sequence from it
constexpr uint8_t kMsgPause = 'E';    // a client asks the host to pause
constexpr uint8_t kMsgResume = 'F';   // a client asks the host to resume
constexpr uint8_t kMsgChat = 'G';     // 1 to 127 characters, no terminator
constexpr uint8_t kMsgChecksum = 'H'; // host side, tick, sum

constexpr int32_t kTickHeaderSize = 5;
constexpr int32_t kResendSize = 12;
constexpr int32_t kAckSize = 8;
constexpr int32_t kDeadGuySize = 12;
constexpr int32_t kChecksumSize = 16;
constexpr int32_t kMaxChatChars = 127;
constexpr int32_t kMaxChatSize = 1 + kMaxChatChars;

// Records that no command form covers: the pause, and the resume with the pause's length in ms.
constexpr uint8_t kRecordPause = 54;
constexpr uint8_t kRecordResume = 55;
constexpr int32_t kPauseRecordSize = 1;
constexpr int32_t kResumeRecordSize = 5;
// The largest record: form 11 with all eight values.
constexpr int32_t kMaxRecordSize = 26;

inline void PutInt32(uint8_t* at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline int32_t GetInt32(const uint8_t* at) {
    uint32_t v = 0;
    for (int32_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// The form of a command code's record (0 to 11), -1 for a code no command has.
int32_t GetTickCommandForm(int32_t code);
// The size of the record that starts at `record`, from its code (and for form 11 its mask), when
// `available` bytes are there; 0 when the record is unknown or cut short.
int32_t RecordSize(const uint8_t* record, int32_t available);
// Writes a command's record into `out` (room for kMaxRecordSize); its size, 0 for a code with no form.
int32_t EncodeCommandRecord(const CommandNode* command, uint8_t* out);
// A command node from the pools, filled from a whole record of a known form; the sender of forms 0
// to 6 is the side that sent the message. Null when no node could be had.
CommandNode* DecodeCommandRecord(const uint8_t* record, int32_t side);
