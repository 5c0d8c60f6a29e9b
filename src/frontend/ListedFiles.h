#pragma once
#include <cstdint>

#include "frame/BitmapButton.h"
#include "mission/LevelFileLists.h"

// A folder's level or save files as the screens list them: upper-cased and sorted for the eye, each
// keeping the file's own spelling for the path (a case-sensitive file system would not find
// "MYSAVE" for "mysave.sav").
struct ListedFile {
    char shown[kLevelNameSlotBytes];
    char file[kLevelNameSlotBytes];
};
struct ListedFiles {
    ListedFile entries[kLevelListSlots];
    int32_t count = 0;
};
// pattern e.g. "saves\\*.sfl", extension ".sfl"; markers may be null.
void ListFilesKeepingSpelling(const char* pattern, const char* extension, const char* const* markers,
                              int32_t markerCount, ListedFiles* out);
bool ListsName(const ListedFiles& files, const char* shown);

// A list item that names a file: its caption is the shown name, and it keeps the file's own.
class FileListItem : public CaptionButton {
public:
    FileListItem(const ListedFile& entry, int32_t font, int32_t scheme, int32_t width, int32_t height,
                 int32_t textX, int32_t textY, ButtonCallback click);
    char m_file[kLevelNameSlotBytes] = {};
};
// The file name of an item that is a FileListItem, else its caption (or null).
const char* ListedFileName(const BitmapButton* item);
