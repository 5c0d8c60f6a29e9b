#include "TrainingLevels.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Level.h"
#include "PictureWriter.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptParser.h"
#include "objects/Citadel.h"
#include "render/ModelBitmapCache.h"
#include "render/TerrainLoad.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"
#include "sides/UnitStats.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"

namespace fs = std::filesystem;

namespace {

// Every lesson starts the Wraith where the sample level does, on the base square facing its middle;
// the Imperium's slot comes first, as in every grid file.
const char* const kStartSlots = "# start slots: the Imperium, then the player\n"
                                "slots 2\n"
                                "200 96 0\n"
                                "52 52 45\n";

struct Lesson {
    const char* name;      // the file names' stem, as the training menu makes it
    const char* title;     // the level file's first line
    const char* keys;      // the level file's settings
    const char* grid;      // the grid file's sections after the start slots
    const char* objective; // the mission text's objective
    const char* rules;     // the script between its start and end
    int32_t rulesRead;     // rules the script holds at its top level
    int32_t citadels, imperialObjects;
};

const Lesson kLessons[] = {
    // 1: a marker (a power-up) straight ahead across the base square; reaching it ends the lesson.
    {"Training1", "Training 1: drive the Wraith to the marker",
     "USE_CLAN_AI: 0\n"
     "USE_RABBLE: 0\n"
     "INIT_ENERGY: 3000\n"
     "INIT_LIVES: 3\n",
     "num_citadels 0\n"
     "objects 0\n"
     "movement_paths 0\n",
     "Drive the Wraith to the marker ahead: Up and Down drive, Right Ctrl and Num 0 turn, Left and Right "
     "strafe.",
     "VDECL VINT told 0\n"
     "VDECL VINT placed 0\n"
     "VDECL VLOC marker LOC(188, 68, 0)\n"
     "SET_USE_DEFAULT_VICTORY 0\n"
     "IF ( VBL_TEST placed EQUAL 0 )\n"
     "THEN ( CREATE_FIXED_PU flag 0 marker PU_MONEY 100 CHANGE_VBL placed SET 1 )\n"
     "IF ( AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 1 VBL_TEST told EQUAL 0 ) )\n"
     "THEN ( SHOW_BILLBOARD {Drive to the marker ahead: Up and Down drive,\\nRight Ctrl and Num 0 turn, "
     "Left and Right strafe.} 6 CHANGE_VBL told SET 1 )\n"
     "IF ( CLOSE_PT HTANK 0 marker 3 )\n"
     "THEN ( END_MISSION 0 1 3 {You reached the marker.} )\n",
     4, 0, 0},
    // 2: three unarmed Imperial trucks stand ahead, one behind the other; the lesson ends when none is left.
    // The Imperium
    // holds nothing else and has no credits to send more.
    {"Training2", "Training 2: fire at the trucks",
     "USE_CLAN_AI: 1\n"
     "USE_RABBLE: 0\n"
     "MAKE_INITIAL_SQUAD: 0\n"
     "INIT_IMPERIUM_MONEY: 0\n"
     "INIT_ENERGY: 3000\n"
     "INIT_LIVES: 3\n",
     "num_citadels 0\n"
     "objects 3\n"
     "41 4 62 62 0 225 NULL NULL NULL 0 0 0\n"
     "41 4 66 66 0 225 NULL NULL NULL 0 0 0\n"
     "41 4 70 70 0 225 NULL NULL NULL 0 0 0\n"
     "movement_paths 0\n",
     "Destroy the three Imperial trucks ahead with the Wraith's missiles (left Ctrl).",
     "VDECL VINT told 0\n"
     "VDECL VINT left 3\n"
     "SET_USE_DEFAULT_VICTORY 0\n"
     "COUNT_OBJECTS 4 CONVOY_TRUCK left\n"
     "IF ( AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 1 VBL_TEST told EQUAL 0 ) )\n"
     "THEN ( SHOW_BILLBOARD {Fire missiles at the trucks ahead\\nwith the left Ctrl key.} 6 "
     "CHANGE_VBL told SET 1 )\n"
     "IF ( VBL_TEST left EQUAL 0 )\n"
     "THEN ( END_MISSION 0 1 3 {The trucks are destroyed.} )\n",
     4, 0, 3},
    // 3: a neutral citadel on the base square; the lesson ends when the player's side owns it.
    {"Training3", "Training 3: grab the citadel",
     "USE_CLAN_AI: 0\n"
     "USE_RABBLE: 0\n"
     "INIT_ENERGY: 3000\n"
     "INIT_LIVES: 3\n",
     "num_citadels 1\n" BASE_SQUARE_CITADEL "objects 0\n"
     "movement_paths 0\n",
     "Drive onto the citadel's platform and press F9 to call in a tower: the citadel is yours.",
     "VDECL VINT told 0\n"
     "SET_USE_DEFAULT_VICTORY 0\n"
     "IF ( AND ( VBL_TEST GAME_TIME GREATER_THAN_EQUAL 1 VBL_TEST told EQUAL 0 ) )\n"
     "THEN ( SHOW_BILLBOARD {Drive onto the citadel ahead\\nand press F9 to call in a tower.} 6 "
     "CHANGE_VBL told SET 1 )\n"
     "IF ( CITADEL_OWNED 0 0 )\n"
     "THEN ( END_MISSION 0 1 3 {The citadel is yours.} )\n",
     3, 1, 0},
};

std::string FileName(const Lesson& lesson, const char* extension) {
    return std::string(lesson.name) + "." + extension;
}

std::string LevelText(const Lesson& lesson) {
    return std::string(lesson.title) + "\n" + "SLK_FILE: " + FileName(lesson, "grd") + "\n" +
           "SCRIPT_FILE: " + FileName(lesson, "scr") + "\n" + "MAP_TEXT: " + FileName(lesson, "txt") + "\n" +
           "ENVIRONMENT_TYPE: DIRT_ENVIRONMENT\n" + lesson.keys + "END_LFL_FILE\n";
}

std::string ScriptText(const Lesson& lesson) {
    return "# " + std::string(lesson.title) + "\nSTART_SCRIPT_FILE\n" + lesson.rules + "END_SCRIPT_FILE\n";
}

std::string MapText(const Lesson& lesson) {
    return std::string("CAMPAIGN_RANKING\n0\nOBJECTIVE_BEGIN\n") + lesson.objective +
           "\nOBJECTIVE_END\nDESCRIPTION_BEGIN\n" + lesson.title + "\nDESCRIPTION_END\n";
}

bool VerifyLevelFile(const fs::path& out, const Lesson& lesson) {
    ResetLflSettings();
    const std::string name = FileName(lesson, "lfl");
    FILE* f = std::fopen((out / "grids" / name).c_str(), "r");
    const bool read = f && !ReadLflFile(f, ("grids\\" + name).c_str()).fatal;
    if (f) std::fclose(f);
    return read && FileName(lesson, "grd") == gGridFileName && FileName(lesson, "scr") == gLevel.scriptFile &&
           FileName(lesson, "txt") == gLevel.mapText && gMissionSwitches[kSwitchScript] == 1 &&
           gMissionSwitches[kSwitchImperium] == (lesson.imperialObjects > 0 ? 1 : 0) &&
           gMissionSwitches[kSwitchNatives] == 0;
}

int32_t CountImperialObjects() {
    int32_t n = 0;
    for (const BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext) ++n;
    return n;
}

// The grid file as the game reads it: its citadels, the Imperium's trucks and the Wraith on free
// ground.
bool VerifyGridFile(const fs::path& out, const Lesson& lesson) {
    const int32_t keptModel = BeginGridCheck();
    AddPlainPrototypesForSides(kKindConvoyTruck, kFlagUnit, true);
    for (uint8_t kind : {kKindCitadelTurret, kKindEnergyBuilding, kKindKsatDish})
        AddPlainPrototypesForSides(kind, 0, false);
    const auto* human = static_cast<const HumanPlayer*>(gPlayerTable[0]);
    const bool ok = ReadGridFile(out / "grids" / FileName(lesson, "grd")) == 1 &&
                    gCitadelCount == lesson.citadels && (!gCitadelCount || !gCitadelTable[0]->m_owner) &&
                    CountImperialObjects() == lesson.imperialObjects && human->m_wraith && UnitsStandFree();
    EndGridCheck(keptModel);
    return ok;
}

bool VerifyScriptFile(const fs::path& out, const Lesson& lesson) {
    const std::vector<uint8_t> bytes = ReadAll(out / "grids" / FileName(lesson, "scr"));
    const std::string text(bytes.begin(), bytes.end());
    ScriptEngineInit();
    // A power-up the script creates loads its model, and the model its bitmaps.
    ResetModelBitmapCache();
    int32_t rules = -1;
    if (ParseScriptText(text.data(), text.size(), 0, &gScriptRules)) {
        ScriptEngineCollectRules();
        rules = gRuleCount - 1; // less the built-in rule
    }
    ScriptEngineShutdown();
    FreeModelBitmapCache();
    return rules == lesson.rulesRead;
}

} // namespace

