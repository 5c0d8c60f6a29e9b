/*
 * Builds the rows of the customize and technology lists. Constant tables give a row its captions,
 * the field of the set-up record it edits and its range, while the picture sets are loaded in the
 * same order, so one index ties together row, pictures and control id. A tab button stores its tab
 * in gCustomizeTab and sends the list a refill message; the fill empties the list, then builds the
 * current tab's items for the shell state. Items keep pointers into the set-up record, the switch
 * overrides and the loaded pictures, so load the pictures before a fill and clear the list before
 * freeing them.
 */
#include "frontend/CustomizeItems.h"

#include <cstdio>
#include <iterator>
#include <span>

#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/TechButton.h"
#include "frame/TechModelButton.h"
#include "frame/TechScreenLink.h"
#include "frontend/MenuActions.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/Shell.h"
#include "frontend/ShellStates.h"
#include "mission/LevelOverrides.h"
#include "mission/PurchaseList.h"
#include "net/NetSession.h"
#include "world/PlayerBase.h"
#include "world/StatRecords.h"
#include "world/StatTables.h"

// Read by the fill routine rather than passed to it, so a tab change must be stored here before
// the refill is asked for.
int32_t gCustomizeTab = kTabWraith;

namespace {

// The earlier build orders the Wraith's weapons its own way, has no AAV to sell, gives the energy
// building and the natives pictures of their own, lists twelve graphics options and has no
// technology templates.
constexpr bool kEarlierBuild = PYXEN_BUILD;

// ---- Picture sets ----

constexpr int32_t kSetCapacity[kPictureSetCount] = {15, 15, 9, 9, 5, 5, 4, 12};
// Each set has room for 15 entries, the size of the largest, but Append stops at the set's own
// figure in kSetCapacity. Both arrays are indexed by PictureSet and must keep that enum's order.
PictureTriple gSets[kPictureSetCount][15];
int32_t gSetCounts[kPictureSetCount] = {};

// Folders carry no trailing separator, because LoadPicture puts one between folder and stem.
const char kWeaponFolder[] = "media\\dibs\\customize\\wraith";
const char kSupportFolder[] = "media\\dibs\\customize\\supports";
const char kBuyFolder[] = "media\\dibs\\customize\\buys";
const char kMapFolder[] = "media\\dibs\\customize\\maps";
const char kGraphicsFolder[] = "media\\dibs\\opts\\grx";
const char kTemplateFolder[] = "media\\dibs\\technology\\templates";

// Says how one item's picture files are named. The two stems differ where the folders disagree:
// the mole's customize pictures start with "mole" and its technology pictures with "moletorp".
struct PictureStems {
    const char* stem;         // of the customize picture
    // Null where the item has no technology pictures; the loader then skips its template entry.
    const char* templateStem; // of the three technology pictures
    bool offOn;               // the customize pictures end "off" and "on" rather than "up" and "down"
};

// Row order must match kLaterWraithItems, since pictures are found by the item's index. Moving a
// row here alone would put another weapon's picture on the button.
constexpr PictureStems kLaterWeaponStems[] = {
    {"wraith", "wraith", false}, {"laser", "laser", false},   {"heat", "heat", false},
    {"cupid", "cupid", false},   {"flame", "flame", false},   {"land", "land", false},
    {"remote", "remote", false}, {"spline", "spline", false}, {"mine", "mine", true},
    {"helix", "helix", false},   {"mole", "moletorp", false}, {"mortar", "mortar", true},
    {"hive", "hive", true},      {"bfm", "bfm", true},        {"antimatt", "anti", true},
};
// Parallel to kLaterSupportItems: index 4 is "samsite" here and SAM SITE there.
constexpr PictureStems kLaterSupportStems[] = {
    {"soldier", "soldier", false}, {"tank", "tank", false},   {"aav", "aav", false},
    {"bomber", "bomber", false},   {"samsite", "sam", false}, {"turret", "turret", false},
    {"citadel", "citadel", false}, {"power", "power", false}, {"ksat", "ksat", true},
};
// One stem serves both the buys folder and the template folder. The order is that of kBuyItems and
// kBuyTargets.
constexpr const char* kBuyStems[] = {"lives", "soldiers", "tanks", "aavs", "bombers"};
// Parallel to kEarlierWraithItems. With no template stems, the weapon template set stays empty in
// this build and lookups in it give null.
constexpr PictureStems kEarlierWeaponStems[] = {
    {"wraith", nullptr, false}, {"laser", nullptr, false},  {"heat", nullptr, false},
    {"cupid", nullptr, false},  {"helix", nullptr, false},  {"spline", nullptr, false},
    {"mole", nullptr, false},   {"flame", nullptr, false},  {"land", nullptr, false},
    {"mortar", nullptr, true},  {"remote", nullptr, false}, {"antimatt", nullptr, true},
    {"hive", nullptr, true},    {"bfm", nullptr, true},     {"mine", nullptr, true},
};
// Has eight rows, one fewer than the later table, and follows kEarlierSupportItems.
constexpr PictureStems kEarlierSupportStems[] = {
    {"soldier", nullptr, false}, {"tank", nullptr, false},   {"bomber", nullptr, false},
    {"samsite", nullptr, false}, {"turret", nullptr, false}, {"citadel", nullptr, false},
    {"energy", nullptr, false},  {"ksat", nullptr, true},
};
// The build is picked at compile time, and loops take their length from the span, so the two
// tables may differ in size.
constexpr std::span<const PictureStems> kWeaponStems =
    kEarlierBuild ? std::span<const PictureStems>(kEarlierWeaponStems) : kLaterWeaponStems;
constexpr std::span<const PictureStems> kSupportStems =
    kEarlierBuild ? std::span<const PictureStems>(kEarlierSupportStems) : kLaterSupportStems;
// In the order of kMapOptions. These are whole file names, so an entry brings its own ending.
constexpr const char* kMapFiles[] = {kEarlierBuild ? "rabble.bmp" : "native.bmp", "imperiumup.bmp",
                                     "scriptup.bmp", "randomoff.bmp"};
// In the order of the graphics list's items.
constexpr const char* kLaterGraphicsFiles[] = {"viewoff.bmp",   "horizonoff.bmp", "skyoff.bmp",
                                               "shadowoff.bmp", "smokeoff.bmp",   "debrisoff.bmp",
                                               "screenoff.bmp"};
constexpr const char* kEarlierGraphicsFiles[] = {
    "highresoff.bmp", "texturesoff.bmp", "viewoff.bmp",  "horizonoff.bmp", "lightsoff.bmp", "skyoff.bmp",
    "glowoff.bmp",    "shadowoff.bmp",   "smokeoff.bmp", "debrisoff.bmp",  "sphereoff.bmp", "screenoff.bmp"};
constexpr std::span<const char* const> kGraphicsFiles =
    kEarlierBuild ? std::span<const char* const>(kEarlierGraphicsFiles) : kLaterGraphicsFiles;

// Joins the parts into a path, for example media\dibs\customize\wraith\laserup.bmp from the weapon
// folder, "laser" and "up.bmp". A path longer than the buffer is cut short by snprintf. The caller
// receives a new Picture and must see that it is deleted, which the picture sets do through
// FreeCustomizePictures.
Picture* LoadPicture(const char* folder, const char* stem, const char* suffix) {
    char name[kPictureNameSize];
    std::snprintf(name, sizeof name, "%s\\%s%s", folder, stem, suffix);
    return new Picture(name);
}

// Adds an entry at the set's next free index, so the order of calls decides which item gets which
// pictures. Once the set holds its capacity, further entries are not stored; a new item therefore
// needs a larger figure in kSetCapacity, and a wider array if that passes 15.
void Append(int32_t set, Picture* first, Picture* second, Picture* third) {
    if (gSetCounts[set] >= kSetCapacity[set]) return;
    gSets[set][gSetCounts[set]++] = PictureTriple{first, second, third};
}

// Fills the triple as off, rollover, on, the order in which MakeTechnologyItem takes it apart.
void AppendTemplates(int32_t set, const char* stem) {
    Append(set, LoadPicture(kTemplateFolder, stem, "off.bmp"), LoadPicture(kTemplateFolder, stem, "roll.bmp"),
           LoadPicture(kTemplateFolder, stem, "on.bmp"));
}

// The up or off picture goes first and becomes the normal face; the down or on picture goes second
// and becomes the hover face.
void AppendUpDown(int32_t set, const char* folder, const PictureStems& stems) {
    Append(set, LoadPicture(folder, stems.stem, stems.offOn ? "off.bmp" : "up.bmp"),
           LoadPicture(folder, stems.stem, stems.offOn ? "on.bmp" : "down.bmp"), nullptr);
}

// Both slots hold the same pointer, for items whose face does not change. FreeCustomizePictures
// compares the two so that the picture is deleted once.
void AppendTwice(int32_t set, Picture* picture) {
    Append(set, picture, picture, nullptr);
}

// ---- Items ----

// What an item edits, what it is called, and how far it goes.
struct ItemRow {
    // Used on the customize and buy items, while techCaption goes on the technology items. They
    // can differ for the same field: field 24 reads GRENADES on one and MORTAR on the other.
    const char* caption;
    const char* techCaption;
    int32_t field; // of the set-up record
    // Both ends go to the button as its limits. Levels count from 0, so three levels means a
    // maximum of 2; a minimum of -1 lets the field go below the first level.
    int32_t minimum, maximum;
    const char* model; // with %d: one numbered file a level, from 1
    // How many levels are given a model. A file name without %d is repeated for that many levels.
    int32_t modelLevels;
};

// Fields are indices into the set-up record and follow no order here; LevelRecords must know each
// of them to find the item's stats. Keep the rows in step with kLaterWeaponStems.
constexpr ItemRow kLaterWraithItems[] = {
    {"WRAITH CHASSIS", "WRAITH CHASSIS", 17, 0, 2, "models\\pcv4.bdm", 3},
    {"LASER", "LASER", 18, 0, 2, "models\\xlasr.bdm", 3},
    {"HEAT SEEK MISSLE", "HEAT SEEK MISSLE", 19, 0, 2, "models\\xhsm.bdm", 3},
    {"CUPID\nMISSLE", "CUPID\nMISSLE", 22, -1, 2, "models\\xcupd.bdm", 3},
    {"FLAME\nGUN", "FLAME\nGUN", 26, -1, 2, "models\\xflm.bdm", 3},
    {"LAND\nMINE", "LAND\nMINE", 16, -1, 2, "models\\xmine.bdm", 3},
    {"REMOTE HEALTH", "REMOTE HEALTH", 20, -1, 3, "models\\xhealth.bdm", 4},
    {"SPLINE GUN", "SPLINE GUN", 21, -1, 2, "models\\xspln.bdm", 3},
    {"MINE LAYER", "MINE LAYER", 27, -1, 1, "models\\wml1.bdm", 1},
    {"HELIX\nMISSLE", "HELIX\nMISSLE", 23, -1, 2, "models\\xhelx.bdm", 3},
    {"MOLE\nMINE", "MOLE\nTORP", 25, -1, 2, "models\\xmole.bdm", 3},
    {"GRENADES", "MORTAR", 24, -1, 2, "models\\xrack.bdm", 3},
    {"HIVE\nMISSILE", "HIVE\nMISSILE", 29, -1, 0, "models\\xhhiw.bdm", 1},
    {"bFM9000 MISSILE", "bFM9000 MISSILE", 30, -1, 0, "models\\xmbfg.bdm", 1},
    {"ANTI MATTER DISCS", "ANTI MATTER DISCS", 28, -1, 2, "models\\wsr1.bdm", 3},
};

// The soldier has a null model, so the technology item gets no level models. The tank's pattern
// gives pst1t.bdm to pst5t.bdm for its five levels.
constexpr ItemRow kLaterSupportItems[] = {
    {"SOLDIER", "SOLDIER", 0, 0, 4, nullptr, 0},
    {"TANK", "TANK", 1, 0, 4, "models\\pst%dt.bdm", 5},
    {"AAV", "AAV", 2, 0, 4, "models\\pav%d.bdm", 5},
    {"BOMBER", "BOMBER", 5, 0, 4, "models\\pbm%d.bdm", 5},
    {"SAM SITE", "SAM SITE", 12, 0, 2, "models\\psm1t.bdm", 3},
    {"TURRET", "TURRET", 9, 0, 2, "models\\ptt1t.bdm", 3},
    {"CITADEL TURRET", "CITADEL TURRET", 13, 0, 4, "models\\pcy1t.bdm", 5},
    {"ENERGY BLDG", "ENERGY BLDG", 15, 0, 3, "models\\pen1p.bdm", 4},
    {"KSAT BLDG", "KSAT BLDG", 14, 0, 2, "models\\pks%dt.bdm", 3},
};

// The same fields as the later table in another row order, which must match kEarlierWeaponStems.
// The chassis and field 30 are also captioned differently.
constexpr ItemRow kEarlierWraithItems[] = {
    {"WRAITH", "WRAITH", 17, 0, 2, "models\\pcv4.bdm", 3},
    {"LASER", "LASER", 18, 0, 2, "models\\xlasr.bdm", 3},
    {"HEAT SEEK MISSLE", "HEAT SEEK MISSLE", 19, 0, 2, "models\\xhsm.bdm", 3},
    {"CUPID\nMISSLE", "CUPID\nMISSLE", 22, -1, 2, "models\\xcupd.bdm", 3},
    {"HELIX\nMISSLE", "HELIX\nMISSLE", 23, -1, 2, "models\\xhelx.bdm", 3},
    {"SPLINE GUN", "SPLINE GUN", 21, -1, 2, "models\\xspln.bdm", 3},
    {"MOLE\nMINE", "MOLE\nTORP", 25, -1, 2, "models\\xmole.bdm", 3},
    {"FLAME\nGUN", "FLAME\nGUN", 26, -1, 2, "models\\xflm.bdm", 3},
    {"LAND\nMINE", "LAND\nMINE", 16, -1, 2, "models\\xmine.bdm", 3},
    {"GRENADES", "MORTAR", 24, -1, 2, "models\\xrack.bdm", 3},
    {"REMOTE HEALTH", "REMOTE HEALTH", 20, -1, 3, "models\\xhealth.bdm", 4},
    {"ANTI MATTER DISCS", "ANTI MATTER DISCS", 28, -1, 2, "models\\wsr1.bdm", 3},
    {"HIVE\nMISSILE", "HIVE\nMISSILE", 29, -1, 0, "models\\xhhiw.bdm", 1},
    {"biG-1 MISSILE", "biG-1 MISSILE", 30, -1, 0, "models\\xmbfg.bdm", 1},
    {"MINE LAYER", "MINE LAYER", 27, -1, 1, "models\\wml1.bdm", 1},
};

// Leaves out field 2, so from the third row on the indices, and with them the control ids, are one
// lower than in the later build.
constexpr ItemRow kEarlierSupportItems[] = {
    {"SOLDIER", "SOLDIER", 0, 0, 4, nullptr, 0},
    {"TANK", "TANK", 1, 0, 4, "models\\pst%dt.bdm", 5},
    {"BOMBER", "BOMBER", 5, 0, 4, "models\\pbm%d.bdm", 5},
    {"SAM SITE", "SAM SITE", 12, 0, 2, "models\\psm1t.bdm", 3},
    {"TURRET", "TURRET", 9, 0, 2, "models\\ptt1t.bdm", 3},
    {"CITADEL TURRET", "CITADEL TURRET", 13, 0, 4, "models\\pcy1t.bdm", 5},
    {"ENERGY BLDG", "ENERGY BLDG", 15, 0, 3, "models\\pen1p.bdm", 4},
    {"KSAT BLDG", "KSAT BLDG", 14, 0, 2, "models\\pks%dt.bdm", 3},
};

// Chosen together with kWeaponStems by the same flag, which keeps items and pictures from the same
// build.
constexpr std::span<const ItemRow> kWraithItems =
    kEarlierBuild ? std::span<const ItemRow>(kEarlierWraithItems) : kLaterWraithItems;
constexpr std::span<const ItemRow> kSupportItems =
    kEarlierBuild ? std::span<const ItemRow>(kEarlierSupportItems) : kLaterSupportItems;

// The earlier build's technology items: a caption on a plain face, five to the list's width.
constexpr int32_t kPlainItemFont = 1, kPlainItemScheme = 0, kPlainItemWidth = 70, kPlainItemHeight = 42;
constexpr int32_t kPlainItemInset = 4;

// Upper limits for the buys on the technology items. The customize list asks UnitPurchaseCap
// instead.
constexpr int32_t kTechnologyLivesMax = 9;
constexpr int32_t kTechnologyUnitsMax = 19;
// The maximum of 0 is not used: MakeBuyItem takes the cap from UnitPurchaseCap, and
// MakeTechnologyItem replaces it with 9 or 19. Lives start at 1, so the last life cannot be sold.
constexpr ItemRow kBuyItems[] = {
    {"LIVES", "LIVES", kSetupLives, 1, 0, nullptr, 0},
    {"SOLDIERS", "SOLDIERS", kSetupFreeSoldiers, 0, 0, nullptr, 0},
    {"TANKS", "TANKS", kSetupFreeTanks, 0, 0, nullptr, 0},
    {"AAVS", "AAVS", kSetupFreeAavs, 0, 0, nullptr, 0},
    {"BOMBERS", "BOMBERS", kSetupFreeBombers, 0, 0, nullptr, 0},
};
// Parallel to kBuyItems. BuildPurchaseTab uses 0 to mean "not a buy", so a target placed here has
// to be nonzero to be built as one.
constexpr int32_t kBuyTargets[] = {kPurchaseLife, kPurchaseSoldiers, kPurchaseTanks, kPurchaseAavs,
                                   kPurchaseBombers};

// A map option is an on/off switch of the mission rather than a level in the set-up record.
struct MapOption {
    const char* caption;
    // Index into gSwitchOverrides. It is independent of the row: RABBLE is row 0 but switch 1.
    int32_t missionSwitch;
};
constexpr MapOption kMapOptions[] = {
    {"RABBLE", 1},
    {"IMPERIUM", 0},
    {"SCRIPT", 4},
    {"RANDOM POWERUPS", 5},
};

// The stat records that price and describe each level of a tech-level index: unit records, or
// weapon records when *weapon is set.
const void* LevelRecords(int32_t field, int32_t* weapon) {
    *weapon = 0;
    // Unit records come first. The Wraith's chassis, field 17, belongs here although its item
    // stands on the weapon tab, so the tab cannot be used to tell the two kinds apart.
    switch (field) {
    case 0:
        return gHumanSoldierStats;
    case 1:
        return gHumanTankStats;
    case 2:
        return gHumanAavStats;
    case 5:
        return gHumanBomberStats;
    case 9:
        return gHumanTurretStats;
    case 12:
        return gHumanSamSiteStats;
    case 13:
        return gHumanCitadelTurretStats;
    case 14:
        return gHumanKsatBuildingStats;
    case 15:
        return gHumanPowerBuildingStats;
    case 17:
        return gHumanWraithChassisStats;
    default:
        break;
    }
    *weapon = 1;
    // Reached when the field is no unit's. The flag is already set, so a case added here returns
    // its table as weapon records.
    switch (field) {
    case 16:
        return gHumanWraithMineStats;
    case 18:
        return gHumanGatlingLaserStats;
    case 19:
        return gHumanHsmStats;
    case 20:
        return gHumanRemoteRepairStats;
    case 21:
        return gHumanSplineWeaponStats;
    case 22:
        return gHumanCupidStats;
    case 23:
        return gHumanHelixStats;
    case 24:
        return gHumanMortarStats;
    case 25:
        return gHumanMoleTorpedoStats;
    case 26:
        return gHumanFlameGunStats;
    case 27:
        return gHumanMineLayerStats;
    case 28:
        return gHumanAntimatterDiskStats;
    case 29:
        return gHumanHiveMissileStats;
    case 30:
        return gHumanBfmStats;
    default:
        break;
    }
    *weapon = 0;
    // An unknown field gives null with the flag back at 0, so callers file the null under unit
    // records.
    return nullptr;
}

// The campaign map counts as a technology state, so a fill there builds the same technology items
// as on the technology screen.
bool IsTechnologyState(int32_t state) {
    return state == kShellCampaignMap || state == TechnologyScreenState();
}

bool IsNetworkState(int32_t state) {
    return state == kShellNetworkSetUp || state == kShellNetworkCustomize;
}

// The item's own width is handed over as the room it takes, so its rectangle must be final by now;
// the earlier build's text faces are made before this call.
void AddItem(ListBox* list, Control* item) {
    list->AddItemBeside(item, item->m_rect.right - item->m_rect.left);
}

// Makes an item for a weapon or support level. The button works directly on the record's field and
// on gFunds through pointers, so nothing has to be copied back afterwards, and the record must
// stay in place while the item exists.
Control* MakeCustomizeItem(int32_t id, const ItemRow& row, int32_t* record, const PictureTriple* pictures) {
    auto* item = new TechButton(id, &record[row.field], row.caption, 1, row.minimum, row.maximum, 1);
    item->m_money = &gFunds;
    // Without loaded pictures the button keeps the elements its constructor gave it.
    if (pictures) {
        item->m_normalElement = pictures->first;
        item->m_hoverElement = pictures->second;
    }
    item->SetListCallbacks(ShowTechnologyText, ShowLevelDescriptionAgain);
    item->m_changed = RefreshFundsAndRating;
    // The records must go into the table of their kind: weapon records in m_tableB, unit records
    // in m_tableA. LevelRecords says which through the flag.
    int32_t weapon = 0;
    const void* records = LevelRecords(row.field, &weapon);
    (weapon ? item->m_tableB : item->m_tableA) = records;
    item->Activate();
    return item;
}

// Makes an item for a bought quantity. Cap and price are read once, for the state given, when the
// item is built; a list for another state needs a new fill.
Control* MakeBuyItem(int32_t id, const ItemRow& row, int32_t target, int32_t* record, int32_t state,
                     const PictureTriple* pictures) {
    auto* item = new TechButton(id, &record[row.field], row.caption, 1, row.minimum,
                                UnitPurchaseCap(target, state), 0);
    item->m_changed = RefreshFundsAndRating;
    // Normal and hover share one picture, since the buy set holds the same picture twice.
    if (pictures) item->m_normalElement = item->m_hoverElement = pictures->first;
    item->m_money = &gFunds;
    // A buy costs the same per unit, so it carries a fixed price and needs no table of level
    // records.
    item->m_fixedCost = UnitPurchasePrice(target, state);
    item->Activate();
    return item;
}

// Makes an item for the technology lists, for both levels and buys. A buyTarget of 0 means a
// level, which takes its range from the row and its costs from the stat records.
Control* MakeTechnologyItem(int32_t id, const ItemRow& row, int32_t* record, const PictureTriple* pictures,
                            int32_t buyTarget) {
    // Missing pictures become three nulls. That is the usual case in the earlier build, which
    // draws its captions instead.
    Picture* off = pictures ? pictures->first : nullptr;
    Picture* roll = pictures ? pictures->second : nullptr;
    Picture* on = pictures ? pictures->third : nullptr;
    int32_t maximum = row.maximum;
    // The buy rows hold 0 as their maximum, so without this step no quantity could be raised.
    if (buyTarget) maximum = buyTarget == kPurchaseLife ? kTechnologyLivesMax : kTechnologyUnitsMax;
    auto* item =
        new TechModelButton(id, &record[row.field], row.techCaption, row.minimum, maximum, off, roll, on);
    // The earlier build has no template pictures: its items are their captions, a plain button each,
    // and it shows no models.
    if (kEarlierBuild)
        item->BuildTextPictures(kPlainItemFont, row.techCaption, kPlainItemScheme, kPlainItemWidth,
                                kPlainItemHeight, kPlainItemInset, kPlainItemInset);
    item->m_costMultiplier = 1000;
    if (buyTarget) {
        // Priced for the technology screen's state even when the list is being filled for the
        // campaign map, so both show the same price.
        item->m_fixedCost = UnitPurchasePrice(buyTarget, TechnologyScreenState());
    } else {
        // The stats decide the kind of item as well as its costs: SetWeaponStats and
        // SetChassisStats expect different records, so the flag must be tested before the pointer
        // is passed on.
        int32_t weapon = 0;
        const void* records = LevelRecords(row.field, &weapon);
        if (weapon)
            item->SetWeaponStats(records);
        else
            item->SetChassisStats(records);
    }
    // Files are numbered from 1 and levels from 0: level 0 of the tank loads pst1t.bdm and level 4
    // pst5t.bdm. For a name without %d, snprintf ignores the number, so the laser gets xlasr.bdm
    // at levels 0, 1 and 2. The loop ends at once for a null model and in the earlier build.
    for (int32_t level = 0; !kEarlierBuild && row.model && level < row.modelLevels; ++level) {
        char file[kTechModelNameSize];
        std::snprintf(file, sizeof file, row.model, level + 1);
        item->SetLevelModel(level, file, 0);
    }
    return item;
}

// Fills the Wraith, supports or buys tab. It starts from the Wraith's tables and replaces them for
// the other two tabs; rows, both picture sets and the buy targets are then read with the same
// index.
void BuildPurchaseTab(ListBox* list, int32_t state, int32_t* record) {
    const ItemRow* rows = kWraithItems.data();
    int32_t count = static_cast<int32_t>(kWraithItems.size());
    int32_t set = kWeaponPictures, templates = kWeaponTemplatePictures;
    if (gCustomizeTab == kTabSupports) {
        rows = kSupportItems.data();
        count = static_cast<int32_t>(kSupportItems.size());
        set = kSupportPictures;
        templates = kSupportTemplatePictures;
    } else if (gCustomizeTab == kTabBuys) {
        rows = kBuyItems;
        count = static_cast<int32_t>(std::size(kBuyItems));
        set = kBuyPictures;
        templates = kBuyTemplatePictures;
    }
    const bool technology = IsTechnologyState(state);
    for (int32_t i = 0; i < count; ++i) {
        // Ids follow the row, so SAM SITE, row 4 in the later build, gets 424. They are used again
        // on another tab, which works because the list is cleared between tabs.
        const int32_t id = kFirstItemId + i;
        // kBuyTargets has entries for the buys tab alone, so it must not be indexed on the longer
        // tabs.
        const int32_t buyTarget = gCustomizeTab == kTabBuys ? kBuyTargets[i] : 0;
        Control* item;
        if (technology)
            item = MakeTechnologyItem(id, rows[i], record, CustomizePicture(templates, i), buyTarget);
        else if (buyTarget)
            item = MakeBuyItem(id, rows[i], buyTarget, record, state, CustomizePicture(set, i));
        else
            item = MakeCustomizeItem(id, rows[i], record, CustomizePicture(set, i));
        // The makers return a plain Control. The cast gives null for an item that is no
        // TechButton, and the link back to the list is then left out.
        if (auto* button = dynamic_cast<TechButton*>(item)) button->m_list = list;
        AddItem(list, item);
    }
}

void BuildMapTab(ListBox* list, int32_t state) {
    // In a network game the map options belong to the host. Other players still see the items, but
    // these are not activated.
    const bool mayChange = !IsNetworkState(state) || gIsHost;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kMapOptions)); ++i) {
        // The button switches the override itself between 0 and 1, so the choice outlives the item
        // and is shown again by the next fill.
        auto* item = new OnOffButton(kFirstItemId + i, &gSwitchOverrides[kMapOptions[i].missionSwitch],
                                     kMapOptions[i].caption, 1, 0, 1, 0);
        item->m_changed = RefreshRatingAfterBuy;
        if (const PictureTriple* pictures = CustomizePicture(kMapOptionPictures, i))
            item->m_normalElement = item->m_hoverElement = pictures->first;
        item->m_list = list;
        if (mayChange) item->Activate();
        AddItem(list, item);
    }
}

