/*
 * Holds which action each key code triggers and which button serves each stick function, and moves
 * both between memory, built-in defaults and a file of 32-bit little-endian entries. gKeyMap is
 * the master table; gActionKeys is its reverse, and the call-in key names are looked up through
 * that reverse. A change to gKeyMap therefore needs RebuildActionKeys first and
 * RefreshCallInKeyNames after it. Numbers from the file are range-checked on the way in, and
 * actions again when they are used.
 */
#include "tank/KeyMap.h"

#include <cstdio>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/LittleEndian.h"
#include "platform/fs/GameFs.h"
#include "platform/input/KeyNames.h"

// A row's last number is the action number the key tables use, not the row's position: MENU is row
// 25 counted from 0 but carries 47, which is what the defaults give key 1. Rows can't be looked up
// by using an action number as the index.
const ControlAction kControlActions[kActionCount] = {
    {"UNMAPPED", 0, 0},
    {"MOVE FORWARD", 1, 1},
    {"MOVE BACK", 1, 2},
    {"TURN LEFT (KBD)", 1, 6},
    {"TURN RIGHT (KBD)", 1, 5},
    {"STRAFE LEFT", 1, 4},
    {"STRAFE RIGHT", 1, 3},
    {"CHANGE WEAPON 1 UP", 1, 23},
    {"CHANGE WEAPON 1 DN", 1, 24},
    {"CHANGE WEAPON 2 UP", 1, 25},
    {"CHANGE WEAPON 2 DN", 1, 26},
    {"REPAIR WRAITH AT CITADEL", 1, 34},
    {"CYCLE POWER TRIANGLE", 1, 37},
    {"CALL IN NEW CITADEL", 1, 22},
    {"DEPLOY SOLDIER", 1, 9},
    {"DEPLOY TANK", 1, 10},
    {"DEPLOY AAV", 1, 11},
    {"DEPLOY BOMBER", 1, 12},
    {"DEPLOY KILLERSAT", 1, 15},
    {"AUTO CALL-IN", 1, 16},
    {"CALL IN TURRET", 1, 13},
    {"CALL IN SAMS", 1, 14},
    {"SELL BACK UNIT", 1, 27},
    {"OVERHEAD MAP", 1, 17},
    {"JUMP TO CITADEL", 1, 18},
    {"MENU", 0, 47},
    {"INCREASE RADAR COVERAGE", 1, 28},
    {"DECREASE RADAR COVERAGE", 1, 29},
    {"TOGGLE TARGET LOCK", 1, 38},
    {"TOGGLE TURRET LOCK", 1, 20},
    {"TOGGLE GUN LOCK", 1, 21},
    {"TOGGLE HUD TYPE", 1, 30},
    {"TOGGLE SUPER ARMOR", 0, 31},
    {"POWER TRIANGLE", 1, 36},
    {"WEAPON 1 FIRE (KBD)", 1, 7},
    {"WEAPON 2 FIRE (KBD)", 1, 8},
    {"SELECT AI UNIT", 1, 39},
    {"UNIT MENU POPUP", 1, 40},
    {"WEAPON MENU POPUP", 1, 42},
    {"OBJECT CAMERA", 0, 41},
    {"CHANGE TANK VIEW", 1, 19},
    {"SNAPSHOT", 1, 35},
    {"RESOLUTION", 0, 44},
    {"SKY ON/OFF", 0, 45},
    {"LOOK UP (KBD)", 1, 32},
    {"LOOK DOWN (KBD)", 1, 33},
    {"PAUSE GAME", 1, 46},
    {"CHAT MESSAGE", 1, 48},
    {"DISPLAY CALL-IN KEYS", 1, 51},
    {"CHEAT", 0, 43},
    {"NO ENEMIES", 0, 50},
    {"PAUSE IMPERIUM", 0, 49},
    {"CALL SOLDIER BLDG", 1, 52},
    {"CALL TANK BLDG", 1, 53},
    {"CALL AAV BLDG", 1, 54},
    {"CALL BOMBER BLDG", 1, 55},
    {"CALL POWER BLDG", 1, 56},
    {"CALL KSAT BLDG", 1, 57},
    {"WEAPON LASER", 1, 58},
    {"WEAPON HSM", 1, 59},
    {"WEAPON CUPID", 1, 63},
    {"WEAPON HELIX", 1, 62},
    {"WEAPON SPLINE", 1, 61},
    {"WEAPON MOLETORP", 1, 66},
    {"WEAPON FLAME", 1, 67},
    {"WEAPON MINE", 1, 65},
    {"WEAPON MORTAR", 1, 64},
    {"WEAPON REMOTE HEALTH", 1, 60},
    {"WEAPON ANTI-MATT-DISC", 1, 69},
    {"WEAPON HIVE", 1, 70},
    {"WEAPON BFM9000", 1, 71},
    {"WEAPON MINE LAYER", 1, 68},
    {"WEAPON ANVIL", 0, 72},
};

