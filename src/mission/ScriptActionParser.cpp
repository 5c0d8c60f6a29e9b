/*
 * Turns the words of a mission script's actions into action objects. ParseAction looks the current
 * word up in the keyword table, calls the member function its row names and hands back the object
 * built there. The readers below start with m_reader still on the keyword and step it one word at
 * a time, so the order of their Next calls is the grammar of the action. Each row records where
 * its reader stops, which lets ParseAction leave the token on the first word after the action. A
 * word that does not fit goes to m_reader.Fail, and the code relies on that call not returning.
 */
#include <cstring>

#include "mission/ScriptParserImpl.h"
#include "mission/ScriptServices.h"
#include "render/WorldSize.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

// Degrees to angle units (2048 a turn).
constexpr double kAngleUnitsPerDegree = 5.688889;

// A billboard stays up this long when its rule names no time.
constexpr int32_t kDefaultBillboardSeconds = 4;

// The earlier build's names for checks that several actions share.
constexpr const char* kIntConstantCheck = "In set teleporter action, expected int constant, found \"%s\".";
// Shared with END_MISSION, whose text is read by the same Message call, so a missing brace there
// is reported in these words too.
constexpr const char* kPlayMessageBrace =
    "In play message action, expected '{' to inidcate start of message, found \"%s\".";
// Used by CREATE_FIXED_PU as well as by CREATE_FALLING_PU.
constexpr const char* kFallingPuNameCheck =
    "In create falling pu action, name \"%s\" needs to be less than 32 characters.";
// Used by REMOVE_UNIT as well as by DESTROY_UNIT.
constexpr const char* kDestroyUnitNameCheck =
    "In destroy unit action, in unit name clause, name \"%s\" should be less than 32 characters.";
constexpr const char* kBillboardBrace =
    "In show billboard action, expected '{' to inidcate start of message, found \"%s\".";

// Pairs a script word with the object kind it stands for; ObjectKind searches the pairs for
// CREATE_UNIT and COUNT_OBJECTS.
struct KindWord {
    const char* word;
    uint8_t kind;
};

// The four NP_BLDG rows must stay within kKindSceneryBuilding to kKindSceneryBuilding + 3, because
// ObjectKind recognises native buildings by that range and not by their words. A fifth building
// would need the range widened as well as a row here.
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

} // namespace

// Every action a script may hold; any other word ends a list of actions.
const ScriptParser::ActionRow ScriptParser::kActionRows[] = {
    {"IF", &ScriptParser::ParseIf, kPastAction},
    {"FOR", &ScriptParser::ParseFor, kPastAction},
    {"CREATE_UNIT", &ScriptParser::ParseCreateUnit, kOnLastOperand},
    {"CREATE_FALLING_PU", &ScriptParser::ParseCreateFallingPu, kOnLastOperand},
    {"CREATE_FIXED_PU", &ScriptParser::ParseCreateFixedPu, kOnLastOperand},
    {"DESTROY_UNIT", &ScriptParser::ParseDestroyUnit, kOnLastOperand},
    {"REMOVE_UNIT", &ScriptParser::ParseRemoveUnit, kOnLastOperand},
    {"GET_LOCATION", &ScriptParser::ParseGetLocation, kPastAction},
    {"REFRESH_WEAPONS", &ScriptParser::ParseRefreshWeapons, kOnLastOperand},
    {"PLAY_MESSAGE", &ScriptParser::ParsePlayMessage, kOnLastOperand},
    {"SHOW_BILLBOARD", &ScriptParser::ParseShowBillboard, kPastAction},
    {"PLAY_SOUND", &ScriptParser::ParsePlaySound, kOnLastOperand},
    {"CHANGE_VBL", &ScriptParser::ParseChangeVbl, kOnLastOperand},
    {"CHANGE_LOC_VBL", &ScriptParser::ParseChangeLocVbl, kOnLastOperand},
    {"SET_MOVEMENT_PATH", &ScriptParser::ParseSetMovementPath, kOnLastOperand},
    {"SET_TELEPORTER", &ScriptParser::ParseSetTeleporter, kOnLastOperand},
    {"SET_TPORT_OWNER", &ScriptParser::ParseSetTportOwner, kOnLastOperand},
    {"SET_GATE", &ScriptParser::ParseSetGate, kOnLastOperand},
    {"IMP_GRAB_CITADEL", &ScriptParser::ParseImpGrabCitadel, kOnLastOperand},
    {"SET_NAV_POINT", &ScriptParser::ParseSetNavPoint, kOnLastOperand},
    {"UPDATE_NP", &ScriptParser::ParseUpdateNp, kOnLastOperand},
    {"SET_USE_DEFAULT_VICTORY", &ScriptParser::ParseSetUseDefaultVictory, kOnLastOperand},
    {"COUNT_OBJECTS", &ScriptParser::ParseCountObjects, kOnLastOperand},
    {"CURRENT_WEAPON", &ScriptParser::ParseCurrentWeapon, kOnLastOperand},
    {"GOTO_OVERHEAD", &ScriptParser::ParseGoto<kGotoOverhead>, kOnLastOperand},
    {"GOTO_CITADEL", &ScriptParser::ParseGoto<kGotoCitadel>, kOnLastOperand},
    {"GOTO_PTRI", &ScriptParser::ParseGoto<kGotoPowerTriangle>, kOnLastOperand},
    {"END_MISSION", &ScriptParser::ParseEndMission, kOnLastOperand},
    {"KILLER_SAT", &ScriptParser::ParseKillerSat, kOnLastOperand},
};