// The tab is stored before the message goes out, because the fill reads gCustomizeTab. The
// parameter 1 makes the refill start at the left end. Without a dispatcher the tab still changes,
// and the next fill shows it.
int32_t ChooseTab(int32_t tab) {
    gCustomizeTab = tab;
    if (gDispatcher) gDispatcher->Send(kCustomizeListId, kListCallbackMessage, 1);
    return 1;
}

} // namespace

// Loads the pictures in the order of the item tables, which is what makes CustomizePicture(set, i)
// belong to row i.
void LoadCustomizePictures() {
    for (int32_t set :
         {kWeaponPictures, kSupportPictures, kBuyPictures, kMapOptionPictures, kGraphicsOptionPictures})
        gSetCounts[set] = 0;
    for (const PictureStems& stems : kWeaponStems) {
        AppendUpDown(kWeaponPictures, kWeaponFolder, stems);
        if (stems.templateStem) AppendTemplates(kWeaponTemplatePictures, stems.templateStem);
    }
    for (const PictureStems& stems : kSupportStems) {
        AppendUpDown(kSupportPictures, kSupportFolder, stems);
        if (stems.templateStem) AppendTemplates(kSupportTemplatePictures, stems.templateStem);
    }
    for (const char* stem : kBuyStems) {
        // Buys have just an "up" picture in the customize folder, while their technology entry
        // below has the usual three.
        AppendTwice(kBuyPictures, LoadPicture(kBuyFolder, stem, "up.bmp"));
        if (!kEarlierBuild) AppendTemplates(kBuyTemplatePictures, stem);
    }
    for (const char* file : kMapFiles) AppendTwice(kMapOptionPictures, LoadPicture(kMapFolder, file, ""));
    for (const char* file : kGraphicsFiles)
        AppendTwice(kGraphicsOptionPictures, LoadPicture(kGraphicsFolder, file, ""));
}

