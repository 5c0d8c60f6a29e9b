#include "net/Lobby.h"

int32_t StartFromLobby() {
    return 0;
}
