#pragma once
#include <cstdint>
#include <cstdio>

// A mission in progress, saved: a file of its own (".sfl", the game state from byte 0) or behind the
// campaign's data (".sav": a raw little-endian offset at byte 0, the campaign's bytes, then the game
// state from that offset). The game state is a fixed sequence of save-stream values and the sides'
// and the script's own records; reading relies on the same level having been rebuilt first.
//
// Every reader checks what it reads: a count, name length, side record or tag that does not fit
// refuses the file (0), never reads past its end and never writes past a buffer. The values the game
// plays with (switches, rates, lodes, lives, counts, settings) are taken as saved: any game the
// program saves loads and runs on as it was.

// The level name's buffer, terminator included.
constexpr int32_t kSavedLevelNameBytes = 64;

// Writes the game state to a scratch file beside the path and puts it in the path's place only when
// every byte was written, so a failed save leaves an older file whole. 1 when saved.
int32_t SaveGameState(const char* path, const char* levelName);
// The game state at the file's position; the file stays open. 1 when every value was written.
int32_t WriteGameState(std::FILE* file, const char* levelName);

// Writes "saves\\<name>.sav": the campaign's data from the campaign file "saves\\temp" (up to the
// offset its first int names, or all of it when that int is 0), then the game state at that offset.
// 1 when saved; 0 when temp cannot be read, names an offset outside itself, or a write fails (an
// older file of that name is then left whole).
int32_t SaveCampaignWithMission(const char* name, const char* levelName);

// Opens a saved game for reading at its game state: a path with ".sav" in it is read from the offset
// its header names. Null when the file cannot be opened or the offset is not inside the file (at its
// very end no state can follow).
std::FILE* OpenSavedGame(const char* path);

// The level name (items 1 and 2). A length of 0, past the buffer, or a name whose terminator is not
// where its length says refuses it: 0, and the buffer holds an empty text.
int32_t ReadSavedLevelName(std::FILE* file, char* name, int32_t capacity);
// The ten switches and the three computer and local tech tables, straight into the live tables
// (levels through the sides' setters); then the local side's power-up pairs are cleared until its
// own record brings them back. A short or damaged read changes nothing.
int32_t ReadSavedLevelSettings(std::FILE* file);
// The citadels' lodes, the sides' records, the power distribution, the path finders, the movement
// path objects, the script's state and the overhead map, over the rebuilt mission.
int32_t ReadGameState(std::FILE* file);
// The state's end: the tick. The shared random table is not in a saved game: a restored mission
// draws on from where its own start left the table. Bytes after the tick (an earlier save of this
// program wrote the table's position there) are not read.
struct SavedClock {
    int32_t tick = 0;
};

// The saved tick into the tick counter, with the mission's start time set so that the clock resumes
// one tick past the tick.
int32_t ReadSavedTick(std::FILE* file);
// The same in two steps, so that mission start can refuse a save whose end does not read before it
// opens the display: the tick alone (0 and nothing changed when it does not read or cannot be a
// tick), then the counter and the clock.
int32_t ReadSavedClock(std::FILE* file, SavedClock* clock);
void ResumeSavedClock(const SavedClock& clock);
