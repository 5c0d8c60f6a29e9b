/*
 * Turns a file search into a sorted list whose entries pair an upper-cased caption with the
 * spelling on disk. Names pass from the search through one scratch block into the caller's list,
 * and a FileListItem then carries both forms so that ListedFileName can give back the spelling a
 * path needs.
 */
#include "frontend/ListedFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "frame/TextCopy.h"

namespace {

// Slot i starts at i * kLevelNameSlotBytes. Every listing overwrites the block, so results are
// copied out before returning.
char gFoundNames[kLevelListSlots * kLevelNameSlotBytes];

} // namespace

void ListFilesKeepingSpelling(const char* pattern, const char* extension, const char* const* markers,
                              int32_t markerCount, ListedFiles* out) {
    if (!out) return;
    std::memset(gFoundNames, 0, sizeof gFoundNames);
    out->count = FindLevelFiles(pattern, gFoundNames, extension, markers, markerCount);
    for (int32_t i = 0; i < out->count; ++i) {
        ListedFile& entry = out->entries[i];
        CopyTextInto(entry.file, kLevelNameSlotBytes, gFoundNames + i * kLevelNameSlotBytes);
        CopyTextInto(entry.shown, kLevelNameSlotBytes, entry.file);
        for (char* c = entry.shown; *c; ++c)
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    // Names that differ only in case share a caption, so the file's spelling breaks the tie:
    // "Save" comes before "save".
    std::stable_sort(out->entries, out->entries + out->count, [](const ListedFile& a, const ListedFile& b) {
        const int order = std::strcmp(a.shown, b.shown);
        return order != 0 ? order < 0 : std::strcmp(a.file, b.file) < 0;
    });
}

// The comparison is exact, so `shown` must already be upper-cased; "mysave" does not match the
// caption "MYSAVE".
bool ListsName(const ListedFiles& files, const char* shown) {
    for (int32_t i = 0; i < files.count; ++i)
        if (std::strcmp(files.entries[i].shown, shown) == 0) return true;
    return false;
}

FileListItem::FileListItem(const ListedFile& entry, int32_t font, int32_t scheme, int32_t width,
                           int32_t height, int32_t textX, int32_t textY, ButtonCallback click)
    : CaptionButton(kNoId, font, entry.shown, scheme, width, height, textX, textY, click, 0, nullptr, 0,
                    nullptr) {
    CopyTextInto(m_file, kLevelNameSlotBytes, entry.file);
}

// The cast of a null item gives null, which the second return passes on. A FileListItem's name
// points into the item and lasts only as long as it does.
const char* ListedFileName(const BitmapButton* item) {
    if (const auto* listed = dynamic_cast<const FileListItem*>(item)) return listed->m_file;
    return item ? GetButtonText(item) : nullptr;
}
