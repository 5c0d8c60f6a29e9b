#include <cstdlib>
#include <cstring>

#include "mission/ScriptParserImpl.h"
#include "mission/ScriptServices.h"
#include "render/WorldSize.h"
#include "world/ObjectKinds.h"

namespace {

// Degrees to angle units (2048 a turn).
constexpr double kAngleUnitsPerDegree = 5.688889;

const char* const kActionKeywords[] = {
    "IF",
    "FOR",
    "CREATE_UNIT",
    "CREATE_FALLING_PU",
    "CREATE_FIXED_PU",
    "DESTROY_UNIT",
    "REMOVE_UNIT",
    "GET_LOCATION",
    "REFRESH_WEAPONS",
    "PLAY_MESSAGE",
    "SHOW_BILLBOARD",
    "PLAY_SOUND",
    "CHANGE_VBL",
    "CHANGE_LOC_VBL",
    "SET_MOVEMENT_PATH",
    "SET_TELEPORTER",
    "SET_TPORT_OWNER",
    "SET_GATE",
    "IMP_GRAB_CITADEL",
    "SET_NAV_POINT",
    "UPDATE_NP",
    "SET_USE_DEFAULT_VICTORY",
    "COUNT_OBJECTS",
    "CURRENT_WEAPON",
    "GOTO_OVERHEAD",
    "GOTO_CITADEL",
    "GOTO_PTRI",
    "END_MISSION",
    "KILLER_SAT",
};

struct KindWord {
    const char* word;
    uint8_t kind;
};

const KindWord kObjectKinds[] = {
    {"CONVOY_TRUCK", kKindConvoyTruck},
    {"AI_TANK", kKindAITank},
    {"AAV", kKindAav},
    {"SOLDIER", kKindSoldier},
    {"TURRET", kKindTurret},
    {"LIGHT_TURRET", kKindLightTurret},
    {"HEAVY_TURRET", kKindHeavyTurret},
    {"SAMS", kKindSamSite},
    {"BOMBER", kKindBomber},
    {"SLDR_GNRTR_BLDG", kKindSoldierGenerator},
    {"AITANK_GNRTR_BLDG", kKindTankGenerator},
    {"AAV_GNRTR_BLDG", kKindAavGenerator},
    {"BOMBER_GNRTR_BLDG", kKindBomberGenerator},
    {"SLDR_UPGRADE_BLDG", kKindInfantryUpgrade},
    {"TANK_UPGRADE_BLDG", kKindTankUpgrade},
    {"AAV_UPGRADE_BLDG", kKindAavUpgrade},
    {"BOMBER_UPGRADE_BLDG", kKindBomberUpgrade},
    {"INFANTRY_BOOSTER", kKindInfantryBooster},
    {"TANK_BOOSTER", kKindTankBooster},
    {"AAV_BOOSTER", kKindAavBooster},
    {"BOMBER_BOOSTER", kKindBomberBooster},
    {"CITADEL_TURRET", kKindCitadelTurret},
    {"ENERGY_BLDG", kKindEnergyBuilding},
    {"KSAT_DISH", kKindKsatDish},
    {"NP_BLDG_GENERATOR", kKindSceneryBuilding},
    {"NP_BLDG_NEEDLE", kKindSceneryBuilding + 1},
    {"NP_BLDG_TECHCENTER", kKindSceneryBuilding + 2},
    {"NP_BLDG_POWERPLANT", kKindSceneryBuilding + 3},
};

// Seconds to ticks of 32 ms, as the level file counts them.
int32_t SecondsToScriptTicks(int32_t seconds) {
    const int64_t ticks = (static_cast<int64_t>(seconds) * 1000) >> 5;
    return ticks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ticks);
}

} // namespace

bool IsActionKeyword(const char* word) {
    for (const char* keyword : kActionKeywords)
        if (std::strcmp(word, keyword) == 0) return true;
    return false;
}

