#pragma once
#include <cstdint>
#include <cstdio>

struct PackEntry {
    char* m_name; // last path component, lower case
    uint32_t m_unpackedSize;
    uint32_t m_packedSize; // 0: stored as it is
    uint32_t m_offset;     // of the entry's 12-byte block header
    PackEntry* m_next;
};

struct PackFolder {
    PackEntry* m_entries;
    char* m_name; // one component with its trailing backslash, lower case
    PackFolder* m_next;
    PackFolder* m_child;
};

extern FILE* gPackFile;
extern PackFolder* gPackRoot;
extern int32_t gPackStreamIdle;

// Entries larger than this are refused: no real entry comes near it, and a lying directory must
// not steer the heap.
constexpr uint32_t kPackEntryLimit = 64u << 20;

// A directory record: name length, name, unpacked size, packed size, offset. One without a name
// takes this many bytes, so the file's size bounds how many records it can hold.
constexpr uint32_t kPackRecordFixedBytes = 16;
// The longest name a record can give that the game asks for: every path it reads is shorter. A
// record with a longer name (or none) is passed over.
constexpr uint32_t kPackNameLimit = 259;

// The pack's name in the game folder; null for the build that reads no pack.
const char* ResourcePackFile();
// Without a pack (none in the folder, one whose directory does not read, or the build that reads
// none), every read below answers from the loose file of that path in the game folder.
void OpenResourcePack();
// Reads the directory of an already open pack; takes ownership of the stream. 1 when it was kept.
// The build that reads no pack closes the stream and answers 0.
int32_t OpenResourcePackStream(FILE* file);
// The directory reader behind it.
int32_t ReadResourcePackDirectory(FILE* file);
// Drops the open pack and opens the one at a path, the game's or a host path from '/' (none for null).
void OpenResourcePackAt(const char* path);
PackEntry* FindPackEntry(const char* path);
void* ReadPackEntry(const char* path, uint32_t* sizeOut, void* buffer);
void* UnpackPackEntry(PackEntry* entry, void* buffer);
// Expands a packed entry's run-length pairs (a count, then the byte it repeats) into `out`: a
// trailing odd byte is no pair, and nothing is written past `unpacked` bytes. Returns the bytes
// written, fewer than `unpacked` when the pairs stop short. Every reader of the pack's format
// expands through here.
uint32_t ExpandPackPairs(const uint8_t* pairs, uint32_t packed, uint8_t* out, uint32_t unpacked);
// A read-only stream bounded by the entry; closed with ClosePackEntryStream.
FILE* OpenPackEntryStream(const char* path, uint32_t* sizeOut);
void ClosePackEntryStream(FILE* file);
void FreeResourcePack();
