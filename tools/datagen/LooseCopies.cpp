/*
 * Unpacks the written pack into plain files and compares those files with it again. Both public
 * functions pass EachEntry a check for one entry; it opens the pack, WalkPack builds each game
 * path, HostPath turns the path into a place under out, and EntryBytes supplies the pack's side.
 * The loose files must exist before VerifyLooseCopies can succeed.
 */
#include "LooseCopies.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace fs = std::filesystem;

namespace {

// Calls visit(game path) for every entry of the open pack's folders.
template <typename Visit> void WalkPack(const PackFolder* folder, const std::string& prefix, Visit&& visit) {
    for (; folder; folder = folder->m_next) {
        // Nothing is put between the names, so the backslashes HostPath splits at must come with
        // them.
        const std::string path = prefix + folder->m_name;
        for (const PackEntry* e = folder->m_entries; e; e = e->m_next) visit(path + e->m_name);
        WalkPack(folder->m_child, path, visit);
    }
}

fs::path HostPath(const fs::path& out, const std::string& gamePath) {
    fs::path host = out;
    size_t start = 0;
    // For data\bg.bmp the slash at 4 adds data and moves start to 5; the rest, bg.bmp, is added
    // after the loop.
    for (size_t slash = gamePath.find('\\'); slash != std::string::npos; slash = gamePath.find('\\', start)) {
        host /= gamePath.substr(start, slash - start);
        start = slash + 1;
    }
    return host / gamePath.substr(start);
}

// The entry's bytes as the game reads them; empty when it does not read.
std::vector<uint8_t> EntryBytes(const std::string& gamePath) {
    uint32_t size = 0;
    auto* data = static_cast<uint8_t*>(ReadPackEntry(gamePath.c_str(), &size, nullptr));
    if (!data) return {};
    std::vector<uint8_t> bytes(data, data + size);
    GameFree(data);
    return bytes;
}

// Runs check(game path) over every entry of out's pack; false when any check failed.
template <typename Check> bool EachEntry(const fs::path& out, Check&& check) {
    OpenResourcePackAt((out / "halvoren.cln").c_str());
    bool ok = gPackRoot != nullptr;
    // The check stands before ok, so one failure does not keep later entries from being handled
    // and reported.
    WalkPack(gPackRoot, "", [&](const std::string& path) { ok = check(path) && ok; });
    OpenResourcePackAt(nullptr);
    return ok;
}

} // namespace

bool WriteLooseCopies(const fs::path& out) {
    return EachEntry(out, [&](const std::string& path) {
        const std::vector<uint8_t> bytes = EntryBytes(path);
        const fs::path host = HostPath(out, path);
        std::error_code error;
        fs::create_directories(host.parent_path(), error);
        FILE* f = std::fopen(host.c_str(), "wb");
        bool ok = f && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Buffered bytes may reach the disk only on closing, so a failed close counts too.
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) std::fprintf(stderr, "datagen: could not write the loose copy of %s\n", path.c_str());
        return ok;
    });
}

bool VerifyLooseCopies(const fs::path& out) {
    return EachEntry(out, [&](const std::string& path) {
        std::ifstream in(HostPath(out, path), std::ios::binary);
        std::vector<uint8_t> loose;
        if (in) loose.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A missing file and an unreadable entry both give empty vectors, which would otherwise
        // compare equal.
        const bool ok = !loose.empty() && loose == EntryBytes(path);
        if (!ok) std::fprintf(stderr, "datagen: the loose copy of %s differs from the pack\n", path.c_str());
        return ok;
    });
}
