#pragma once
// The sample of every row of the sound list as a short made-up sound, and the check that the game's
// WAVE reader takes each of them back from the pack.
#include <cstdint>
#include <vector>

class PackWriter;

// A mono 8-bit RIFF WAVE image of one row's sound.
std::vector<uint8_t> MakeRowWave(int32_t row);
void AddSounds(PackWriter& pack);
// With the written pack open: false (and a message) when a row's sample does not read back.
bool VerifySounds();
