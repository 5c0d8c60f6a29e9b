/*
 * Feeds script text to the parser and checks the rules, variables and names it leaves behind, or
 * the error it reports. Two keyword tables drive the broad tests: their entries are read one at a
 * time and also joined into one long script, which is then cut at each length. RuleText and its
 * helpers turn a parsed rule back into a line of text, so that whole rules can be compared as
 * strings. The rule texts lean on default declarations, which make n, slot and here known before
 * the first rule is read.
 */
#include <sstream>
#include <string>

#include "ScriptTestBase.h"
#include "audio/SoundList.h"

namespace {

using ScriptParserTest = ScriptTest;

// One rule of every action keyword, and an IF of every condition keyword, each on its own line.
const char* const kEveryAction[] = {
    "CREATE_UNIT tank1 0 AI_TANK LOC(10, 20, 0) YAW(90) NULL NULL",
    "CREATE_UNIT guard slot SOLDIER here YAW(-90) tank1 NULL",
    "CREATE_FALLING_PU drop1 0 1.5 4 PU_MONEY 500",
    "CREATE_FIXED_PU gift 1 VEC(1, 2, 3) PU_RANDOM n",
    "DESTROY_UNIT tank1",
    "REMOVE_UNIT guard",
    "GET_LOCATION HTANK 0 here 2",
    "GET_LOCATION tank1 here",
    "REFRESH_WEAPONS 0",
    "PLAY_MESSAGE {hello}",
    "PLAY_MESSAGE 2 {to side two}",
    "SHOW_BILLBOARD slot {board} 10",
    "PLAY_SOUND 0 KSAT",
    "CHANGE_VBL n ADD RANDOM_INT 5",
    "CHANGE_VBL PLAYER_MONEY 0 SUB 100",
    "CHANGE_VBL CITADEL_LODE 2 MUL 2",
    "CHANGE_VBL LFL_SETTINGS TANK_RATE DIV n",
    "CHANGE_VBL n SET PLAYER_TANK_HEALTH slot",
    "CHANGE_LOC_VBL here ADD VEC(1, 0, -1)",
    "SET_TELEPORTER tp1 1",
    "SET_TPORT_OWNER tp1 -1",
    "SET_GATE gate1 GAME_TIME",
    "IMP_GRAB_CITADEL n",
    "SET_NAV_POINT here ON",
    "UPDATE_NP tank1 n",
    "SET_USE_DEFAULT_VICTORY 0",
    "COUNT_OBJECTS 4 TURRET n",
    "CURRENT_WEAPON 0 LEFT n",
    "GOTO_OVERHEAD 0",
    "GOTO_CITADEL slot",
    "GOTO_PTRI 1",
    "END_MISSION 0 1 8 {You won}",
    "KILLER_SAT 3 LOC(5, 5, 0)",
    "FOR n EQUAL 1 TO 3 DO ( PLAY_MESSAGE {tick} )",
};

// An entry is only the condition; the tests wrap it in an IF with a THEN clause. The last one
// shows that extra parentheses around a condition are accepted as long as they pair up.
const char* const kEveryCondition[] = {
    "AND ( IS_ALIVE tank1 NOT ( DIED_WELL tank1 ) )",
    "OR ( LIVED_AND_DIED tank1 DIED_VIOLENT tank1 )",
    "CLOSE tank1 guard 3",
    "CLOSE HTANK slot guard 3.5",
    "CLOSE_PT tank1 here 2",
    "CLOSE_PT HTANK 0 LOC(1, 2, 3) 2",
    "CITADEL_OWNED 0 ANY",
    "CITADEL_OWNED_W_TOWER 0 ALL",
    "CITADEL_OWNED_W_STRG_TOWER slot n",
    "PLAYER_PROPS 0 IN_OVERHEAD_MAP",
    "PLAYER_PROPS 1 IN_CITADEL",
    "PLAYER_PROPS slot IN_POWER_TRI",
    "PLAYER_HAS_UNITS 4",
    "ONLY_I_SURVIVE 0",
    "VBL_TEST n LESS_THAN_EQUAL 3",
    "VBL_TEST GAME_TIME GREATER_THAN_EQUAL PLAYER_MONEY 0",
    "VBL_TEST SOUND_LENGTH KSAT LESS_THAN PLAYER_SPEED_SETTING 0",
    "VBL_TEST PLAYER_WEPN_SETTING slot GREATER_THAN PLAYER_SHIELD_SETTING 1",
    "VBL_TEST CITADEL_LODE n EQUAL LFL_SETTINGS 2ND_IMP_ATTACK",
    "GATE_UP gate1",
    "((( IS_ALIVE guard )))",
};

// A rule as text: its class and the operands it keeps, the side as the start slot's side (sN), an int
// variable (vN) or none (-), a point as its loc variable (@N) or its coordinates.
std::string SideText(const ScriptSide& side) {
    // The side is matched by pointer against the player table, so s3 means the player at index 3.
    // It is looked at before the variable, which counts only when no player matched.
    for (int32_t i = 0; i < kSideCount; ++i)
        if (side.side && side.side == gPlayerTable[i]) return "s" + std::to_string(i);
    return side.variable >= 0 ? "v" + std::to_string(side.variable) : "-";
}
// Kind, parameter and side are joined by colons: PLAYER_MONEY slot reads 2:1:v1, and the constant
// -3 reads 18:-3:- because it has no side.
std::string ValueText(const ScriptValue& value) {
    return std::to_string(value.kind) + ":" + std::to_string(value.parameter) + ":" + SideText(value.side);
}
// The index of a location variable wins over the coordinates: index 0 gives @0, and only a
// negative index prints the three numbers.
std::string PointText(const ScriptPoint& point) {
    if (point.locIndex >= 0) return "@" + std::to_string(point.locIndex);
    std::ostringstream text;
    text << "(" << point.point[0] << "," << point.point[1] << "," << point.point[2] << ")";
    return text.str();
}
// A null entry prints as the word null, so a missing binding shows up in the compared string
// instead of ending the test run.
std::string EntryText(const ScriptNameEntry* entry) {
    return entry ? entry->name : "null";
}
// The fold writes a space after each part and pop_back takes the last one off. At least one part
// is needed, since pop_back on an empty string is undefined. Floats print in the stream's default
// form, so 256.0f reads 256.
template <typename... Parts> std::string Join(const Parts&... parts) {
    std::ostringstream text;
    ((text << parts << ' '), ...);
    std::string joined = text.str();
    joined.pop_back();
    return joined;
}
// Finds the rule's class by trying the casts in turn, then prints its operands in the order that
// the expected strings follow. The first cast that succeeds decides, so a class derived from
// another must be tried before its base. A class with no branch here gives a question mark, which
// matches none of the expected strings.
std::string RuleText(ScriptAction* rule) {
    // The int32_t braces around m_kind, here and further down, make the stream print a number even
    // if the field has a character-sized type, which would print as a letter.
    if (auto* a = dynamic_cast<CreateUnitAction*>(rule))
        return Join("unit", a->m_name, SideText(a->m_side), PointText(a->m_point), int32_t{a->m_kind},
                    a->m_heading, a->m_leaderName, a->m_followerName);
    // Falling and fixed power-ups share this class, and m_fixed tells them apart. In the expected
    // strings a falling one has its two radii and a zero point, a fixed one its point and zero
    // radii.
    if (auto* a = dynamic_cast<CreatePuAction*>(rule))
        return Join("pu", a->m_name, SideText(a->m_side), a->m_fixed, PointText(a->m_point), a->m_minRadius,
                    a->m_maxRadius, a->m_type, ValueText(a->m_amount));
    if (auto* a = dynamic_cast<DestroyUnitAction*>(rule)) return Join("destroy", a->m_name);
    if (auto* a = dynamic_cast<RemoveUnitAction*>(rule)) return Join("remove", a->m_name);
    // Both kinds of GET_LOCATION print as locate; this one gives a side such as s3 where the other
    // gives the name of an object.
    if (auto* a = dynamic_cast<GetLocationHtankAction*>(rule))
        return Join("locate", SideText(a->m_side), a->m_locIndex, a->m_distance);
    if (auto* a = dynamic_cast<GetLocationAction*>(rule))
        return Join("locate", EntryText(a->m_entry), a->m_locIndex, a->m_distance);
    if (auto* a = dynamic_cast<SetTeleporterAction*>(rule)) return Join("teleporter", a->m_name, a->m_active);
    if (auto* a = dynamic_cast<SetTportOwnerAction*>(rule))
        return Join("owner", a->m_name, SideText(a->m_side));
    if (auto* a = dynamic_cast<SetGateAction*>(rule))
        return Join("gate", a->m_gateIndex, ValueText(a->m_state));
    // A citadel given as a number prints that number and then -1 for the variable, so
    // IMP_GRAB_CITADEL 7 reads grab 7 -1.
    if (auto* a = dynamic_cast<ImpGrabCitadelAction*>(rule))
        return Join("grab", a->m_citadel, a->m_citadelVariable);
    if (auto* a = dynamic_cast<KillerSatAction*>(rule))
        return Join("ksat", SideText(a->m_side), PointText(a->m_point));
    if (auto* a = dynamic_cast<RefreshWeaponsAction*>(rule)) return Join("refresh", SideText(a->m_side));
    // m_change is the number of the operation; in the expected strings SUB is 1, MUL is 2, DIV is
    // 3 and SET is 4. A new operation put between them would change those strings.
    if (auto* a = dynamic_cast<ChangeVblAction*>(rule))
        return Join("change", ValueText(a->m_target), a->m_change, ValueText(a->m_value));
    if (auto* a = dynamic_cast<ChangeLocVblAction*>(rule))
        return Join("changeloc", a->m_target, a->m_change, PointText(a->m_source));
    if (auto* a = dynamic_cast<CountObjectsAction*>(rule))
        return Join("count", SideText(a->m_side), int32_t{a->m_kind}, a->m_target);
    if (auto* a = dynamic_cast<CurrentWeaponAction*>(rule))
        return Join("weapon", SideText(a->m_side), int32_t{a->m_right}, a->m_target);
    if (auto* a = dynamic_cast<PlayMessageAction*>(rule))
        return Join("message", SideText(a->m_side), "{" + std::string(a->m_text) + "}");
    if (auto* a = dynamic_cast<ShowBillboardAction*>(rule))
        return Join("board", SideText(a->m_side), "{" + std::string(a->m_text) + "}", a->m_seconds);
    if (auto* a = dynamic_cast<PlaySoundAction*>(rule)) return Join("sound", SideText(a->m_side), a->m_row);
    if (auto* a = dynamic_cast<SetNavPointAction*>(rule)) return Join("nav", PointText(a->m_point), a->m_on);
    if (auto* a = dynamic_cast<UpdateNpAction*>(rule)) return Join("np", EntryText(a->m_entry), a->m_target);
    // One class serves three keywords, told apart by m_mode: 0 for GOTO_OVERHEAD, 1 for
    // GOTO_CITADEL and 2 for GOTO_PTRI.
    if (auto* a = dynamic_cast<GotoAction*>(rule)) return Join("goto", a->m_mode, SideText(a->m_side));
    if (auto* a = dynamic_cast<EndMissionAction*>(rule))
        return Join("end", SideText(a->m_side), a->m_win, a->m_delay, "{" + std::string(a->m_text) + "}");
    if (auto* a = dynamic_cast<SetUseDefaultVictoryAction*>(rule)) return Join("victory", a->m_value);
    return "?";
}

// The power-up actions load their models as they are read; this world has no model files, so the
// loader's notes of the missing model files are all the debug text there may be.
bool OnlyMissingModelNotes(const std::vector<std::string>& texts) {
    // With position 0, rfind can match only at the very start, so this tests for a prefix without
    // searching the rest of the text. An empty list passes.
    for (const std::string& text : texts)
        if (text.rfind("No power-up model", 0) != 0 && text.rfind("Error in ParseSDFFile", 0) != 0)
            return false;
    return true;
}

TEST_F(ScriptParserTest, EveryActionAndConditionKeywordIsRead) {
    for (const char* action : kEveryAction) {
        EXPECT_EQ(ParseRules(action), 1) << action;
        // FOR counts as one rule as well: its body belongs to the loop and does not appear at the
        // top level.
        EXPECT_EQ(Rules().size(), 1u) << action;
    }
    for (const char* condition : kEveryCondition) {
        // A condition cannot stand as a rule of its own, so it gets an IF with the shortest clause
        // that is allowed; an empty THEN is refused.
        const std::string rule = std::string("IF ( ") + condition + " ) THEN ( SET_USE_DEFAULT_VICTORY 1 )";
        EXPECT_EQ(ParseRules(rule), 1) << condition;
        EXPECT_NE(FirstRule<IfAction>(), nullptr) << condition;
    }
    // In one script the rules follow each other directly, so an action that took a token too many
    // or too few would upset its neighbour, and the parse or the count would fail.
    std::string all;
    for (const char* action : kEveryAction) all += std::string(action) + "\n";
    ASSERT_EQ(ParseRules(all), 1);
    EXPECT_EQ(Rules().size(), std::size(kEveryAction));
    EXPECT_TRUE(OnlyMissingModelNotes(DebugTexts()));
}

// Every operand form of each action, read into the rule as written; an optional operand that is not
// there leaves its token to the next rule.
TEST_F(ScriptParserTest, EachActionKeepsItsOperandsAndLeavesTheRestToTheNextRule) {
    // The first text is the script; the second is the RuleText of each rule, joined by bars,
    // followed by the names the script registered in list order.
    struct Case {
        const char* rules;
        const char* read;
    };
    // Points are scaled by 512 and two axes change places: VEC(1, 2, 3) becomes (-512,1536,1024),
    // with the first number negated and the third in the middle. LOC also shifts the first axis,
    // so LOC(1, 2, 3) starts with 131072 - 512 = 130560. Distances scale the same way, 0.25 to
    // 128. A yaw is counted in 2048 steps to the circle with the fraction dropped: 45.5 * 2048 /
    // 360 = 258.8, kept as 258.
    const Case cases[] = {
        {"CREATE_UNIT u slot HEAVY_TURRET VEC(1, 2, 3) YAW(45.5) lead follow",
         "unit u v1 (-512,1536,1024) 40 258 lead follow / names: follow lead u"},
        {"CREATE_FALLING_PU p slot 0.5 2 PU_TANKS RANDOM_INT 3",
         "pu p v1 0 (0,0,0) 256 1024 6 11:3:- / names: p"},
        {"CREATE_FIXED_PU p 3 here PU_BOMBERS PLAYER_MONEY slot", "pu p s3 1 @0 0 0 8 2:1:v1 / names: p"},
        {"DESTROY_UNIT a REMOVE_UNIT b", "destroy a | remove b / names: a b"},
        {"GET_LOCATION a here 0.25 GET_LOCATION HTANK 3 here GOTO_PTRI 0",
         "locate a 0 128 | locate s3 0 0 | goto 2 s0 / names: a"},
        {"GET_LOCATION HTANK slot here 1.5", "locate v1 0 768 / names:"},
        {"REFRESH_WEAPONS slot", "refresh v1 / names:"},
        {"PLAY_MESSAGE slot {a} PLAY_MESSAGE 5 {b} PLAY_MESSAGE 3x {c}",
         "message v1 {a} | message s5 {b} | message s3 {c} / names:"},
        {"SHOW_BILLBOARD 0 {a} -7 SHOW_BILLBOARD {b} GOTO_PTRI 0",
         "board s0 {a} -7 | board s0 {b} 4 | goto 2 s0 / names:"},
        {"PLAY_SOUND slot KSAT", "sound v1 7 / names:"},
        {"CHANGE_VBL PLAYER_MONEY slot MUL SOUND_LENGTH KSAT CHANGE_VBL CITADEL_LODE n DIV -3",
         "change 2:1:v1 2 19:7:- | change 4:0:- 3 18:-3:- / names:"},
        {"CHANGE_LOC_VBL here SUB here CHANGE_LOC_VBL here SET LOC(1, 2, 3)",
         "changeloc 0 1 @0 | changeloc 0 4 (130560,1536,1024) / names:"},
        {"SET_TELEPORTER t 0 SET_TELEPORTER t 12", "teleporter t 0 | teleporter t 12 / names: t"},
        {"SET_TPORT_OWNER t 0 SET_TPORT_OWNER t 5", "owner t s0 | owner t s5 / names: t"},
        {"SET_GATE g n", "gate -1 7:0:- / names:"},
        {"IMP_GRAB_CITADEL 7", "grab 7 -1 / names:"},
        {"SET_NAV_POINT VEC(1, 2, 3) OFF", "nav (-512,1536,1024) 0 / names:"},
        {"UPDATE_NP a slot", "np a 1 / names: a"},
        {"SET_USE_DEFAULT_VICTORY 1", "victory 1 / names:"},
        {"COUNT_OBJECTS slot AAV n", "count v1 39 0 / names:"},
        {"CURRENT_WEAPON slot RIGHT n", "weapon v1 1 0 / names:"},
        {"GOTO_OVERHEAD 1 GOTO_CITADEL 2 GOTO_PTRI slot", "goto 0 s1 | goto 1 s2 | goto 2 v1 / names:"},
        {"END_MISSION slot 0 0 {}", "end v1 0 0 {} / names:"},
        {"KILLER_SAT slot here", "ksat v1 @0 / names:"},
    };
    // Some forms are accepted that look wrong: PLAY_MESSAGE 3x takes the leading digit and means
    // slot 3, and SET_GATE with an unknown gate keeps index -1. SHOW_BILLBOARD without a slot and
    // a time falls back to side 0 and 4.
    for (const Case& c : cases) {
        ASSERT_EQ(ParseRules(c.rules), 1) << c.rules;
        std::string read;
        for (ScriptAction* rule : Rules()) read += (read.empty() ? "" : " | ") + RuleText(rule);
        read += " / names:";
        // The walk skips the list's placeholder head. Only this case's own names may appear, so a
        // parse has to start with an empty name list.
        for (const ScriptNameEntry* entry = gScriptNames->next; entry; entry = entry->next)
            read += std::string(" ") + entry->name;
        EXPECT_EQ(read, c.read) << c.rules;
    }
}

TEST_F(ScriptParserTest, DeclarationsGoIntoTheTables) {
    // The words after END_SCRIPT_FILE end in an open parenthesis, which would be refused if it
    // were read. The second point has spaces around its parentheses and commas and the first has
    // few, yet both must read alike.
    ASSERT_EQ(Parse("START_SCRIPT_FILE\nVDECL VINT low -12\nVDECL VLOC a LOC(10, 20, 0)\n"
                    "VDECL VLOC b VEC ( 10 , 20 , 0 )\nEND_SCRIPT_FILE trailing words are never read ("),
              1);
    EXPECT_EQ(gIntVariables[FindIntVariable("low")]->value, -12);
    const ScriptLocVariable* a = gLocVariables[FindLocVariable("a")];
    // LOC and VEC differ in the first axis only: 131072 - 10 * 512 = 125952 here, against -10 *
    // 512 = -5120 for b. The second number goes to z, 20 * 512 = 10240, and the third to y.
    EXPECT_EQ(a->x, 125952.0f);
    EXPECT_EQ(a->y, 0.0f);
    EXPECT_EQ(a->z, 10240.0f);
    const ScriptLocVariable* b = gLocVariables[FindLocVariable("b")];
    EXPECT_EQ(b->x, -5120.0f);
    EXPECT_EQ(b->z, 10240.0f);
    // Declarations fill the tables but make no rule, so the list stays null.
    EXPECT_EQ(gScriptRules, nullptr);
}

TEST_F(ScriptParserTest, OperandsReachTheRulesAsWritten) {
    ASSERT_EQ(ParseRules("CREATE_UNIT u 0 AI_TANK here YAW(90) lead NULL\n"
                         "CREATE_UNIT v 0 BOMBER here YAW(360) NULL NULL\n"
                         "SHOW_BILLBOARD {a \\{b\\} c\\nd}\nEND_MISSION 0 1 3 {x}\nEND_MISSION 0 0 8 {y}\n"
                         "GET_LOCATION u here REFRESH_WEAPONS 0\nSET_TPORT_OWNER u 4\nSET_TPORT_OWNER u -1\n"
                         "CREATE_UNIT w 0 CONVOY_TRUCK here YAW(-90) NULL NULL\n"),
              1);
    const std::vector<ScriptAction*> rules = Rules();
    // The indexes below follow the order of the script, so unit w, written last, is rule 9. The
    // size is asserted first because the vector is then indexed without a check.
    ASSERT_EQ(rules.size(), 10u);
    auto* unit = dynamic_cast<CreateUnitAction*>(rules[0]);
    ASSERT_NE(unit, nullptr);
    // 90 degrees is a quarter of 2048 steps, 512. Further down 360 stays 2048 and -90 stays -512:
    // the parser does not wrap a heading into one turn.
    EXPECT_EQ(unit->m_heading, 512);
    EXPECT_EQ(unit->m_kind, 33);
    EXPECT_EQ(unit->m_point.locIndex, FindLocVariable("here"));
    // The script creates no unit called lead; naming it as a leader is enough to register the
    // name. NULL stands for no unit and leaves no entry.
    EXPECT_NE(FindScriptName("lead"), nullptr);
    EXPECT_EQ(FindScriptName("NULL"), nullptr);
    EXPECT_EQ(dynamic_cast<CreateUnitAction*>(rules[1])->m_heading, 2048);
    EXPECT_EQ(dynamic_cast<CreateUnitAction*>(rules[9])->m_heading, -512);
    auto* board = dynamic_cast<ShowBillboardAction*>(rules[2]);
    ASSERT_NE(board, nullptr);
    // An escaped brace loses its backslash and does not end the text, and a backslash followed by
    // n becomes a line break.
    EXPECT_STREQ(board->m_text, "a {b} c\nd");
    EXPECT_EQ(board->m_seconds, 4);
    EXPECT_EQ(board->m_side.side, gLocalPlayer);
    // The delay is scaled by 31.25 and the fraction dropped: 3 gives 93.75, kept as 93, and 8
    // gives exactly 250.
    EXPECT_EQ(dynamic_cast<EndMissionAction*>(rules[3])->m_delay, 93);
    EXPECT_EQ(dynamic_cast<EndMissionAction*>(rules[4])->m_delay, 250);
    // The distance is optional. The next token is REFRESH_WEAPONS, so the distance stays 0 and the
    // keyword must be left for rule 6.
    EXPECT_EQ(dynamic_cast<GetLocationAction*>(rules[5])->m_distance, 0.0f);
    EXPECT_NE(dynamic_cast<RefreshWeaponsAction*>(rules[6]), nullptr);
    EXPECT_EQ(dynamic_cast<SetTportOwnerAction*>(rules[7])->m_side.side, gPlayerTable[4]);
    // For a teleporter's owner -1 means the local player, while 4 in the rule before names a start
    // slot.
    EXPECT_EQ(dynamic_cast<SetTportOwnerAction*>(rules[8])->m_side.side, gLocalPlayer);
}

TEST_F(ScriptParserTest, ConditionOperands) {
    ASSERT_EQ(ParseRules("IF ( CITADEL_OWNED 0 ANY ) THEN ( GOTO_PTRI 0 ) ELSE ( GOTO_PTRI 1 GOTO_PTRI 2 )"),
              1);
    auto* owned = FirstCondition<CitadelOwnedCondition>();
    ASSERT_NE(owned, nullptr);
    // ANY is kept as the marker -24 in the field that otherwise holds a citadel number. The
    // variable index is -1 because no variable was named.
    EXPECT_EQ(owned->m_citadel, -24);
    EXPECT_EQ(owned->m_citadelVariable, -1);
    EXPECT_EQ(FirstRule<IfAction>()->m_then.size(), 1u);
    EXPECT_EQ(FirstRule<IfAction>()->m_else.size(), 2u);

    ASSERT_EQ(ParseRules("IF ( CITADEL_OWNED_W_TOWER slot 99 ) THEN ( GOTO_PTRI 0 )"), 1);
    owned = FirstCondition<CitadelOwnedCondition>();
    // A number is kept as written when the script is read, even one as high as 99. The W_TOWER
    // form uses the same class as plain CITADEL_OWNED and differs in m_mode.
    EXPECT_EQ(owned->m_citadel, 99);
    EXPECT_EQ(owned->m_mode, 1);
    EXPECT_EQ(owned->m_side.variable, FindIntVariable("slot"));

    ASSERT_EQ(ParseRules("IF ( VBL_TEST n GREATER_THAN 7 ) THEN ( GOTO_PTRI 0 )"), 1);
    auto* test = FirstCondition<VblTestCondition>();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->m_left.kind, kValueVariable);
    EXPECT_EQ(test->m_right.kind, kValueConstant);
    EXPECT_EQ(test->m_right.parameter, 7);
    EXPECT_EQ(test->m_comparison, kCompareGreater);

