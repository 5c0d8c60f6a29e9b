// The game program: picks the platform backend, then runs the game's start-up.
#include "frame/ProgramMain.h"

int main(int argc, char** argv) {
    RunProgram(argc, argv);
}
