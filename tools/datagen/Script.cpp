/*
 * Writes the sample level's script and proves that the game's own parser takes it. AddScript
 * stores the text held below; VerifyScript reads that file back, parses it into the engine's
 * global rule list and compares the number of rules with kSampleRules. The check works on global
 * engine state, so it stays between ScriptEngineInit and ScriptEngineShutdown, and it needs
 * AddScript to have run on the same folder.
 */
#include "Script.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "mission/GridFile.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptParser.h"
#include "world/MovementPath.h"

namespace fs = std::filesystem;

namespace {

// Rules the script holds at its top level in a single-player game.
constexpr int kSampleRules = 10;

// Apart from the VDECL lines and the markers there are ten statements, the count in kSampleRules:
// SET_USE_DEFAULT_VICTORY, COUNT_OBJECTS and eight IFs. Adding or removing one means changing that
// constant too. The variables warned, convoy, cached and ridged start at 0 and are set to 1 by the
// rule that tests them, so each of those rules acts once. The doubled backslash puts a backslash
// and an n into the file, not a line break.
const char kSampleScript[] =
    "# The sample level's rules.\n"
    "START_SCRIPT_FILE\n"
    "VDECL VINT warned 0\n"
    "VDECL VINT raiders 0\n"
    "VDECL VINT wave 0\n"
    "VDECL VINT convoy 0\n"
    "VDECL VLOC ridge LOC(128, 96, 0)\n"
    "VDECL VINT cached 0\n"
    "VDECL VINT ridged 0\n"
    "\n"
    "# Started from the command line the level would have no default victory.\n"
    "SET_USE_DEFAULT_VICTORY 1\n"
    "\n"
    "# Timer: one welcome, ten seconds in.\n"
    "IF ( AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 10 VBL_TEST warned EQUAL 0 ) )\n"
    "THEN ( SHOW_BILLBOARD {Take the Imperium's citadel\\nbeyond the valley.} 6 CHANGE_VBL warned SET 1 )\n"
    "\n"
    "# The Imperium's supply truck sets out once along the patrol route of the grid file.\n"
    "IF ( VBL_TEST convoy EQUAL 0 )\n"
    "THEN ( CREATE_UNIT hauler 4 CONVOY_TRUCK LOC(76, 100, 0) YAW(0) NULL NULL\n"
    "       SET_MOVEMENT_PATH hauler patrol CHANGE_VBL convoy SET 1 )\n"
    "\n"
    "# A timed extra life on the Wraith's way from its start, placed once.\n"
    "IF ( VBL_TEST cached EQUAL 0 )\n"
    "THEN ( CREATE_FIXED_PU cache 0 LOC(201, 55, 0) PU_LIVES 1 CHANGE_VBL cached SET 1 )\n"
    "\n"
    "# Counts: the Imperium's tanks, topped up to three while it has any forces.\n"
    "COUNT_OBJECTS 4 AI_TANK raiders\n"
    "START_SECTION_SP_ONLY\n"
    "IF ( AND ( VBL_TEST raiders LESS_THAN 3 PLAYER_HAS_UNITS 4 ) )\n"
    "THEN ( FOR wave EQUAL 1 TO 3 DO ( CREATE_UNIT raider 4 AI_TANK ridge YAW(180) NULL NULL ) )\n"
    "END_SECTION\n"
    "\n"
    "# Waypoint: the first time the Wraith reaches the ridge it earns a bonus.\n"
    "IF ( AND ( CLOSE_PT HTANK 0 ridge 6 VBL_TEST ridged EQUAL 0 ) )\n"
    "THEN ( PLAY_MESSAGE {You hold the ridge.} CHANGE_VBL PLAYER_MONEY 0 ADD 500 CHANGE_VBL ridged SET 1 )\n"
    "\n"
    "# Objective: the Imperium's citadel in the player's hands wins.\n"
    "IF ( CITADEL_OWNED 0 1 )\n"
    "THEN ( END_MISSION 0 1 8 {The Imperium's citadel is yours.} )\n"
    "\n"
    "# The gate across the valley road goes down twenty seconds in.\n"
    "IF ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 20 ) THEN ( SET_GATE gate_road 0 )\n"
    "\n"
    "# Mission end: ten minutes and the Imperium's citadel still not taken.\n"
    "IF ( VBL_TEST GAME_TIME GREATER_THAN 600 ) THEN ( END_MISSION 0 0 4 {Out of time.} )\n"
    "END_SCRIPT_FILE\n";

fs::path ScriptPath(const fs::path& out) {
    return out / "grids" / "sahara.scr";
}

} // namespace

bool AddScript(const fs::path& out) {
    fs::create_directories(out / "grids");
    std::ofstream file(ScriptPath(out), std::ios::binary);
    file << kSampleScript;
    // Closing first flushes the buffer, so the test below also catches a write that fails late, as
    // on a full disk.
    file.close();
    if (!file) std::fprintf(stderr, "datagen: could not write %s\n", ScriptPath(out).c_str());
    return static_cast<bool>(file);
}

bool VerifyScript(const fs::path& out) {
    std::ifstream file(ScriptPath(out), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ScriptEngineInit();
    // The script names the grid file's route, which the mission loads before its script (and the
    // engine's shutdown frees); the grid file's own check reads the route itself.
    constexpr char kRoute[] = "patrol";
    // Every piece comes from the heap because the shutdown frees it. The name must match the one
    // SET_MOVEMENT_PATH uses in the script; the route itself is a single point at the origin.
    auto* route = new MovementPath{new float[3]{0.0f, 0.0f, 0.0f}, 1, 0, new char[sizeof kRoute]};
    std::memcpy(route->name, kRoute, sizeof kRoute);
    gMovementPaths = new MovementPath* [1] { route };
    gMovementPathCount = 1;
    // Stays -1 when the parse fails, which can never equal kSampleRules.
    int rules = -1;
    if (ParseScriptText(text.data(), text.size(), 0, &gScriptRules)) {
        ScriptEngineCollectRules();
        rules = gRuleCount - 1; // less the built-in rule
    }
    // Runs after a failed parse as well, and only once the rule count has been taken.
    ScriptEngineShutdown();
    if (rules != kSampleRules) std::fprintf(stderr, "datagen: the sample script does not read back\n");
    return rules == kSampleRules;
}
