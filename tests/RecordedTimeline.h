#pragma once
// The recorded timelines that lie beside the tests (a person's mission, its entries counted from the
// mission's start), and their shift to wherever a run gives them.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/ScriptTimeline.h"

// The timeline `name` beside `sourceFile` (the test's __FILE__); empty (and `why` said) when the file
// is missing or does not read as a timeline.
inline std::string RecordedTimeline(const char* sourceFile, const char* name, std::string* why) {
    // The compiler names the source file from the test programs' build folder, beside the programs' own.
    std::filesystem::path path = std::filesystem::path(sourceFile).parent_path() / name;
    const char* bin = std::getenv("HALVOREN_BIN");
    if (path.is_relative() && bin) path = std::filesystem::path(bin) / ".." / "tests" / path;
    std::ifstream in(path);
    if (!in) {
        *why = "cannot read " + path.string();
        return "";
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<plat::ScriptEntry> entries;
    if (!plat::ParseScript(text.str(), &entries) || entries.empty()) {
        *why = path.string() + " is not a timeline";
        return "";
    }
    return text.str();
}

// `timeline` with each entry moved `laterMs` later (earlier when negative): times counted from the
// mission's start fall where they belong when the timeline is given that long before it (or after).
// False when an entry would fall before the timeline's own start.
inline bool ShiftTimeline(const std::string& timeline, int64_t laterMs, std::string* out) {
    std::vector<plat::ScriptEntry> entries;
    if (!plat::ParseScript(timeline, &entries)) return false;
    out->clear();
    for (plat::ScriptEntry e : entries) {
        const int64_t ms = int64_t{e.ms} + laterMs;
        if (ms < 0 || ms > int64_t{UINT32_MAX}) return false;
        e.ms = static_cast<uint32_t>(ms);
        *out += (out->empty() ? "" : ",") + plat::FormatScriptEntry(e);
    }
    return true;
}
