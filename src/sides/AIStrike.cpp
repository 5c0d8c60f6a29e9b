#include "sides/AI.h"

void CommanderAI::KsatChooseTarget() {
    EndTask(m_currentTask);
}
void CommanderAI::KsatStrikeTarget() {
    EndTask(m_currentTask);
}
void CommanderAI::StrikeAt(float, float) {}