    // CLOSE HTANK with a slot variable registers only the second name.
    ASSERT_EQ(ParseRules("IF ( CLOSE HTANK slot depot 2 ) THEN ( GOTO_PTRI 0 )"), 1);
    auto* close = FirstCondition<CloseHtankCondition>();
    ASSERT_NE(close, nullptr);
    // The radius of 2 is scaled to 2 * 512 = 1024 and kept squared, so it has to be compared with
    // a squared distance.
    EXPECT_EQ(close->m_radiusSquared, 1024.0f * 1024.0f);
    EXPECT_NE(FindScriptName("depot"), nullptr);
    EXPECT_EQ(FindScriptName("slot"), nullptr);
}

// Skipping a section has to count the sections opened inside it. If the skip of the MP_ONLY block
// stopped at the first END_SECTION, the second one would be left over as a stray token.
TEST_F(ScriptParserTest, SectionsChooseTheLinesThatExist) {
    const std::string text = "START_SCRIPT_FILE\n"
                             "START_SECTION_MP_ONLY\n"
                             "PLAY_MESSAGE {mp}\n"
                             "START_SECTION_OPTIONAL\n"
                             "PLAY_MESSAGE {mp optional}\n"
                             "END_SECTION\n"
                             "END_SECTION\n"
                             "START_SECTION_SP_ONLY\n"
                             "PLAY_MESSAGE {sp}\n"
                             "END_SECTION\n"
                             "  # a comment\n"
                             "START_SECTION_OPTIONAL\n"
                             "PLAY_MESSAGE {both}\n"
                             "END_SECTION\n"
                             "END_SCRIPT_FILE\n";
    // The second argument chooses the mode: 0 keeps the SP_ONLY lines and 1 the MP_ONLY lines. An
    // OPTIONAL section that stands by itself is read in both.
    ASSERT_EQ(Parse(text, 0), 1);
    std::vector<std::string> texts;
    // The cast is used without a check because this text holds no rule but PLAY_MESSAGE; any other
    // action added to it would give a null pointer here.
    for (ScriptAction* rule : Rules()) texts.push_back(dynamic_cast<PlayMessageAction*>(rule)->m_text);
    EXPECT_EQ(texts, (std::vector<std::string>{"sp", "both"}));
    ASSERT_EQ(Parse(text, 1), 1);
    texts.clear();
    for (ScriptAction* rule : Rules()) texts.push_back(dynamic_cast<PlayMessageAction*>(rule)->m_text);
    EXPECT_EQ(texts, (std::vector<std::string>{"mp", "mp optional", "both"}));
}

