#pragma once
// The earlier build's places for the sample videos: its logo video in the game folder
// ("media/video/brastelanim.smk"), the intro and the training lessons in the CD's "videos" folder
// ("cinematic.smk", "train1.smk" ...). The same videos as the later build's, copied.
#include <filesystem>

bool WriteEarlyVideos(const std::filesystem::path& out);
// Each copy holds its video's bytes. False (and a message) when one does not.
bool VerifyEarlyVideos(const std::filesystem::path& out);
