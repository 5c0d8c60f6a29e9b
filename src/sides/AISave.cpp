#include "frame/SaveStream.h"
#include "sides/AI.h"

void CommanderAI::Save(SaveStream& stream) {
    AI::Save(stream);
    stream.WriteInt(static_cast<int32_t>(m_activeTasks));
}

int32_t CommanderAI::Load(SaveStream& stream) {
    if (!AI::Load(stream)) return 0;
    int32_t mask = 0;
    stream.ReadInt(mask);
    if (stream.m_failed) return 0;
    m_activeTasks = static_cast<uint32_t>(mask);
    return 1;
}

void CommanderAI::OnLoaded() {
    AI::OnLoaded();
}

int32_t CommanderAI::Checksum() {
    return static_cast<int32_t>(m_activeTasks);
}