// The line counts from 1 and takes in START_SCRIPT_FILE, blank lines and comments. The last field
// is a piece that one of the debug texts must contain, not necessarily a whole message.
struct Refusal {
    const char* text;
    int32_t line;
    const char* says;
};

TEST_F(ScriptParserTest, AMalformedScriptIsRefusedWithItsLine) {
    const Refusal cases[] = {
        {"PLAY_MESSAGE {x}\nEND_SCRIPT_FILE\n", 1, "START_SCRIPT_FILE"},
        {"START_SCRIPT_FILE\nPLAY_MESSAGE {x}\n", 2, "end of file"},
        {"START_SCRIPT_FILE\n\n# note\nPLAY_MESSAGE {x}\nnonsense\n", 5, "END_SCRIPT_FILE"},
        {"START_SCRIPT_FILE\nVDECL VINT n abc\nEND_SCRIPT_FILE\n", 2, "int constant"},
        {"START_SCRIPT_FILE\nVDECL VSTR n 1\nEND_SCRIPT_FILE\n", 2, "VDECL"},
        {"START_SCRIPT_FILE\nPLAY_MESSAGE {no end\nEND_SCRIPT_FILE\n", 2, "'}'"},
        {"START_SCRIPT_FILE\nPLAY_MESSAGE {ends in a backslash\\\nEND_SCRIPT_FILE\n", 2, "'}'"},
        {"START_SCRIPT_FILE\nSTART_SECTION\nEND_SECTION\nEND_SCRIPT_FILE\n", 2, "section"},
        {"START_SCRIPT_FILE\n  START_SECTION_OPTIONAL\nEND_SCRIPT_FILE\n", 2, "END_SCRIPT_FILE"},
        {"START_SCRIPT_FILE\nSTART_SECTION_MP_ONLY\nPLAY_MESSAGE {x}\n", 3, "END_SECTION"},
        {"START_SCRIPT_FILE\nIF ( IS_ALIVE a ) THEN ( )\nEND_SCRIPT_FILE\n", 2, "'Then' clause"},
        {"START_SCRIPT_FILE\nIF ( IS_ALIVE a ) THEN ( GOTO_PTRI 0 ) ELSE ( )\nEND_SCRIPT_FILE\n", 2,
         "'Else'"},
        {"START_SCRIPT_FILE\nVDECL VINT i 0\nFOR i EQUAL 1 TO 2 DO ( )\nEND_SCRIPT_FILE\n", 3, "'do'"},
        {"START_SCRIPT_FILE\nFOR j EQUAL 1 TO 2 DO ( GOTO_PTRI 0 )\nEND_SCRIPT_FILE\n", 2, "FOR"},
        {"START_SCRIPT_FILE\nIF ( AND ( IS_ALIVE a IS_ALIVE b IS_ALIVE c ) ) THEN ( GOTO_PTRI 0 "
         ")\nEND_SCRIPT_FILE\n",
         2, "')'"},
        {"START_SCRIPT_FILE\nIF ( VBL_TEST 3 EQUAL 3 ) THEN ( GOTO_PTRI 0 )\nEND_SCRIPT_FILE\n", 2, "value"},
        {"START_SCRIPT_FILE\nVDECL VINT n 0\nIF ( VBL_TEST n equal 3 ) THEN ( GOTO_PTRI 0 "
         ")\nEND_SCRIPT_FILE\n",
         3, "Unknown comp type"},
        {"START_SCRIPT_FILE\nIF ( TRUE ) THEN ( GOTO_PTRI 0 )\nEND_SCRIPT_FILE\n", 2, "start of Condition"},
        {"START_SCRIPT_FILE\nIF ( ( IS_ALIVE a ) THEN ( GOTO_PTRI 0 )\nEND_SCRIPT_FILE\n", 2, "IF clause"},
        {"START_SCRIPT_FILE\nIF ( ( IS_ALIVE a THEN ( GOTO_PTRI 0 )\nEND_SCRIPT_FILE\n", 2, "close paren"},
        {"START_SCRIPT_FILE\nGOTO_PTRI 7\nEND_SCRIPT_FILE\n", 2, "slot number"},
        {"START_SCRIPT_FILE\nGOTO_PTRI -1\nEND_SCRIPT_FILE\n", 2, "slot number"},
        {"START_SCRIPT_FILE\nPLAY_MESSAGE 7 {x}\nEND_SCRIPT_FILE\n", 2, "'{'"},
        {"START_SCRIPT_FILE\nPLAY_SOUND 0 ksat\nEND_SCRIPT_FILE\n", 2, "gSoundList"},
        {"START_SCRIPT_FILE\nCOUNT_OBJECTS 0 ai_tank n\nEND_SCRIPT_FILE\n", 2, "Unknown object type"},
        {"START_SCRIPT_FILE\nCREATE_UNIT u 0 AI_TANK LOC(1,1,0) HEADING(0) NULL NULL\nEND_SCRIPT_FILE\n", 2,
         "YAW"},
        {"START_SCRIPT_FILE\nCREATE_FALLING_PU p 0 4 4 PU_MONEY 1\nEND_SCRIPT_FILE\n", 2, "radius"},
        {"START_SCRIPT_FILE\nVDECL VLOC l VEC(0,0,0)\nCHANGE_LOC_VBL l MUL l\nEND_SCRIPT_FILE\n", 3, "MUL"},
        {"START_SCRIPT_FILE\nVDECL VINT n 0\nCHANGE_VBL n TIMES 2\nEND_SCRIPT_FILE\n", 3,
         "Unknown change type"},
        {"START_SCRIPT_FILE\nCHANGE_VBL LFL_SETTINGS NO_SUCH_SETTING SET 2\nEND_SCRIPT_FILE\n", 2,
         "lfl setting"},
        {"START_SCRIPT_FILE\nEND_MISSION 0 1 -8 {x}\nEND_SCRIPT_FILE\n", 2, "delay"},
        {"START_SCRIPT_FILE\nSET_MOVEMENT_PATH u nowhere\nEND_SCRIPT_FILE\n", 2, "path"},
        {"START_SCRIPT_FILE\nSET_TPORT_OWNER u seven\nEND_SCRIPT_FILE\n", 2, "tport owner"},
        {"START_SCRIPT_FILE\nSET_NAV_POINT LOC(1,1,0) MAYBE\nEND_SCRIPT_FILE\n", 2, "ON"},
        {"START_SCRIPT_FILE\nCURRENT_WEAPON 0 UP n\nEND_SCRIPT_FILE\n", 2, "RIGHT"},
        {"START_SCRIPT_FILE\nDESTROY_UNIT a_name_of_thirty_two_characters_\nEND_SCRIPT_FILE\n", 2, "32"},
        {"START_SCRIPT_FILE\nKILLER_SAT 0 LOC(1e39, 0, 0)\nEND_SCRIPT_FILE\n", 2, "range"},
        {"START_SCRIPT_FILE\nKILLER_SAT 0 LOC(-nan, 0, 0)\nEND_SCRIPT_FILE\n", 2, "range"},
        {"START_SCRIPT_FILE\nKILLER_SAT 0 nowhere\nEND_SCRIPT_FILE\n", 2, "location variable"},
        {"START_SCRIPT_FILE\nCREATE_UNIT u 0 AI_TANK LOC(1,1,0) YAW 90 NULL NULL\nEND_SCRIPT_FILE\n", 2,
         "In create unit action, in yaw clause, expected '(' after keyword \"YAW\", found \"90\".\n"},
        {"START_SCRIPT_FILE\nCREATE_UNIT u 0 AI_TANK LOC(1,1,0) YAW(90 NULL NULL\nEND_SCRIPT_FILE\n", 2,
         "In create unit action, in yaw clause, expected ')' after float value, found \"NULL\".\n"},
        {"START_SCRIPT_FILE\nCREATE_UNIT u 0 AI_TANK LOC(1,1,0) YAW(x) NULL NULL\nEND_SCRIPT_FILE\n", 2,
         "expected float, found \"x\"\n"},
        {"START_SCRIPT_FILE\nPLAY_SOUND 0\n\n# a comment\nksat\nEND_SCRIPT_FILE\n", 5,
         "The following token:\"ksat\" - needs to be one of the strings in gSoundList in sound - it is "
         "not\n"},
        {"START_SCRIPT_FILE\nCREATE_FIXED_PU p 0 nowhere PU_MONEY 1\nEND_SCRIPT_FILE\n", 2,
         "Expected location variable name, found \"nowhere\".\n"},
        {"START_SCRIPT_FILE\nCREATE_FIXED_PU p 0 VEC(0,0,0) PU_NOTHING 1\nEND_SCRIPT_FILE\n", 2,
         "Expected a valid powerup type, found \"PU_NOTHING\".\n"},
        {"START_SCRIPT_FILE\nVDECL VLOC here VEC(0,0,0)\nGET_LOCATION a here -1\nEND_SCRIPT_FILE\n", 3,
         "Expecting token END_SCRIPT_FILE: found token \"-1\"\n"},
        {"START_SCRIPT_FILE\nGET_LOCATION HTANK 6 here\nEND_SCRIPT_FILE\n", 2,
         "Expected integer or int constant for slot number, found \"6\".\n"},
        {"START_SCRIPT_FILE\nVDECL VLOC here VEC(0,0,0)\nCHANGE_LOC_VBL here DIV here\nEND_SCRIPT_FILE\n", 3,
         "In change loc vbl action, tried to change with \"DIV\" - that is not supported\n"},
        {"START_SCRIPT_FILE\nSET_TELEPORTER t -1\nEND_SCRIPT_FILE\n", 2,
         "In set teleporter action, expected int constant, found \"-1\".\n"},
        {"START_SCRIPT_FILE\nSET_TPORT_OWNER t 6\nEND_SCRIPT_FILE\n", 2,
         "In set tport owner action, expected -1 or slot number, found \"6\".\n"},
        {"START_SCRIPT_FILE\nSET_TPORT_OWNER t slot\nEND_SCRIPT_FILE\n", 2,
         "In set tport owner action, expected -1 or slot number, found \"slot\".\n"},
        {"START_SCRIPT_FILE\nUPDATE_NP a b\nEND_SCRIPT_FILE\n", 2, "Expected int variable, found \"b\".\n"},
        {"START_SCRIPT_FILE\nSET_USE_DEFAULT_VICTORY -1\nEND_SCRIPT_FILE\n", 2,
         "Expected positive int constant, found \"-1\"\n"},
        {"START_SCRIPT_FILE\nEND_MISSION 0 -1 8 {x}\nEND_SCRIPT_FILE\n", 2,
         "Expected int constant for the result, found \"-1\".\n"},
        {"START_SCRIPT_FILE\nIMP_GRAB_CITADEL -1\nEND_SCRIPT_FILE\n", 2,
         "Expected integer or int constant for citadel index number, found \"-1\".\n"},
        {"START_SCRIPT_FILE\nSHOW_BILLBOARD {x} y\nEND_SCRIPT_FILE\n", 2,
         "Expecting token END_SCRIPT_FILE: found token \"y\"\n"},
    };
    for (const Refusal& c : cases) {
        // The line check reads the first captured text, so nothing from the case before may be
        // left in the list.
        plat::Headless()->ClearCaptures();
        EXPECT_EQ(Parse(c.text), 0) << c.text;
        EXPECT_EQ(gScriptRules, nullptr);
        // An ASSERT, since taking element 0 of an empty vector is undefined.
        ASSERT_FALSE(DebugTexts().empty()) << c.text;
        // The line number must come as the first text, while the reason may be in any of them. The
        // message says non-comment line, but comment lines are counted.
        EXPECT_EQ(DebugTexts()[0], "Error on non-comment line number " + std::to_string(c.line) + "\n")
            << c.text;
        EXPECT_TRUE(DebugTextsHave(c.says)) << c.text << " should say " << c.says;
    }
}