// Deletes the pictures of every set. Items point at these pictures without owning them, so no list
// may still hold items that draw them.
void FreeCustomizePictures() {
    for (int32_t set = 0; set < kPictureSetCount; ++set) {
        for (PictureTriple& entry : gSets[set]) {
            // The second picture is compared with the first while both pointers are still valid;
            // the entries made by AppendTwice would otherwise be deleted twice.
            if (entry.second != entry.first) delete entry.second;
            delete entry.first;
            delete entry.third;
            // Nulling the entry makes another call harmless, as deleting a null pointer does
            // nothing.
            entry = PictureTriple{};
        }
        gSetCounts[set] = 0;
    }
}

// The index is checked against the filled count, not the capacity. The pointer leads into the
// static table, so its contents become null once the pictures are freed.
const PictureTriple* CustomizePicture(int32_t set, int32_t index) {
    if (set < 0 || set >= kPictureSetCount || index < 0 || index >= gSetCounts[set]) return nullptr;
    return &gSets[set][index];
}

int32_t CustomizePictureCount(int32_t set) {
    return set >= 0 && set < kPictureSetCount ? gSetCounts[set] : 0;
}

// A side outside 0 to kSetupRecordCount - 1 also falls back to the first record, so callers get a
// usable pointer without a check.
int32_t* LocalPlayerSetupRecord() {
    const int32_t side = gLocalPlayer ? gLocalPlayer->m_side : 0;
    return side >= 0 && side < kSetupRecordCount ? gLocalSetupRecords[side] : gLocalSetupRecords[0];
}