bool AddTrainingLevels(const fs::path& out) {
    const std::vector<uint8_t> terrain = SampleTerrain(out);
    if (terrain.empty()) return false;
    for (const Lesson& lesson : kLessons)
        if (!WriteText(out / "grids" / FileName(lesson, "lfl"), LevelText(lesson)) ||
            !WriteText(out / "grids" / FileName(lesson, "grd"),
                       GridFile(terrain, kStartSlots + std::string(lesson.grid))) ||
            !WriteText(out / "grids" / FileName(lesson, "scr"), ScriptText(lesson)) ||
            !WriteText(out / "grids" / FileName(lesson, "txt"), MapText(lesson)))
            return false;
    return true;
}

bool VerifyTrainingLevels(const fs::path& out) {
    // The terrain finds its tile pack from the data folder.
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    bool ok = true;
    for (const Lesson& lesson : kLessons) {
        const char* fault = !VerifyLevelFile(out, lesson)    ? "level file"
                            : !VerifyGridFile(out, lesson)   ? "grid file"
                            : !VerifyScriptFile(out, lesson) ? "script"
                                                             : nullptr;
        if (fault) {
            std::fprintf(stderr, "datagen: the %s of %s does not read back\n", fault,
                         FileName(lesson, "lfl").c_str());
            ok = false;
            break;
        }
    }
    fs::current_path(keep);
    return ok;
}
