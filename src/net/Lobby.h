#pragma once
#include <cstdint>

// 1 when a lobby started the program and the connection was made, else 0.
int32_t StartFromLobby();
