#pragma once
#include <cstdint>

// What the player's keys ask of the mission around the game: the pause and the pause menu, which
// the mission loop and the front end keep, and chat lines for the other players of a network game.
// The mission installs its own at start-up; until then nothing pauses and no line goes out.
class MissionPort {
public:
    virtual ~MissionPort() = default;
    virtual void Pause() {}
    virtual void Resume() {}
    virtual int32_t PauseMenuShown() { return 0; }
    virtual void ShowPauseMenu() {}
    virtual void ClosePauseMenu() {}
    // To every other player slot in use.
    virtual void SendChat(const char*) {}
};

// The port in use; null puts the defaults back.
MissionPort& MissionKeys();
void SetMissionPort(MissionPort* port);
