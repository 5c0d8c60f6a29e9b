#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct PlatformConfig;

// Each backend's own part of StartPlatform and StopPlatform: it sets the layer's clock, window pump
// and other services to its own. A stop undoes its start and does nothing when that backend is not up.
bool StartHeadlessBackend(const PlatformConfig& config);
void StopHeadlessBackend();
bool StartSdlBackend(const PlatformConfig& config);
void StopSdlBackend();
bool AddHeadlessScript(const std::string& script);
// The window backend's scripted timeline; false for a bad one, or one it cannot play.
bool AddSdlScript(const std::string& script);
// Input recording: the window backend writes its input to a file; the headless one refuses, saying why.
bool RecordSdlInput(const std::string& path, uint32_t stepMs);
bool RecordHeadlessInput();

} // namespace plat