TEST_F(ScriptParserTest, ATextFromTheScriptIsNeverAFormat) {
    plat::Headless()->ClearCaptures();
    // If the script's text were passed to a printf-style call as its format, %s would read and %n
    // would write through arguments that were never given. The token must therefore come back
    // unchanged between its quotes.
    EXPECT_EQ(ParseRules("PLAY_MESSAGE {%s%n%x}\nGOTO_PTRI %s%n"), 0);
    EXPECT_TRUE(DebugTextsHave("\"%s%n\""));
    ASSERT_EQ(ParseRules("PLAY_MESSAGE {100%s}"), 1);
    EXPECT_STREQ(FirstRule<PlayMessageAction>()->m_text, "100%s");
}

TEST_F(ScriptParserTest, ALongMessageIsCutToItsField) {
    const std::string text(400, 'm');
    // A text that is too long is cut, not refused. PLAY_MESSAGE keeps 255 of the 400 characters,
    // while END_MISSION has room for all of them.
    ASSERT_EQ(ParseRules("PLAY_MESSAGE {" + text + "}\nEND_MISSION 0 1 1 {" + text + "}"), 1);
    EXPECT_EQ(std::string(FirstRule<PlayMessageAction>()->m_text), std::string(255, 'm'));
    EXPECT_EQ(std::string(dynamic_cast<EndMissionAction*>(Rules()[1])->m_text), text);
}

