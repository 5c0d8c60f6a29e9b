#include "sides/HumanPlayer.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "frame/Display.h"
#include "objects/Upgrade.h"
#include "objects/WeaponSpec.h"
#include "sides/LocalScreenPort.h"
#include "sides/WraithPort.h"
#include "world/CommandNode.h"
#include "world/MissionLink.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

int32_t gUseRandomPowerUps = 0;

namespace {

constexpr int32_t kCameraCatchUpTicks = 218;
constexpr int32_t kIncomeInterval = 30;
constexpr int32_t kGroupLifetime = 640;
constexpr int32_t kSpecialWeaponPlaces = 13;
constexpr int32_t kPowerUpSpecialWeapon = 4;
constexpr int16_t kAnyDirection = 2048;
constexpr uint32_t kTargetableFlags = 0x40 | 0x80 | 0x100;

// The earlier build ends a side out of lives on that side's own machine alone; the others learn of it
// from its quit, carried out at one tick everywhere. Until then the ending's fields differ between
// machines, so its consistency sum leaves them out (they decide nothing the other machines simulate).
#if PYXEN_BUILD
constexpr bool kSumTheEnding = false;
#else
constexpr bool kSumTheEnding = true;
#endif

uint32_t Add(uint32_t sum, int32_t value) {
    return sum + static_cast<uint32_t>(value);
}

// A text cut to the buffer, always terminated.
void CopyBounded(char* to, int32_t size, const char* from) {
    std::strncpy(to, from ? from : "", static_cast<size_t>(size - 1));
    to[size - 1] = 0;
}

} // namespace

// Only a human player answers its record (Human()), and that record is one of its bases.
HumanPlayer* LocalHumanSide() {
    HumanSideState* human = gLocalPlayer ? gLocalPlayer->Human() : nullptr;
    return human ? static_cast<HumanPlayer*>(human) : nullptr;
}

HumanPlayer::HumanPlayer(int32_t side) : CitadelPlayer(side) {}

HumanPlayer::~HumanPlayer() {
    ReleaseQueues();
}

bool HumanPlayer::WraithAlive() const {
    return m_wraith && m_wraith->m_hitPoints > 0;
}

void HumanPlayer::HandleUniverseTick() {
    if (!WraithAlive())
        m_adviceCode = 0;
    else if ((gCurrentTick & 3) == 0)
        UpdateAutoCallIn();
    // The view goes back to the vehicle a while after a command pointed it elsewhere; the local
    // follow camera goes with it, which changes nothing shared.
    if (m_viewed != m_vehicle && m_viewTick + kCameraCatchUpTicks < gCurrentTick) {
        m_viewed = m_vehicle;
        if (this == gLocalPlayer) LocalScreen().FollowWithTargetCamera(m_vehicle);
        m_viewTick = gCurrentTick;
    }
    LocalScreen().UpdateSpeech();
    if (this == gLocalPlayer && m_quitTick == gCurrentTick && !m_quitQueued) {
        m_quitQueued = 1;
        QueueCommand(kCommandQuit);
    }
    if (gNetworkGame && m_heldHead) DeliverHeldCommands();
    if (gCurrentTick % kIncomeInterval == 0)
        for (Citadel* citadel : m_citadels) AddIncome(citadel->TowerIncome());
    RandomPowerUps();
    RunCommands();
    if (m_wraith) m_wraith->HandleUniverseTick();
    PruneGroup();
    Player::HandleUniverseTick();
    UpdateCitadels();
}

void HumanPlayer::RandomPowerUps() {
    if (!gUseRandomPowerUps || m_powerupNextTick >= gCurrentTick || !m_wraith || m_vehicle != m_wraith ||
        m_wraith->m_hitPoints <= 0)
        return;
    int32_t chosen = -1;
    if (m_powerupWeightTotal != 0) {
        const int32_t r = RandomScaled(m_powerupWeightTotal);
        int32_t sum = 0;
        for (int32_t type = 0; type < kPowerUpTypeCount; ++type) {
            sum += m_powerupWeights[type].m_weight;
            if (sum > r) {
                chosen = type;
                break;
            }
        }
#if !PYXEN_BUILD
        if (chosen == kPowerUpSpecialWeapon &&
            !Wraiths().WraithHasSpecialWeapon(*this, RandomScaled(kSpecialWeaponPlaces)))
            chosen = -1;
#endif
    }
    if (chosen >= 0) {
        const int32_t nearest = std::min(m_powerupRadius[0], m_powerupRadius[1]);
        const int32_t farthest = std::max(m_powerupRadius[0], m_powerupRadius[1]);
        if (!DropObject(1, kAnyDirection, nearest, farthest, chosen, m_powerupWeights[chosen].m_amount))
            return;
    }
#if PYXEN_BUILD
    else
        return;
#endif
    m_powerupNextTick =
        gCurrentTick + m_powerupInterval[0] + RandomScaled(m_powerupInterval[1] - m_powerupInterval[0]);
}

// An entry that goes moves the later ones up, so the one behind it is passed over this tick.
void HumanPlayer::PruneGroup() {
    for (int32_t i = 0; i < m_groupCount; ++i) {
        BasicObject* unit = m_groupUnits[i];
        if (unit && unit->m_id == m_groupIds[i] && m_groupTicks[i] - gCurrentTick != -kGroupLifetime)
            continue;
        for (int32_t j = i; j + 1 < m_groupCount; ++j) {
            m_groupUnits[j] = m_groupUnits[j + 1];
            m_groupIds[j] = m_groupIds[j + 1];
            m_groupTicks[j] = m_groupTicks[j + 1];
        }
        --m_groupCount;
    }
}

