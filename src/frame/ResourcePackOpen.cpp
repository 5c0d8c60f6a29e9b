#include "frame/ResourcePack.h"

#if PYXEN_BUILD
// The earlier build ships no pack and reads none: its reads take the loose files (LooseFiles.cpp).
const char* ResourcePackFile() {
    return nullptr;
}

int32_t OpenResourcePackStream(FILE* file) {
    if (file) std::fclose(file);
    return 0;
}
#else
const char* ResourcePackFile() {
    return "halvoren.cln";
}

int32_t OpenResourcePackStream(FILE* file) {
    return ReadResourcePackDirectory(file);
}
#endif

void OpenResourcePack() {
    OpenResourcePackAt(ResourcePackFile());
}

// One road for both forms: find the entry, then read it whole.
void* ReadPackEntry(const char* path, uint32_t* sizeOut, void* buffer) {
    PackEntry* entry = FindPackEntry(path);
    if (!entry) return nullptr;
    void* data = UnpackPackEntry(entry, buffer);
    if (data && sizeOut) *sizeOut = entry->m_unpackedSize;
    return data;
}
