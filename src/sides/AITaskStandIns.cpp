#include "sides/AI.h"

// Stand-in: built with the strategist's tasks.
void CommanderAI::SquadChooseTarget() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::BuyCaptureEscort() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::RunCaptureSquad() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::DefendSurvey() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::AttackChooseTarget() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ChooseSecondAttackTarget() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::DefendCallIn() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::AttackSizeForce() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::RaidRun() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::RaidEnd() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ChooseTowerlessTarget() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::RepairUpgrades() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::AttackRun() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ExpandChooseTarget() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::RecaptureCitadel() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ReplaceTowerChoose() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ReplaceTowerSend() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ReplaceTowerFinish() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::SellSpentEnergy() {
    EndTask(m_currentTask);
}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ScorePlatformHealth() {}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ScoreOwnerProximity() {}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ScoreLode() {}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ScoreEffectiveness() {}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ScoreAttackHistory() {}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ScoreUpgradeUse(int32_t (*)[kThreatKinds]) {}
// Stand-in: built with the strategist's tasks.
void CommanderAI::ScorePlatformProximity() {}
// Stand-in: built with the strategist's tasks.
int32_t CommanderAI::RateSideThreats(int32_t (*)[kThreatKinds]) {
    return -1;
}
