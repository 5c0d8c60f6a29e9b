#include "render/Art.h"

#include "frame/GameHeap.h"

Art::Art() : m_modelMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}} {}

void* Art::operator new(std::size_t bytes) noexcept {
    return GameAlloc(static_cast<uint32_t>(bytes));
}
void Art::operator delete(void* p) {
    GameFree(p);
}
