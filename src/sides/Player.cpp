#include "sides/Player.h"

#include "frame/GameHeap.h"

void* Player::operator new(std::size_t bytes) noexcept { return GameAlloc(static_cast<uint32_t>(bytes)); }
void Player::operator delete(void* p) { GameFree(p); }
