#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The campaign's files. "saves\\temp" is the working copy of the running campaign, written before
// every mission and read back after it; the player's named saves "saves\\<name>.sav" are copies of
// it. A named save whose first int is not 0 holds a mission in progress behind its campaign part
// (the int is that part's length).
//
// The file, little-endian: header (0), galaxy name, system count, fog offset, credits; per system
// its name, planet count, the planets, unlocked and picture; the saved system and planet; the four
// player set-up records. Texts are an int32 length and the characters. A planet: name, position,
// radial offset, angle (int16), orbit radius, texture slot, scale, spin period, has-level; with a
// level also its level file, description, won, reward, the spy report twice, and the probe's three.
// The earlier build's planets keep a probe report beside the spy report: its second report block
// holds that report's text (the block's numbers 0); the layout and the sizes stay as they are.
//
// Writes go to a scratch file beside the target, which takes its place only when whole. A reader
// that finds anything out of place refuses the whole file and changes nothing.

constexpr int32_t kCampaignMaxSystems = 7;
constexpr int32_t kCampaignMaxSystemEntries = 5; // a star and four planets
constexpr int32_t kSaveNameLimit = 64;           // characters of a save name that becomes a path
constexpr int32_t kCampaignPathBytes = 256;

// The campaign map's flags these files read and set.
extern int32_t gCampaignFileScreen; // the load and save screens show the campaign's saves
extern int32_t gCampaignReload;     // the map reloads "saves\\temp" on its next entry

// A name the player gives a save: not empty, no folder, wildcard, quote, colon or control character.
bool IsSafeSaveName(const char* name);

// The running campaign's file as bytes (header 0); empty without a campaign.
std::vector<uint8_t> EncodeCampaign();
// Reads a campaign file's bytes; on success gCampaign, the credits and the set-up records take its
// contents. 0 and nothing changed for a file that does not read whole.
int32_t DecodeCampaign(const uint8_t* bytes, size_t size);
// The same reading as a dry run: whether the bytes read whole as a campaign, nothing changed.
bool CampaignFileReads(const uint8_t* bytes, size_t size);

// "saves\\temp" with a non-zero flag, else "saves\\<name>.sav". 1 when written.
int32_t SaveCampaign(const char* name, int32_t toTemp);
// Reads "saves\\temp" into a new gCampaign. 0 when it cannot be opened or is refused (gCampaign
// stays as it was).
int32_t LoadCampaign();
// The first int of "saves\\<name>.sav", or 0 when it cannot be read.
int32_t ReadCampaignSaveHeader(const char* name);
// Copies "saves\\<name>.sav" over "saves\\temp"; 0 and temp untouched when the save cannot be read,
// does not read as a campaign (CampaignFileReads) or the copy cannot be written.
int32_t CopySaveToTemp(const char* name);
// Continues a named campaign save: closes the load screen, then its mission (state 17) or the
// campaign map (18). 0, with sound 146 and nothing changed, when it cannot be copied to temp (a
// damaged save among them); the load screen then stays open.
int32_t LoadCampaignGame(const char* name);
// A named save of the running campaign; 1 when written, and the save screen is closed.
int32_t SaveCampaignGame(const char* name);
