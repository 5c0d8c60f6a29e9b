#pragma once
// The earlier build reads no pack: every entry of the written pack is also put loose under the game
// folder at the path the game asks for ("data\\bg.bmp" -> data/bg.bmp).
#include <filesystem>

// Copies each entry of out/halvoren.cln to its loose file. False (and a message) on a failure.
bool WriteLooseCopies(const std::filesystem::path& out);
// Each entry's loose file holds exactly the entry's bytes. False (and a message) when one does not.
bool VerifyLooseCopies(const std::filesystem::path& out);
