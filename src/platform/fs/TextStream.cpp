// The C runtime's text mode on top of a binary stream: CR LF reads as LF, a lone CR stays, and Ctrl-Z
// (0x1A) ends the file. Writes pass through unchanged. Positions are the raw byte positions.
#include <cstdio>
#include <cstring>

#include "platform/fs/GameFs.h"

namespace plat {

namespace {

struct TextCookie {
    FILE* raw;
    bool ended; // Ctrl-Z seen
};

ssize_t TextRead(void* cookie, char* buf, size_t size) {
    auto* t = static_cast<TextCookie*>(cookie);
    size_t n = 0;
    while (n < size && !t->ended) {
        int c = std::fgetc(t->raw);
        if (c == EOF) break;
        if (c == 0x1A) {
            t->ended = true;
            break;
        }
        if (c == '\r') {
            int next = std::fgetc(t->raw);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, t->raw);
            }
        }
        buf[n++] = static_cast<char>(c);
    }
    if (n == 0 && std::ferror(t->raw)) return -1;
    return static_cast<ssize_t>(n);
}

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
    auto* t = static_cast<TextCookie*>(cookie);
    size_t n = std::fwrite(buf, 1, size, t->raw);
    return n == 0 && size ? -1 : static_cast<ssize_t>(n);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
    auto* t = static_cast<TextCookie*>(cookie);
    if (fseeko(t->raw, *offset, whence) != 0) return -1;
    t->ended = false;
    *offset = ftello(t->raw);
    return 0;
}

int TextClose(void* cookie) {
    auto* t = static_cast<TextCookie*>(cookie);
    int r = std::fclose(t->raw);
    delete t;
    return r;
}

} // namespace

FILE* OpenTextStream(FILE* raw, const char* mode) {
    auto* cookie = new TextCookie{raw, false};
    cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
    FILE* f = fopencookie(cookie, mode, io);
    if (!f) {
        std::fclose(raw);
        delete cookie;
    }
    return f;
}

} // namespace plat
