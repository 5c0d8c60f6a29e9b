#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/display2d/Surface8.h"

// The program's own hidden screen: a picture with a long list of lines scrolling over it, kept in a
// small pack of its own among the game's files, and shown only where its gate allows.

// Starts the hidden screen when its gate allows it, then locks the program's own pages.
void StartHiddenScreen();

// 1: no screen; 0: the screen is allowed. The gate reads the program file's time, today's date and
// the registry.
int32_t HiddenScreenTest();
// The date part of the gate, field by field as the screen has always judged them.
bool HiddenDateTooEarly(const std::tm& fileTime, const std::tm& today);
// 1 once the gate allowed the screen at start-up.
extern int32_t gHiddenScreenAllowed;

// Reads one entry of a pack held in memory. Every count, length, size and offset is checked
// against the bytes there are; false (and nothing in `out`) on anything that does not fit.
bool ReadHiddenEntry(const uint8_t* pack, size_t size, const char* name, std::vector<uint8_t>& out);
// The 256 colours of a bitmap entry's colour table, red and blue exchanged into entries.
bool ReadHiddenPalette(const std::vector<uint8_t>& bitmap, plat::PaletteEntry (&palette)[256]);
// An 8-bit bitmap entry turned upright: width x height bytes, top row first.
bool ReadHiddenPicture(const std::vector<uint8_t>& bitmap, int32_t* width, int32_t* height,
                       std::vector<uint8_t>& pixels);

// The stored names, unscrambled.
std::string HiddenPackName();
std::string HiddenPaletteEntry();
std::string HiddenPictureEntry();
// The list: first text (or, when empty, second text) of each line.
size_t HiddenLineCount();
std::string HiddenLine(size_t index, bool* isFirstText);

// Shows the hidden screen on the main thread (the credits screen asks for it): the picture, the list
// scrolling up over it, until the list has passed or the player lets go of a held button. Reads the
// pack from `packPath` (the game folder's pack when null). 1 when it was shown, 0 when its pack
// or a surface could not be had; the game goes on either way: ending the program there, with the
// quit's own exit code and no word, would take the player's game away and report it as a quit.
int32_t RunHiddenScreen(const char* packPath);
// The pack the credits screen shows the hidden screen from: null for the game folder's own.
const char* HiddenScreenPack();
void SetHiddenScreenPack(const char* path);
