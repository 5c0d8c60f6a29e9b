// A window on part of another stream, read with the ordinary C file reads. Its position lives here,
// not in the base stream: each read seeks the base, reads and seeks it back, so two users of one
// base (a window and a whole-entry read) never disturb each other's place.
#include <cstdio>

#include "platform/fs/GameFs.h"

namespace plat {

namespace {

struct RangeCookie {
    FILE* base;
    uint64_t start;
    uint64_t size;
    uint64_t at;
};

ssize_t RangeRead(void* cookie, char* buffer, size_t bytes) {
    auto* r = static_cast<RangeCookie*>(cookie);
    const uint64_t left = r->size - r->at;
    if (bytes > left) bytes = static_cast<size_t>(left);
    if (bytes == 0) return 0;
    const off64_t keep = ftello(r->base);
    if (keep < 0 || fseeko(r->base, static_cast<off64_t>(r->start + r->at), SEEK_SET) != 0) return -1;
    const size_t got = std::fread(buffer, 1, bytes, r->base);
    const bool failed = got == 0 && std::ferror(r->base);
    std::clearerr(r->base);
    fseeko(r->base, keep, SEEK_SET);
    if (failed) return -1;
    r->at += got;
    return static_cast<ssize_t>(got);
}

int RangeSeek(void* cookie, off64_t* offset, int whence) {
    auto* r = static_cast<RangeCookie*>(cookie);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<int64_t>(r->at)
                                              : static_cast<int64_t>(r->size);
    const int64_t target = base + *offset;
    if (target < 0 || static_cast<uint64_t>(target) > r->size) return -1;
    r->at = static_cast<uint64_t>(target);
    *offset = target;
    return 0;
}

int RangeClose(void* cookie) {
    delete static_cast<RangeCookie*>(cookie);
    return 0;
}

} // namespace

FILE* OpenRangeStream(FILE* base, uint64_t start, uint64_t size) {
    if (!base || start > INT64_MAX || size > INT64_MAX - start) return nullptr;
    auto* cookie = new RangeCookie{base, start, size, 0};
    cookie_io_functions_t io{RangeRead, nullptr, RangeSeek, RangeClose};
    FILE* f = fopencookie(cookie, "rb", io);
    if (!f) delete cookie;
    return f;
}

} // namespace plat
