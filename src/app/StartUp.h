#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameCd.h"
#include "platform/window/Window.h"

constexpr size_t kProgramPathSize = 260;

extern char gProgramPath[kProgramPathSize]; // the program's own path, cut to fit
extern int32_t gShowIntro;
extern int32_t gTestScript;
// The seed of the game's own draws (the campaign's universe among them): the start's time unless a
// run fixes it (HALVOREN_SEED), so that a recorded road draws alike every time.
extern bool gStartSeedFixed;
extern uint32_t gStartSeed;

// A level file's name ends in ".lfl" in any case: the one rule for the suffix wherever a name is
// taken or completed.
bool EndsWithLfl(const char* name);

// The program's entry: prepares the process and runs the game. Returns the process exit code.
int32_t GameWinMain(int argc, char** argv);
// Reads the command line, binds the force-feedback stick and runs the shell. Returns 0 once the shell
// has run; a start it cannot make (the screenshot folder's path missing, a stick that never gives
// its position) returns that failure's own exit code, so that it is not taken for the quit.
int32_t GameMain(int argc, char** argv);

void InitGame();
void ShutdownGame();
void ReleaseGameTables();

// The window policy and the message filter that keep a running mission in the foreground. Both take
// and return what the system's hooks did: CbtHook returns 1 to refuse.
intptr_t CbtHook(int32_t code, uintptr_t wParam, intptr_t lParam);
intptr_t GetMessageHook(int32_t code, uintptr_t wParam, plat::Msg* message);
