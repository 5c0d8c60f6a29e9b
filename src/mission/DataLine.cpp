/*
 * Reads a text file line by line until one holds data, skipping blanks and comments.
 */
#include "mission/DataLine.h"

#include <cctype>

bool ReadDataLine(char* buffer, int32_t size, FILE* file, int32_t* counter) {
    if (!buffer || size < 2 || !file) return false;
    for (;;) {
        if (!std::fgets(buffer, size, file)) {
            // fgets leaves the buffer alone at the end of the file, so the last skipped line is
            // wiped here.
            buffer[0] = 0;
            return false;
        }
        if (counter) ++*counter;
        if (buffer[0] == '#') continue;
        const char* p = buffer;
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p || *p == '#') continue;
        return true;
    }
}
