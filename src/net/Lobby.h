#pragma once
#include <cstdint>
#include <string>

#include "platform/net/SessionService.h"

// 1 when a lobby started the program and the connection was made, else 0, the player told why.
int32_t StartFromLobby();

// What the player is told of a lobby connection that was not made.
std::string LobbyFailureText(plat::ConnectFailure failure, const plat::LobbyConnection& connection);
