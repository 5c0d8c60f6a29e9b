#pragma once
// The music and wave files on disk: the MIDI song "MIDI\\rizedeve.mid" and the front end's two waves
// "media\\audio\\Background.wav" (long enough to stream) and "media\\audio\\Explosion.wav" (static).
#include <cstdint>
#include <filesystem>
#include <vector>

bool WriteMusicFiles(const std::filesystem::path& out);
// Converts the whole song through the game's MIDI reader and opens both waves through its wave reader.
bool VerifyMusicFiles(const std::filesystem::path& out);

// The song's bytes: format 1, four tracks (tempo, melody, bass, drums), running status, a tempo
// change and controller 7 on each playing channel.
std::vector<uint8_t> MakeSongBytes();