int32_t FillCustomizeList(ListBox* list, int32_t, int32_t resetScroll) {
    return FillCustomizeListFor(list, GetShellState(), resetScroll);
}

// Empties the list and builds it again for the current tab. A null list is accepted and nothing
// happens; a tab value outside the four leaves the list empty.
int32_t FillCustomizeListFor(ListBox* list, int32_t state, int32_t resetScroll) {
    if (!list) return 1;
    int32_t offset = 0;
    // Measured before Clear, while the first item still exists. With the list's left edge at 100
    // and the first item scrolled to 30 the offset is -70, and the new items are shifted by the
    // same amount below.
    if (!resetScroll && list->m_first) offset = list->m_first->m_rect.left - list->m_rect.left;
    list->Clear();
    const bool technology = IsTechnologyState(state);
    // The selection may point at an item of the old fill, so it is dropped before new items are
    // built.
    if (technology) gSelectedTechItem = nullptr;
    if (gCustomizeTab == kTabMap)
        BuildMapTab(list, state);
    else if (gCustomizeTab >= kTabWraith && gCustomizeTab <= kTabBuys)
        BuildPurchaseTab(list, state, LocalPlayerSetupRecord());
    if (offset != 0) list->ScrollBy(offset);
    // A press and release 10 pixels inside the list's top left corner selects the item there, as a
    // player's click would. It comes after the scroll, so with a kept scroll it picks the item now
    // at the left edge, which need not be the first.
    if (technology && list->m_first) {
        const int32_t x = list->m_rect.left + 10, y = list->m_rect.top + 10;
        list->OnLButtonDown(x, y, 0, 0);
        list->OnLButtonUp(x, y, 0, 0);
    }
    return 1;
}

// The four tab actions differ in the tab alone and ignore their arguments.
int32_t ShowWraithTab(BitmapButton*, int32_t, int32_t) {
    return ChooseTab(kTabWraith);
}

int32_t ShowSupportsTab(BitmapButton*, int32_t, int32_t) {
    return ChooseTab(kTabSupports);
}

int32_t ShowBuysTab(BitmapButton*, int32_t, int32_t) {
    return ChooseTab(kTabBuys);
}

int32_t ShowMapTab(BitmapButton*, int32_t, int32_t) {
    return ChooseTab(kTabMap);
}