// Compares whole words with case, so "if" does not match "IF". The row returned lies in the static
// table and stays valid, and null means that the word starts no action.
const ScriptParser::ActionRow* ScriptParser::FindAction(const char* word) {
    for (const ActionRow& row : kActionRows)
        if (std::strcmp(word, row.keyword) == 0) return &row;
    return nullptr;
}

// Lets a caller test a word without moving the reader or failing the script, whereas ParseAction
// treats an unknown word as an error.
bool IsActionKeyword(const char* word) {
    return ScriptParser::FindAction(word) != nullptr;
}

// On entry the token is the action's keyword, and on return it is the first word after the action,
// whichever reader ran. A caller can therefore test that word at once to see whether another
// action follows.
std::unique_ptr<ScriptAction> ScriptParser::ParseAction() {
    // Lives until the return, so it is still held while the row's reader runs, including any
    // action that reader parses in turn.
    DepthGuard guard(*this);
    const ActionRow* row = FindAction(m_reader.Token());
    // The row is used on the next line without another check, so Fail must not come back. The
    // reader puts the current word into the %s of the text.
    if (!row) m_reader.Fail("Expected token indicating start of Action, found token \"%s\"\n");
    std::unique_ptr<ScriptAction> action = (this->*row->read)();
    // Readers with an optional last operand, such as GET_LOCATION, have to look at the word after
    // the action to know whether the operand is there, so they are already past the end. The
    // others stop on their last operand and need the one step below. A wrong end value in the
    // table would skip a word or leave an operand to be taken for the next action.
    if (row->end == kOnLastOperand) m_reader.Next();
    return action;
}

// CREATE_UNIT name slot kind location YAW ( degrees ) leader follower
std::unique_ptr<ScriptAction> ScriptParser::ParseCreateUnit() {
    char name[kScriptNameSize], leader[kScriptNameSize], follower[kScriptNameSize];
    m_reader.Next();
    Name(name, "In create unit action, unit name \"%s\" needs to be less than 32 characters.");
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    const uint8_t kind = ObjectKind();
    m_reader.Next();
    const ScriptPoint point = Location();
    m_reader.Next();
    // Expect only checks the current word; moving on is the separate Next that follows.
    Expect("YAW", "In create unit action, expected keyword \"YAW\", found \"%s\".\n");
    m_reader.Next();
    Expect("(", "In create unit action, in yaw clause, expected '(' after keyword \"YAW\", found \"%s\".\n");
    m_reader.Next();
    // The cast drops the fraction, and the factor is rounded slightly above 2048 / 360 so that the
    // common angles survive it: 90 degrees gives 512.00001 and so 512, where 5.688888 would give
    // 511. The result is not wrapped to one turn, so 360 gives 2048.
    const int32_t heading = static_cast<int32_t>(Float() * kAngleUnitsPerDegree);
    m_reader.Next();
    Expect(")", "In create unit action, in yaw clause, expected ')' after float value, found \"%s\".\n");
    m_reader.Next();
    Name(leader, "In create unit action, in leader clause, leader name \"%s\" should be less than 32 "
                 "characters.");
    m_reader.Next();
    Name(follower, "In create unit action, in follower clause, follower name \"%s\" should be less than 32 "
                   "characters.");
    // The three names are registered only after every operand has been read, so an action refused
    // partway registers none of them.
    RegisterScriptName(name, nullptr);
    RegisterScriptName(leader, nullptr);
    RegisterScriptName(follower, nullptr);
    return std::make_unique<CreateUnitAction>(slot.slot, slot.variable, point, kind, heading, name, leader,
                                              follower);
}