// Indexed by key code, holding an action number; several keys may hold the same action.
int32_t gKeyMap[kKeyCodeCount] = {};
// Indexed by stick function, holding a button number. Button 0 is a real button, so the initial
// zeros do not mean unbound; the defaults or a loaded file must fill this before it is used.
int32_t gStickButtons[kStickFunctionCount] = {};
// Indexed by action number, holding one key code; derived from gKeyMap by RebuildActionKeys.
int32_t gActionKeys[kActionCount] = {};
char gCallInKeyNames[kCallInKeyCount][kCallInKeyNameSize] = {};

namespace {

constexpr char kKeyMapFile[] = "fonts\\keymap.cfg";
// Written beside the file and moved over it, so a failed save keeps the old map.
constexpr char kKeyMapScratch[] = "fonts\\keymap.cfg.new";

// Also used for the stick defaults, where key is the stick function and action is the button
// number: {6, 2} puts function 6 on button 2.
struct KeyBinding {
    int32_t key, action;
};
// Pairs of key code and action number, so {200, 1} puts MOVE FORWARD on key 200. Codes not listed
// end up unbound.
const KeyBinding kDefaultKeys[] = {
    {1, 47},  {2, 63},   {3, 62},  {4, 66},   {5, 67},  {6, 65},  {7, 64},   {8, 60},  {9, 69},   {10, 70},
    {11, 71}, {12, 24},  {13, 23}, {15, 19},  {16, 52}, {17, 53}, {18, 54},  {19, 55}, {20, 56},  {21, 57},
    {24, 17}, {26, 26},  {27, 25}, {28, 42},  {29, 8},  {30, 32}, {33, 34},  {34, 21}, {36, 43},  {37, 41},
    {38, 20}, {42, 7},   {44, 33}, {45, 36},  {46, 37}, {50, 48}, {54, 40},  {59, 9},  {60, 10},  {61, 11},
    {62, 12}, {63, 13},  {64, 14}, {65, 15},  {67, 22}, {69, 46}, {82, 5},   {87, 30}, {88, 18},  {156, 16},
    {157, 6}, {183, 35}, {200, 1}, {201, 28}, {203, 4}, {205, 3}, {207, 39}, {208, 2}, {209, 29}, {211, 27},
};
// Fire 1 and fire 2 on the first two buttons, the target search, the map and the four building
// calls on the next six.
const KeyBinding kDefaultButtons[] = {{0, 0}, {1, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 6}, {11, 7}};

// The order of the production panel's boxes.
constexpr int32_t kCallInActions[kCallInKeyCount] = {
    kActionDeploySoldier, kActionDeployTank, kActionDeployAav, kActionDeployBomber, kActionDeployKillerSat};

// The file is read, not trusted: an action with no row in the table means none, and a button the
// joystick state does not have means no button.
int32_t CheckedAction(int32_t action) {
    // The result is fit to index a table of kActionCount entries whatever came in;
    // RebuildActionKeys writes through it with no check of its own.
    return action >= 0 && action < kActionCount ? action : kActionNone;
}
int32_t CheckedButton(int32_t button) {
    return button >= 0 && button < kStickButtonCount ? button : kNoStickButton;
}

} // namespace

void SetDefaultKeyMap() {
    // Everything is unbound first, because the default lists name only some entries: without this,
    // a key or stick function missing from them, such as function 2, would keep its earlier
    // binding.
    for (int32_t& action : gKeyMap) action = kActionNone;
    for (const KeyBinding& b : kDefaultKeys) gKeyMap[b.key] = b.action;
    for (int32_t& button : gStickButtons) button = kNoStickButton;
    for (const KeyBinding& b : kDefaultButtons) gStickButtons[b.key] = b.action;
    RebuildActionKeys();
    RefreshCallInKeyNames();
}

