#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Text read from a file, made fit for a message: a byte outside printable ASCII is written "\xNN",
// and text past `most` bytes (or `length`, or its end) is cut with "...". However damaged the file,
// its bytes reach the player's box as readable text, never raw.
constexpr size_t kPrintableTextBytes = 120;

inline std::string PrintableText(const char* text, size_t length = SIZE_MAX,
                                 size_t most = kPrintableTextBytes) {
    std::string out;
    if (!text) return out;
    size_t n = 0;
    for (; n < length && text[n]; ++n) {
        if (n == most) {
            out += "...";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[n]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

inline std::string PrintableText(const std::string& text, size_t most = kPrintableTextBytes) {
    return PrintableText(text.c_str(), text.size(), most);
}