// CREATE_FALLING_PU name slot min-radius max-radius type amount
std::unique_ptr<ScriptAction> ScriptParser::ParseCreateFallingPu() {
    char name[kScriptNameSize];
    m_reader.Next();
    Name(name, kFallingPuNameCheck);
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    // The script gives both radii in cells; they are scaled by kCellSize before they are compared
    // and stored.
    const float minRadius = Float() * kCellSize;
    m_reader.Next();
    const float maxRadius = Float() * kCellSize;
    // Written as a negated "greater than" so that equal radii fail too, and so would a value that
    // is no number, which compares false either way. Radii of 3 and 3 are refused, 3 and 4 pass.
    if (!(maxRadius > minRadius))
        m_reader.Fail(
            "In create falling pu action, min radius needs to be less than max radius (at "
            "\"%s\").\n",
            "In create falling pu action, min radius ( first float ) needs to be less than max radius "
            "( second float ).");
    m_reader.Next();
    const int32_t type = PowerUpType();
    m_reader.Next();
    const ScriptValue amount = Value();
    RegisterScriptName(name, nullptr);
    // CREATE_FIXED_PU builds the same class; here the two radii take the place of its fixed point
    // and choose the other constructor.
    return std::make_unique<CreatePuAction>(slot.slot, slot.variable, name, minRadius, maxRadius, type,
                                            amount);
}

// CREATE_FIXED_PU name slot location type amount
std::unique_ptr<ScriptAction> ScriptParser::ParseCreateFixedPu() {
    char name[kScriptNameSize];
    m_reader.Next();
    Name(name, kFallingPuNameCheck);
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    const ScriptPoint point = Location();
    m_reader.Next();
    const int32_t type = PowerUpType();
    m_reader.Next();
    const ScriptValue amount = Value();
    RegisterScriptName(name, nullptr);
    return std::make_unique<CreatePuAction>(slot.slot, slot.variable, name, point, type, amount);
}

// DESTROY_UNIT name
std::unique_ptr<ScriptAction> ScriptParser::ParseDestroyUnit() {
    char name[kScriptNameSize];
    m_reader.Next();
    RegisteredName(name, kDestroyUnitNameCheck);
    return std::make_unique<DestroyUnitAction>(name);
}

// REMOVE_UNIT name
std::unique_ptr<ScriptAction> ScriptParser::ParseRemoveUnit() {
    char name[kScriptNameSize];
    m_reader.Next();
    RegisteredName(name, kDestroyUnitNameCheck);
    return std::make_unique<RemoveUnitAction>(name);
}

// GET_LOCATION name loc-variable [distance], or GET_LOCATION HTANK slot loc-variable [distance]
std::unique_ptr<ScriptAction> ScriptParser::ParseGetLocation() {
    // Filled only in the named form; the HTANK form identifies its object by slot and leaves this
    // empty.
    char name[kScriptNameSize] = {};
    m_reader.Next();
    SlotOperand slot;
    // Kept in a variable because the reader has moved on by the time the choice of action class is
    // made at the end.
    const bool htank = m_reader.Is("HTANK");
    if (htank) {
        m_reader.Next();
        slot = Slot();
    } else {
        RegisteredName(name, "In close conditon, object1 name \"%s\" should be less than 32 characters.");
    }
    m_reader.Next();
    const int32_t target = LocVariable();
    m_reader.Next();
    // Stays 0 when the script gives no distance.
    float distance = 0.0f;
    // The distance is there only as a word beginning with a digit.
    if (m_reader.StartsWithDigit()) {
        // In cells, like the power-up radii. A word such as "-2" does not begin with a digit, so
        // it is not taken here and is left as the word after the action.
        distance = Float() * kCellSize;
        // Steps only when a distance was taken. With or without one, the token is then past the
        // action, as the row's kPastAction promises.
        m_reader.Next();
    }
    if (htank) return std::make_unique<GetLocationHtankAction>(slot.slot, slot.variable, target, distance);
    return std::make_unique<GetLocationAction>(name, target, distance);
}

// REFRESH_WEAPONS slot
std::unique_ptr<ScriptAction> ScriptParser::ParseRefreshWeapons() {
    m_reader.Next();
    const SlotOperand slot = Slot();
    return std::make_unique<RefreshWeaponsAction>(slot.slot, slot.variable);
}

