#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies text into a fixed buffer of `size` bytes: at most size - 1 characters, stopping at the
// text's end or after `length` characters, and always terminated. Returns the characters copied.
// Every copy of outside text into a fixed buffer goes through here, so none can run past its end.
inline size_t CopyTextInto(char* buffer, size_t size, const char* text, size_t length = SIZE_MAX) {
    if (!buffer || size == 0) return 0;
    size_t n = 0;
    if (text) {
        const size_t room = size - 1;
        n = strnlen(text, length < room ? length : room);
        std::memcpy(buffer, text, n);
    }
    buffer[n] = 0;
    return n;
}

// The same for an array, sized by the compiler.
template <size_t N> size_t CopyTextInto(char (&buffer)[N], const char* text, size_t length = SIZE_MAX) {
    return CopyTextInto(buffer, N, text, length);
}