std::unique_ptr<ScriptAction> ScriptParser::ParseAction() {
    DepthGuard guard(*this);
    std::unique_ptr<ScriptAction> action;
    char name[kScriptNameSize] = {};
    if (m_reader.Is("IF")) return ParseIf();
    if (m_reader.Is("FOR")) return ParseFor();
    if (m_reader.Is("CREATE_UNIT")) {
        m_reader.Next();
        Name(name);
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        const uint8_t kind = ObjectKind();
        m_reader.Next();
        const ScriptPoint point = Location();
        m_reader.Next();
        Expect("YAW", "In create unit action, expected keyword \"YAW\", found \"%s\".\n");
        m_reader.Next();
        Expect("(",
               "In create unit action, in yaw clause, expected '(' after keyword \"YAW\", found \"%s\".\n");
        m_reader.Next();
        const int32_t heading = static_cast<int32_t>(Float() * kAngleUnitsPerDegree);
        m_reader.Next();
        Expect(")", "In create unit action, in yaw clause, expected ')' after float value, found \"%s\".\n");
        char leader[kScriptNameSize], follower[kScriptNameSize];
        m_reader.Next();
        Name(leader);
        m_reader.Next();
        Name(follower);
        RegisterScriptName(name, nullptr);
        RegisterScriptName(leader, nullptr);
        RegisterScriptName(follower, nullptr);
        action = std::make_unique<CreateUnitAction>(slot.slot, slot.variable, point, kind, heading, name,
                                                    leader, follower);
    } else if (m_reader.Is("CREATE_FALLING_PU") || m_reader.Is("CREATE_FIXED_PU")) {
        const bool fixed = m_reader.Is("CREATE_FIXED_PU");
        m_reader.Next();
        Name(name);
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        ScriptPoint point;
        float minRadius = 0.0f, maxRadius = 0.0f;
        if (fixed) {
            point = Location();
        } else {
            minRadius = Float() * kCellSize;
            m_reader.Next();
            maxRadius = Float() * kCellSize;
            if (!(maxRadius > minRadius))
                m_reader.Fail("In create falling pu action, min radius needs to be less than max radius (at "
                              "\"%s\").\n");
        }
        m_reader.Next();
        const int32_t type = PowerUpType();
        m_reader.Next();
        const ScriptValue amount = Value();
        RegisterScriptName(name, nullptr);
        if (fixed) {
            action = std::make_unique<CreatePuAction>(slot.slot, slot.variable, name, point, type, amount);
        } else {
            action = std::make_unique<CreatePuAction>(slot.slot, slot.variable, name, minRadius, maxRadius,
                                                      type, amount);
        }
    } else if (m_reader.Is("DESTROY_UNIT") || m_reader.Is("REMOVE_UNIT")) {
        const bool destroy = m_reader.Is("DESTROY_UNIT");
        m_reader.Next();
        RegisteredName(name);
        if (destroy) {
            action = std::make_unique<DestroyUnitAction>(name);
        } else {
            action = std::make_unique<RemoveUnitAction>(name);
        }
    } else if (m_reader.Is("GET_LOCATION")) {
        m_reader.Next();
        SlotOperand slot;
        const bool htank = m_reader.Is("HTANK");
        if (htank) {
            m_reader.Next();
            slot = Slot();
        } else {
            RegisteredName(name);
        }
        m_reader.Next();
        const int32_t target = LocVariable();
        m_reader.Next();
        float distance = 0.0f;
        // An optional distance: only a word beginning with a digit; the token stays current otherwise.
        if (m_reader.StartsWithDigit()) {
            distance = Float() * kCellSize;
            m_reader.Next();
        }
        if (htank)
            return std::make_unique<GetLocationHtankAction>(slot.slot, slot.variable, target, distance);
        return std::make_unique<GetLocationAction>(name, target, distance);
    } else if (m_reader.Is("REFRESH_WEAPONS")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        action = std::make_unique<RefreshWeaponsAction>(slot.slot, slot.variable);
    } else if (m_reader.Is("PLAY_MESSAGE") || m_reader.Is("SHOW_BILLBOARD")) {
        const bool billboard = m_reader.Is("SHOW_BILLBOARD");
        m_reader.Next();
        // An optional slot: a token that is none is not consumed, and the rule speaks to the local side.
        SlotOperand slot;
        slot.variable = FindIntVariable(m_reader.Token());
        if (slot.variable < 0 && m_reader.StartsWithDigit()) {
            const int32_t value = static_cast<int32_t>(std::strtol(m_reader.Token(), nullptr, 10));
            if (value >= 0 && value <= 5) slot.slot = value;
        }
        if (slot.slot >= 0 || slot.variable >= 0) m_reader.Next();
        char text[kScriptMessageSize];
        Message(text, sizeof text);
        if (!billboard) {
            action = std::make_unique<PlayMessageAction>(slot.slot, slot.variable, text);
        } else {
            m_reader.Next();
            int32_t seconds = 4;
            if (m_reader.StartsWithDigitOrMinus()) {
                seconds = Integer();
                m_reader.Next();
            }
            return std::make_unique<ShowBillboardAction>(slot.slot, slot.variable, text, seconds);
        }
    } else if (m_reader.Is("PLAY_SOUND")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        action = std::make_unique<PlaySoundAction>(slot.slot, slot.variable, SoundRow());
    } else if (m_reader.Is("CHANGE_VBL")) {
        m_reader.Next();
        const ScriptValue target = ChangeableValue();
        m_reader.Next();
        const int32_t change = ChangeType();
        m_reader.Next();
        action = std::make_unique<ChangeVblAction>(target, Value(), change);
    } else if (m_reader.Is("CHANGE_LOC_VBL")) {
        m_reader.Next();
        const int32_t target = LocVariable();
        m_reader.Next();
        const int32_t change = ChangeType();
        if (change == kChangeMul || change == kChangeDiv)
            m_reader.Fail("In change loc vbl action, tried to change with \"%s\" - that is not supported\n");
        m_reader.Next();
        action = std::make_unique<ChangeLocVblAction>(target, Location(), change);
    } else if (m_reader.Is("SET_MOVEMENT_PATH")) {
        m_reader.Next();
        RegisteredName(name);
        m_reader.Next();
        char pathName[kScriptNameSize];
        Name(pathName);
        void* path = GetScriptServices().FindMovementPath(pathName);
        if (!path) m_reader.Fail("In set movement path action, path name \"%s\" is not a defined path.\n");
        action = std::make_unique<SetMovementPathAction>(name, path);
    } else if (m_reader.Is("SET_TELEPORTER")) {
        m_reader.Next();
        RegisteredName(name);
        m_reader.Next();
        action = std::make_unique<SetTeleporterAction>(
            name, Count("In set teleporter action, expected int constant, found \"%s\".\n"));
    } else if (m_reader.Is("SET_TPORT_OWNER")) {
        m_reader.Next();
        RegisteredName(name);
        m_reader.Next();
        // A start slot, or "-1" for the local side. A variable or any other word is refused: the
        // written form allows neither, and taking a misspelt word as "-1" would hide the fault.
        SlotOperand owner;
        if (!m_reader.Is("-1")) {
            if (!m_reader.StartsWithDigit())
                m_reader.Fail("In set tport owner action, expected -1 or slot number, found \"%s\".\n");
            owner.slot = Count();
            if (owner.slot > 5)
                m_reader.Fail("In set tport owner action, expected -1 or slot number, found \"%s\".\n");
        }
        action = std::make_unique<SetTportOwnerAction>(name, owner.slot, owner.variable);
    } else if (m_reader.Is("SET_GATE")) {
        m_reader.Next();
        Name(name);
        m_reader.Next();
        action = std::make_unique<SetGateAction>(name, Value());
    } else if (m_reader.Is("IMP_GRAB_CITADEL")) {
        m_reader.Next();
        const CitadelOperand citadel = Citadel();
        action = std::make_unique<ImpGrabCitadelAction>(citadel.number, citadel.variable);
    } else if (m_reader.Is("SET_NAV_POINT")) {
        m_reader.Next();
        const ScriptPoint point = Location();
        m_reader.Next();
        if (!m_reader.Is("ON") && !m_reader.Is("OFF"))
            m_reader.Fail("In set nav point action, expected keywords \"ON\" or \"OFF\", found \"%s\".\n");
        action = std::make_unique<SetNavPointAction>(point, m_reader.Is("ON") ? 1 : 0);
    } else if (m_reader.Is("UPDATE_NP")) {
        m_reader.Next();
        RegisteredName(name);
        m_reader.Next();
        action = std::make_unique<UpdateNpAction>(name, IntVariable());
    } else if (m_reader.Is("SET_USE_DEFAULT_VICTORY")) {
        m_reader.Next();
        action = std::make_unique<SetUseDefaultVictoryAction>(Count());
    } else if (m_reader.Is("COUNT_OBJECTS")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        const uint8_t kind = ObjectKind();
        m_reader.Next();
        action = std::make_unique<CountObjectsAction>(slot.slot, slot.variable, kind, IntVariable());
    } else if (m_reader.Is("CURRENT_WEAPON")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        if (!m_reader.Is("RIGHT") && !m_reader.Is("LEFT"))
            m_reader.Fail("In current weapon, expected either \"RIGHT\" or \"LEFT\", found \"%s\".\n");
        const int32_t right = m_reader.Is("RIGHT") ? 1 : 0;
        m_reader.Next();
        action = std::make_unique<CurrentWeaponAction>(slot.slot, slot.variable, right, IntVariable());
    } else if (m_reader.Is("GOTO_OVERHEAD") || m_reader.Is("GOTO_CITADEL") || m_reader.Is("GOTO_PTRI")) {
        const int32_t mode = m_reader.Is("GOTO_OVERHEAD")  ? kGotoOverhead
                             : m_reader.Is("GOTO_CITADEL") ? kGotoCitadel
                                                           : kGotoPowerTriangle;
        m_reader.Next();
        const SlotOperand slot = Slot();
        action = std::make_unique<GotoAction>(mode, slot.slot, slot.variable);
    } else if (m_reader.Is("END_MISSION")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        const int32_t win = Count("Expected int constant for the result, found \"%s\".\n");
        m_reader.Next();
        const int32_t delay =
            SecondsToScriptTicks(Count("Expected int constant for the delay, found \"%s\".\n"));
        m_reader.Next();
        char text[kScriptEndTextSize];
        Message(text, sizeof text);
        action = std::make_unique<EndMissionAction>(slot.slot, slot.variable, win, delay, text);
    } else if (m_reader.Is("KILLER_SAT")) {
        m_reader.Next();
        const SlotOperand slot = Slot();
        m_reader.Next();
        action = std::make_unique<KillerSatAction>(slot.slot, slot.variable, Location());
    } else {
        m_reader.Fail("Expected token indicating start of Action, found token \"%s\"\n");
    }
    m_reader.Next();
    return action;
}

uint8_t ScriptParser::ObjectKind() {
    for (const KindWord& entry : kObjectKinds)
        if (m_reader.Is(entry.word)) return entry.kind;
    m_reader.Fail("Unknown object type \"%s\"\n");
}

int32_t ScriptParser::PowerUpType() {
    static const char* const kWords[] = {
        "PU_LIVES",    "PU_HEALTH", "PU_MONEY", "PU_WEPN_BOOST", "PU_SPECIAL_WEAPON_BOOST",
        "PU_SOLDIERS", "PU_TANKS",  "PU_AAVS",  "PU_BOMBERS"};
    if (m_reader.Is("PU_RANDOM")) return kPowerUpRandom;
    for (int32_t i = 0; i < 9; ++i)
        if (m_reader.Is(kWords[i])) return i;
    m_reader.Fail("Expected a valid powerup type, found \"%s\".\n");
}

int32_t ScriptParser::ChangeType() {
    static const char* const kWords[] = {"ADD", "SUB", "MUL", "DIV", "SET"};
    for (int32_t i = 0; i < 5; ++i)
        if (m_reader.Is(kWords[i])) return i;
    m_reader.Fail("Unknown change type \"%s\"\n");
}