// PLAY_MESSAGE [slot] {text}; with no slot the rule speaks to the local side.
std::unique_ptr<ScriptAction> ScriptParser::ParsePlayMessage() {
    m_reader.Next();
    // No Next follows, unlike after Slot: OptionalSlot must leave the token on the opening brace
    // whether or not a slot was there, because Message starts from the current word.
    const SlotOperand slot = OptionalSlot();
    char text[kScriptMessageSize];
    Message(text, sizeof text, kPlayMessageBrace);
    return std::make_unique<PlayMessageAction>(slot.slot, slot.variable, text);
}

// SHOW_BILLBOARD [slot] {text} [seconds]
std::unique_ptr<ScriptAction> ScriptParser::ParseShowBillboard() {
    m_reader.Next();
    const SlotOperand slot = OptionalSlot();
    char text[kScriptMessageSize];
    Message(text, sizeof text, kBillboardBrace);
    // Message stops on the last word of the text, so this step is needed to see whether a time
    // follows. It also leaves the reader past the action when none does.
    m_reader.Next();
    int32_t seconds = kDefaultBillboardSeconds;
    // A leading minus counts as a number here, so "-1" is read as the time and not left for the
    // next action. The value stays in seconds, while END_MISSION converts its delay to ticks while
    // parsing.
    if (m_reader.StartsWithDigitOrMinus()) {
        seconds = Integer();
        m_reader.Next();
    }
    return std::make_unique<ShowBillboardAction>(slot.slot, slot.variable, text, seconds);
}

// PLAY_SOUND slot sound
std::unique_ptr<ScriptAction> ScriptParser::ParsePlaySound() {
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    return std::make_unique<PlaySoundAction>(slot.slot, slot.variable, SoundRow());
}

// CHANGE_VBL changeable-value change value
std::unique_ptr<ScriptAction> ScriptParser::ParseChangeVbl() {
    m_reader.Next();
    const ScriptValue target = ChangeableValue();
    m_reader.Next();
    // The script puts the change before the value but the constructor takes it after, so it is
    // read into a local first.
    const int32_t change = ChangeType();
    m_reader.Next();
    // Only one argument may read from the script in a call like this. C++ does not fix the order
    // in which arguments are evaluated, so two reads side by side could take their words in the
    // wrong order.
    return std::make_unique<ChangeVblAction>(target, Value(), change);
}

// CHANGE_LOC_VBL loc-variable change location; a point is added, taken away or set, never multiplied.
std::unique_ptr<ScriptAction> ScriptParser::ParseChangeLocVbl() {
    m_reader.Next();
    const int32_t target = LocVariable();
    m_reader.Next();
    // The check below comes before the next step so that the message can quote the change word
    // itself.
    const int32_t change = ChangeType();
    if (change == kChangeMul || change == kChangeDiv)
        m_reader.Fail("In change loc vbl action, tried to change with \"%s\" - that is not supported\n",
                      "In change loc vbl action, tried to change with mult or div - that is not supported");
    m_reader.Next();
    return std::make_unique<ChangeLocVblAction>(target, Location(), change);
}

// SET_MOVEMENT_PATH name path
std::unique_ptr<ScriptAction> ScriptParser::ParseSetMovementPath() {
    char name[kScriptNameSize], pathName[kScriptNameSize];
    m_reader.Next();
    RegisteredName(name,
                   "In set movement path action, in unit name clause, name \"%s\" should be less than 32 "
                   "characters.");
    m_reader.Next();
    Name(pathName, "In set movement path action, path name \"%s\" should be less than 32 characters.");
    // The path is looked up while the script is being parsed, and the action is given the pointer
    // and not the name. The movement paths must therefore be defined before the script is read,
    // and must stay in place while the action can still use them.
    void* path = GetScriptServices().FindMovementPath(pathName);
    if (!path)
        m_reader.Fail(
            "In set movement path action, path name \"%s\" is not a defined path.\n",
            "In set movement path action, path name \"%s\" is not a defined path in the slk file you're "
            "using.");
    return std::make_unique<SetMovementPathAction>(name, path);
}

// SET_TELEPORTER name active
std::unique_ptr<ScriptAction> ScriptParser::ParseSetTeleporter() {
    char name[kScriptNameSize];
    m_reader.Next();
    RegisteredName(name, "In set teleporter action, in unit name clause, name \"%s\" should be less than 32 "
                         "characters.");
    m_reader.Next();
    return std::make_unique<SetTeleporterAction>(
        name, Count("In set teleporter action, expected int constant, found \"%s\".\n"));
}

