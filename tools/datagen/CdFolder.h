#pragma once
// The sample game CD: a folder whose "trackNN.wav" files are its audio tracks (track 1, with no
// file, is the data track), and the check that the game's CD reader takes it as a disc.
#include <filesystem>

bool WriteCdFolder(const std::filesystem::path& out);
bool VerifyCdFolder(const std::filesystem::path& out);