BasicObject* HumanPlayer::FindObject(int32_t id) {
    if (m_wraith && m_wraith->m_id == id) return m_wraith;
    if (BasicObject* found = FindInCitadels(id)) return found;
    return Player::FindObject(id);
}

BasicObject* HumanPlayer::FindVehicle(int32_t id) {
    if (m_wraith && m_wraith->m_id == id) return m_wraith;
    for (Citadel* citadel : m_citadels) {
        Upgrade* turret = citadel->m_slots[0];
        if (turret && turret->m_structure && turret->m_structure->m_id == id) return turret->m_structure;
    }
    return nullptr;
}

int32_t HumanPlayer::Checksum() {
    uint32_t sum = static_cast<uint32_t>(SumCitadels());
    sum = Add(sum, Player::Checksum());
    for (BasicObject* o : {m_wraith, m_vehicle, m_viewed})
        if (o) sum = Add(sum, o->Checksum());
    if (kSumTheEnding)
        for (int32_t v : {m_stats.m_succeeded, m_stats.m_aborted, m_quitTick}) sum = Add(sum, v);
    // The three options the machines agreed on when the players joined (the view distance, the smoke
    // and debris switches): a machine that holds others sums apart.
    for (int32_t option : {kOptionViewDistance, kOptionSmokePuffs, kOptionDebris})
        sum = Add(sum, GetGameOption(option));
    for (int32_t v : {m_lives, m_targetId, m_credits, m_groupCount, m_freeSoldiers, m_freeTanks, m_freeAavs,
                      m_freeBombers, m_liveSoldiers, m_liveTanks, m_liveAavs, m_seenEnemySoldiers,
                      m_seenEnemyTanks, m_seenEnemyAavs})
        sum = Add(sum, v);
    for (int32_t i = 0; i < kHumanLevelCount; ++i)
        sum += static_cast<uint32_t>(i) * static_cast<uint32_t>(m_levels[i]);
    return static_cast<int32_t>(sum);
}

void HumanPlayer::ThinkUnits() {
    m_liveSoldiers = m_liveTanks = m_liveAavs = 0;
    CitadelPlayer::ThinkUnits();
}

int32_t HumanPlayer::LeaveMission() {
    if (!m_present) m_netId = -1;
    Player::LeaveMission();
    return m_present;
}

void HumanPlayer::ReleaseQueues() {
    for (CommandNode** head : {&m_commandHead, &m_heldHead}) {
        while (*head) {
            CommandNode* next = static_cast<CommandNode*>((*head)->m_next);
            (*head)->m_next = nullptr;
            ReleaseCommandRecord(*head);
            *head = next;
        }
    }
    m_commandTail = m_heldTail = nullptr;
}

void HumanPlayer::ClearMission() {
    delete m_wraith;
    m_wraith = nullptr;
    ReleaseQueues();
    for (WeaponSpec*& spec : m_wraithSpecs) {
        if (spec) gWeaponSpecPool.Release(spec);
        spec = nullptr;
    }
    if (m_mineWeapon) gWeaponSpecPool.Release(m_mineWeapon);
    m_mineWeapon = nullptr;
    ClearTarget();
    for (int32_t i = 0; i < kGroupSize; ++i) {
        m_groupUnits[i] = nullptr;
        m_groupIds[i] = m_groupTicks[i] = 0;
    }
    m_groupCount = 0;
    m_vehicle = m_viewed = nullptr;
    m_rememberedCitadel = -1;
    Player::ClearMission();
    ForgetCitadels();
}

int32_t HumanPlayer::ResetLevels() {
    m_freeSoldiers = m_freeTanks = m_freeAavs = m_freeBombers = 0;
    for (int32_t& level : m_levels) level = 0;
    for (int32_t entry : {23, 28, 31}) m_levels[entry] = kLevelNotOwned;
    return -1;
}

void HumanPlayer::SetLevel(int32_t entry, int32_t level) {
    if (entry >= 0 && entry < kHumanLevelCount) m_levels[entry] = ClampToRange(level, HumanLevelRange(entry));
}

// Bounties are paid only while the Wraith flies.
void HumanPlayer::EarnBounty(int32_t amount) {
    if (WraithAlive()) CitadelPlayer::EarnBounty(amount);
}

void HumanPlayer::AddIncome(int32_t amount) {
    if (WraithAlive()) EarnCredits(amount);
}

void HumanPlayer::SetIdentity(int32_t netId, const char* name, const char* longName) {
    CopyBounded(m_name, kNameLength, name);
    CopyBounded(m_longName, kLongNameLength, longName);
    m_present = 1;
    m_netId = netId;
}

int32_t HumanPlayer::ClearIdentity() {
    m_netId = -1;
    m_longName[0] = 0;
    m_present = 0;
    m_setupFlag = 0;
    return 0;
}

// The id comes from a command, perhaps a peer's: it is looked up, never taken as an object.
void HumanPlayer::SetTargetById(int32_t id) {
    Player* side = SideOfId(id);
    BasicObject* object = side ? side->FindObject(id) : nullptr;
    if (object && (object->m_flags & kTargetableFlags)) {
        m_target = object;
        m_targetId = id;
    } else {
        ClearTarget();
    }
}

void HumanPlayer::ClearTarget() {
    m_target = nullptr;
    m_targetId = 0;
}