// SET_TPORT_OWNER name slot, or -1 for the local side. A variable or any other word is refused: the
// written form allows neither, and taking a misspelt word as "-1" would hide the fault.
std::unique_ptr<ScriptAction> ScriptParser::ParseSetTportOwner() {
    char name[kScriptNameSize];
    m_reader.Next();
    RegisteredName(name, "In set tport owner action, in unit name clause, name \"%s\" should be less than 32 "
                         "characters.");
    m_reader.Next();
    // The word "-1" leaves this at its default, which is how the action is told to use the local
    // side.
    SlotOperand owner;
    if (!m_reader.Is("-1")) {
        // Tested before Count is called, so that a variable's name or a misspelt word is refused
        // here with a message naming the two allowed forms.
        if (!m_reader.StartsWithDigit())
            m_reader.Fail("In set tport owner action, expected -1 or slot number, found \"%s\".\n");
        owner.slot = Count();
        // Only the upper limit needs a test, since a word that begins with a digit cannot be
        // negative: 0 to 5 pass and 6 is refused.
        if (owner.slot > 5)
            m_reader.Fail("In set tport owner action, expected -1 or slot number, found \"%s\".\n");
    }
    return std::make_unique<SetTportOwnerAction>(name, owner.slot, owner.variable);
}

// SET_GATE gate value
std::unique_ptr<ScriptAction> ScriptParser::ParseSetGate() {
    char name[kScriptNameSize];
    m_reader.Next();
    // Read with Name and not RegisteredName, which the unit actions use for their names.
    Name(name, "In set gate action, in unit name clause, name \"%s\" should be less than 32 characters.");
    m_reader.Next();
    return std::make_unique<SetGateAction>(name, Value());
}

// IMP_GRAB_CITADEL citadel
std::unique_ptr<ScriptAction> ScriptParser::ParseImpGrabCitadel() {
    m_reader.Next();
    // The operand holds a number and a variable, and both are passed on, so choosing between them
    // is left to the action.
    const CitadelOperand citadel = Citadel();
    return std::make_unique<ImpGrabCitadelAction>(citadel.number, citadel.variable);
}

// SET_NAV_POINT location ON|OFF
std::unique_ptr<ScriptAction> ScriptParser::ParseSetNavPoint() {
    m_reader.Next();
    const ScriptPoint point = Location();
    m_reader.Next();
    // Any word but these two must stop here, because the value built below takes everything that
    // is not ON as off.
    if (!m_reader.Is("ON") && !m_reader.Is("OFF"))
        m_reader.Fail("In set nav point action, expected keywords \"ON\" or \"OFF\", found \"%s\".\n",
                      "In set nav point condition, expected keywords \"ON\" or \"OFF\", found \"%s\".");
    return std::make_unique<SetNavPointAction>(point, m_reader.Is("ON") ? 1 : 0);
}

// UPDATE_NP name int-variable
std::unique_ptr<ScriptAction> ScriptParser::ParseUpdateNp() {
    char name[kScriptNameSize];
    m_reader.Next();
    RegisteredName(name, "In attach np action, object1 name \"%s\" should be less than 32 characters.");
    m_reader.Next();
    return std::make_unique<UpdateNpAction>(name, IntVariable());
}

// SET_USE_DEFAULT_VICTORY on
std::unique_ptr<ScriptAction> ScriptParser::ParseSetUseDefaultVictory() {
    m_reader.Next();
    return std::make_unique<SetUseDefaultVictoryAction>(Count(nullptr, kIntConstantCheck));
}

// COUNT_OBJECTS slot kind int-variable
std::unique_ptr<ScriptAction> ScriptParser::ParseCountObjects() {
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    const uint8_t kind = ObjectKind();
    m_reader.Next();
    return std::make_unique<CountObjectsAction>(slot.slot, slot.variable, kind, IntVariable());
}

// CURRENT_WEAPON slot RIGHT|LEFT int-variable
std::unique_ptr<ScriptAction> ScriptParser::ParseCurrentWeapon() {
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    if (!m_reader.Is("RIGHT") && !m_reader.Is("LEFT"))
        m_reader.Fail("In current weapon, expected either \"RIGHT\" or \"LEFT\", found \"%s\".\n",
                      "In current weapon, expected either \"RIGHT\" or \"LEFT\", found  \"%s\".");
    // Taken before the reader steps on, since the word can no longer be tested once the variable
    // is the current token.
    const int32_t right = m_reader.Is("RIGHT") ? 1 : 0;
    m_reader.Next();
    return std::make_unique<CurrentWeaponAction>(slot.slot, slot.variable, right, IntVariable());
}