TEST_F(ScriptParserTest, EveryCutOfAGoodScriptIsReadWithinItsBytes) {
    // The declarations go before the rules because variables are looked up while a rule is read;
    // an unknown one refuses the script.
    std::string text = "START_SCRIPT_FILE\n" + DefaultDeclarations();
    for (const char* action : kEveryAction) text += std::string(action) + "\n";
    for (const char* condition : kEveryCondition)
        text +=
            std::string("IF ( ") + condition + " ) THEN ( SET_USE_DEFAULT_VICTORY 1 ) ELSE ( GOTO_PTRI 0 )\n";
    text += "END_SCRIPT_FILE\n";
    // The full text has to pass first, so that the refusals below come from the cut and not from a
    // bad line.
    ASSERT_EQ(Parse(text), 1);
    // 15 is the length of END_SCRIPT_FILE, so this is the position just past the last word,
    // without the newline after it.
    const size_t end = text.find("END_SCRIPT_FILE") + 15;
    // Each shorter piece must be refused, from the empty text up to the one that ends in
    // END_SCRIPT_FIL. The cuts also fall inside keywords, numbers, points and messages, so the end
    // of the text is met in the middle of those as well.
    for (size_t n = 0; n < end; ++n) EXPECT_EQ(Parse(text.substr(0, n)), 0) << n;
    // The last word counts as complete at the end of the text, with no newline needed.
    EXPECT_EQ(Parse(text.substr(0, end)), 1);
}

TEST_F(ScriptParserTest, DeepNestingIsRefusedNotRunOutOfStack) {
    std::string deep = "IF ( ";
    // None of these 5000 parentheses is closed, yet the message has to be about depth, so the
    // limit must be reached before the end of the text. A parser that calls itself for each level
    // would otherwise use stack in step with its input.
    for (int32_t i = 0; i < 5000; ++i) deep += "( ";
    EXPECT_EQ(ParseRules(deep), 0);
    EXPECT_TRUE(DebugTextsHave("nests too deep"));
    std::string fine = "IF ( ";
    // Fifty nested NOTs must still be read, so the depth limit cannot be lowered to that. Each NOT
    // opens one parenthesis, the second loop closes as many, and the text added in the last line
    // closes the IF.
    for (int32_t i = 0; i < 50; ++i) fine += "NOT ( ";
    fine += "IS_ALIVE x";
    for (int32_t i = 0; i < 50; ++i) fine += " )";
    EXPECT_EQ(ParseRules(fine + " ) THEN ( GOTO_PTRI 0 )"), 1);
}

} // namespace
