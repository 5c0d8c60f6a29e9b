#pragma once
// The renderer's pictures and caches: the crater texture, the three overlay pictures that frame the
// view (their see-through magenta windows where the HUD and the overhead map draw and the 3D view
// shows), and the sample grid's depth cache made by the game's own builder.
#include <filesystem>

class PackWriter;

// "data\\pockmark.bmp", "data\\hud3dfx.bmp", "data\\cith3dfx.bmp" and "data\\ohm3dfx.bmp" into the pack.
bool AddRenderPictures(PackWriter& pack);
// The pictures read back from the written pack through the game's loaders, each overlay's windows
// magenta.
bool VerifyRenderPictures(const std::filesystem::path& out);
// "grids/depths/sahara.dph" under out, built from the terrain of the written grid file.
bool AddDepthCache(const std::filesystem::path& out);
// Reads the cache through the game's reader and checks it equals a build from the terrain.
bool VerifyDepthCache(const std::filesystem::path& out);