// GOTO_OVERHEAD, GOTO_CITADEL and GOTO_PTRI slot
template <int32_t kMode> std::unique_ptr<ScriptAction> ScriptParser::ParseGoto() {
    // The mode is a template argument so that each of the three keywords has a plain member
    // function pointer for its table row. The definition has to be visible where the table's
    // instances are made, so it belongs in the same source file as the table.
    m_reader.Next();
    const SlotOperand slot = Slot();
    return std::make_unique<GotoAction>(kMode, slot.slot, slot.variable);
}

// END_MISSION slot result delay-seconds {text}
std::unique_ptr<ScriptAction> ScriptParser::ParseEndMission() {
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    // Any integer constant is accepted and passed on as it is; no range is checked here.
    const int32_t win = Count("Expected int constant for the result, found \"%s\".\n", kIntConstantCheck);
    m_reader.Next();
    // Converted to ticks once, at parse time, so the action receives ticks and not the seconds
    // written in the script.
    const int32_t delay =
        SecondsToTicks(Count("Expected int constant for the delay, found \"%s\".\n", kIntConstantCheck));
    m_reader.Next();
    // The end text has its own size limit, separate from that of messages and billboards.
    char text[kScriptEndTextSize];
    Message(text, sizeof text, kPlayMessageBrace);
    return std::make_unique<EndMissionAction>(slot.slot, slot.variable, win, delay, text);
}

// KILLER_SAT slot location
std::unique_ptr<ScriptAction> ScriptParser::ParseKillerSat() {
    m_reader.Next();
    const SlotOperand slot = Slot();
    m_reader.Next();
    return std::make_unique<KillerSatAction>(slot.slot, slot.variable, Location());
}

// The earlier build has no native buildings to make: their words are unknown there.
constexpr bool kKnowsNativeBuildings = !PYXEN_BUILD;

// Returns the kind for the current word without moving the reader. It has no return after the
// loop, so it too depends on Fail not coming back.
uint8_t ScriptParser::ObjectKind() {
    for (const KindWord& entry : kObjectKinds) {
        const bool nativeBuilding =
            entry.kind >= kKindSceneryBuilding && entry.kind <= kKindSceneryBuilding + 3;
        // In a build that does not know the native buildings, their words are passed over even
        // though they match. The loop then runs out and they are reported as unknown, just like a
        // misspelt word.
        if (m_reader.Is(entry.word) && (kKnowsNativeBuildings || !nativeBuilding)) return entry.kind;
    }
    m_reader.Fail("Unknown object type \"%s\"\n");
}

// Apart from PU_RANDOM, the type is the word's place in the list: PU_LIVES gives 0, PU_TANKS gives
// 6 and PU_BOMBERS gives 8. Reordering the words would change the type that existing scripts
// create.
int32_t ScriptParser::PowerUpType() {
    static const char* const kWords[] = {
        "PU_LIVES",    "PU_HEALTH", "PU_MONEY", "PU_WEPN_BOOST", "PU_SPECIAL_WEAPON_BOOST",
        "PU_SOLDIERS", "PU_TANKS",  "PU_AAVS",  "PU_BOMBERS"};
    // Random has a constant of its own and no place in the list, so it is tested separately.
    if (m_reader.Is("PU_RANDOM")) return kPowerUpRandom;
    // The limit is written out and must be raised together with the list when a word is added.
    for (int32_t i = 0; i < 9; ++i)
        if (m_reader.Is(kWords[i])) return i;
    m_reader.Fail("Expected a valid powerup type, found \"%s\".\n");
}

// The word's place is the change code: ADD 0, SUB 1, MUL 2, DIV 3 and SET 4. ParseChangeLocVbl
// compares the result with kChangeMul and kChangeDiv, so the order of the words has to agree with
// those constants.
int32_t ScriptParser::ChangeType() {
    static const char* const kWords[] = {"ADD", "SUB", "MUL", "DIV", "SET"};
    for (int32_t i = 0; i < 5; ++i)
        if (m_reader.Is(kWords[i])) return i;
    m_reader.Fail("Unknown change type \"%s\"\n");
}