int32_t LoadKeyMap() {
    FILE* f = plat::Fs().Open(kKeyMapFile, "rb");
    if (!f) return 0;
    // Not initialised, so only the bytes that were really read may be used; the entry count bounds
    // both loops for that reason. A read of 10 bytes gives 10 / 4 = 2 whole entries, and the last
    // 2 bytes are ignored.
    uint8_t bytes[kKeyMapFileSize];
    const size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    // Entries are taken straight into the live tables as far as the file holds whole ones: a short
    // file leaves those it had in place and the rest as they were, and is not a key map (at start-up
    // the defaults follow; the remapping screen's cancel keeps what was read). Bytes past the map's
    // end are not read.
    const int32_t entries = static_cast<int32_t>(got / 4);
    int32_t refused = 0;
    for (int32_t k = 0; k < kStoredKeyCodes && k < entries; ++k) {
        const int32_t action = static_cast<int32_t>(Le32(bytes + 4 * k));
        gKeyMap[k] = CheckedAction(action);
        // Counts an entry only when the check changed it. Such entries do not fail the load; the
        // size alone decides the result.
        refused += gKeyMap[k] != action;
    }
    // The stick buttons follow directly after the key entries, so button i is entry
    // kStoredKeyCodes + i of the file, and a file that ends within the keys leaves every button
    // alone.
    const uint8_t* buttons = bytes + 4 * kStoredKeyCodes;
    for (int32_t i = 0; i < kStickFunctionCount && kStoredKeyCodes + i < entries; ++i) {
        const int32_t button = static_cast<int32_t>(Le32(buttons + 4 * i));
        gStickButtons[i] = CheckedButton(button);
        // An unbound function that was saved as kNoStickButton comes back from the check
        // unchanged, so it is not counted as damage.
        refused += gStickButtons[i] != button;
    }
    if (refused)
        DebugPrint("%s is damaged: %d of its actions and stick buttons are no action or button; they are "
                   "left unbound\n",
                   kKeyMapFile, refused);
    if (got != sizeof bytes) {
        DebugPrint("%s holds %zu bytes where a key map has %zu: the entries it holds are taken, the others "
                   "stay as they were\n",
                   kKeyMapFile, got, sizeof bytes);
        return 0;
    }
    // The order matters: the names are found through gActionKeys, which has to match the new map
    // first.
    RebuildActionKeys();
    RefreshCallInKeyNames();
    return 1;
}

int32_t SaveKeyMap() {
    // The whole image is built in memory before a file is opened, in the same layout LoadKeyMap
    // reads: keys, then buttons.
    uint8_t bytes[kKeyMapFileSize];
    for (int32_t k = 0; k < kStoredKeyCodes; ++k) Put32(bytes + 4 * k, static_cast<uint32_t>(gKeyMap[k]));
    uint8_t* buttons = bytes + 4 * kStoredKeyCodes;
    for (int32_t i = 0; i < kStickFunctionCount; ++i)
        Put32(buttons + 4 * i, static_cast<uint32_t>(gStickButtons[i]));
    FILE* f = plat::Fs().Open(kKeyMapScratch, "wb");
    if (!f) return 0;
    bool ok = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    // Buffered bytes may reach the disk only at the close, so its result counts too. The close
    // stands first in the expression so that it also runs after a failed write.
    ok = std::fclose(f) == 0 && ok;
    // The real file is replaced only after a complete write. On failure the scratch file is
    // removed and 0 returned, while the tables in memory keep the bindings that were to be saved.
    if (!ok || !plat::Fs().Rename(kKeyMapScratch, kKeyMapFile)) {
        plat::Fs().Delete(kKeyMapScratch);
        return 0;
    }
    RebuildActionKeys();
    return 1;
}

void RebuildActionKeys() {
    // Codes run upwards and later ones overwrite, so of two keys on one action the higher code is
    // kept: 30 and 200 on the same action leave 200. Unbound keys all land in the kActionNone
    // entry, which therefore says nothing useful.
    for (int32_t k = 0; k < kKeyCodeCount; ++k) gActionKeys[CheckedAction(gKeyMap[k])] = k;
}

void RefreshCallInKeyNames() {
    // Needs an up-to-date gActionKeys. With the defaults DEPLOY SOLDIER is on key 59, so the first
    // box gets that key's name; a name too long for its slot is cut and still terminated.
    for (int32_t i = 0; i < kCallInKeyCount; ++i)
        std::snprintf(gCallInKeyNames[i], kCallInKeyNameSize, "%s", KeyName(gActionKeys[kCallInActions[i]]));
}

int32_t KeyAction(int32_t keyCode) {
    // Any key code may be passed: one outside the table gives kActionNone. The stored action is
    // checked as well, so the caller gets a number within kActionCount even if the table holds
    // something else.
    return keyCode >= 0 && keyCode < kKeyCodeCount ? CheckedAction(gKeyMap[keyCode]) : kActionNone;
}

const char* KeyName(int32_t keyCode) {
    return plat::KeyCodeName(keyCode);
}
