#include "net/Lobby.h"

// Stand-in: built with the DirectPlay session layer.
int32_t StartFromLobby() {
    return 0;
}
