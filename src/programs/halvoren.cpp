// The game program: picks the platform backend, then runs the game's start-up.
#include "app/ProgramMain.h"

int main(int argc, char** argv) {
    RunProgram(argc, argv);
}
