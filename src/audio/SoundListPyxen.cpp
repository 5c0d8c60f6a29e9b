/*
 * Defines one program's sound table and the row number behind each name the game uses.
 * SoundEntry::Load takes a single row and turns its name into a pack path, its channel count into
 * buffers and its range into the squared range for Attenuation. The constants and the table are
 * tied together only by position, so a row inserted or removed moves every later row and each
 * constant that points past it has to change too. Including the header matters here: its extern
 * declarations give these const objects external linkage, which a const at this level would
 * otherwise lack.
 */
#include "audio/SoundList.h"

// The earlier program's list: the interface rows come straight after the first 76, and the last
// seven training rows are missing.
const int32_t kSoundRows = 269;

// Both explosions have two channels and a range of 50000. Attenuation falls to 0 once the squared
// distance reaches half the squared range, so they are heard up to about 35355 units.
const int32_t kSoundBoom1 = 0;
const int32_t kSoundBoom2 = 1;
// Row 2, "lowtro", has no constant, so the numbers skip it. Gaps like this are normal: a constant
// exists only for a row the header names.
const int32_t kSoundBounce = 3;
// Shares the shortest range in the table, 10000, with the bounce, which makes it silent from about
// 7071 units. Four channels let four of them overlap before TakeChannel has to cut one.
const int32_t kSoundSizzle = 4;
const int32_t kSoundAircraftDown = 5;
const int32_t kSoundAavBy = 6;
// A long range of 55000 but a single channel: if it is still playing, TakeChannel stops and
// rewinds that one, so two can never overlap.
const int32_t kSoundKillerSat = 7;
// Range 0 makes Attenuation return 1 at any distance, so this row is not positional. Row 8,
// "splat2", is the one passed over.
const int32_t kSoundTankEngine = 9;
const int32_t kSoundMissionStart = 10;
const int32_t kSoundLaserFire = 11;
const int32_t kSoundTankGun = 12;
const int32_t kSoundMissile3 = 13;
const int32_t kSoundSpline = 14;
const int32_t kSoundTeleport = 15;
const int32_t kSoundBomb = 16;
const int32_t kSoundMissile2 = 17;
const int32_t kSoundHeavyGun = 18;
// The only row from 11 to 19 with a single channel; the others there have two. A second request
// while it plays therefore restarts the same channel.
const int32_t kSoundBurning = 19;
// The four rows from here are not in the order of their sample names: kt050, kt053, kt052, kt051.
// Sorting them by name would swap what the constants play.
const int32_t kSoundWarn75 = 20;
const int32_t kSoundWarn50 = 21;
const int32_t kSoundWarn25 = 22;
const int32_t kSoundOutOfAmmo = 23;
// Five channels is the highest count in the table, reached also by rows 25 and 143. It stays below
// the 8 that Load accepts; a row above 8 would not load at all.
const int32_t kSoundBomberEngine = 24;
const int32_t kSoundMoleMine = 25;
const int32_t kSoundMineThrow = 26;
const int32_t kSoundLightGun = 27;
// Rows 28 to 48, 21 of them, have no constant, hence the jump from 27. Rows 49 to 55 all have one
// channel and range 0.
const int32_t kSoundBomberArrivalA = 49;
const int32_t kSoundBomberArrivalB = 50;
const int32_t kSoundBombsAway = 51;
const int32_t kSoundBomberShotAt = 52;
const int32_t kSoundBomberLost = 53;
const int32_t kSoundSoldierPlaced = 54;
const int32_t kSoundSoldierEngaging = 55;
// Starts a run of seven rows, 56 to 62, of which only this first one has a constant. All seven
// have two channels and a range of 20000, so a change to one probably belongs in the others as
// well.
const int32_t kSoundSoldierCryFirst = 56;
// Follows directly on the run before it and starts one of twelve rows, 63 to 74, again with two
// channels and a range of 20000 each. Rows added to the earlier run would push this number up.
const int32_t kSoundSoldierHitFirst = 63;
// The last group 0 row before the interface block, which takes rows 76 to 86. Group 0 goes on at
// row 87, so a group is not one unbroken stretch of the table.
const int32_t kSoundAavArrival = 75;
// The first constant beyond the interface block; rows 87 and 88 have none. From here to row 131
// every row has one channel and range 0.
const int32_t kSoundLossReport = 89;
const int32_t kSoundSpeechCitadel = 98;
// Not the row after kSoundSpeechCitadel: row 99, "ZQ030", lies between them.
const int32_t kSoundSpeechKillerSat = 100;
const int32_t kSoundSpeechPower = 103;
const int32_t kSoundAccept = 132;
const int32_t kSoundRefuse = 133;
// Positional, with a range of 20000, although the rows on either side have range 0. It falls
// silent from about 14142 units, since half of 20000 squared is 14142 squared.
const int32_t kSoundBeep = 134;
const int32_t kSoundKeyClick = 135;
const int32_t kSoundSwoosh = 136;
// Row 137, "silence", is passed over here. It is an ordinary row with a file of its own to load,
// not a gap in the table.
const int32_t kSoundPause = 138;
const int32_t kSoundCitadelStart = 139;
const int32_t kSoundCitadelTurn = 140;
// The two samples are separate rows with one channel each, so one of each can sound together but
// two of the same cannot.
const int32_t kSoundDeathOdd = 141;
const int32_t kSoundDeathEven = 142;
// Five channels at a range of 50000, where the neighbouring rows 141, 142 and 144 have just one.
const int32_t kSoundGates = 143;
const int32_t kSoundSplash = 144;
const int32_t kSoundClose = 145;
const int32_t kSoundLock = 146;
const int32_t kSoundMapOpen = 147;
// Rows 148 and 149 have no constant, which is why this does not follow straight on 147.
const int32_t kSoundSucceeded = 150;
const int32_t kSoundFailed = 151;
// Has a range of 50000 among rows with range 0, so unlike them it fades with distance.
const int32_t kSoundHeavyHit = 152;
// The last row of group 0. The training rows begin right after it at 154, and none of them has a
// constant.
const int32_t kSoundNotAvailable = 153;
// The numbers drop back to 76 because the constants keep the header's order, while the interface
// rows sit in the middle of the table.
const int32_t kSoundTab = 76;
// Three channels, the only group 1 row with more than one, so quick repeats can overlap instead of
// cutting each other off.
const int32_t kSoundRollover = 77;
const int32_t kSoundClick = 78;
const int32_t kSoundShellCancel = 79;
const int32_t kSoundListScroll = 80;
// Row 81, "kt_183", is passed over, and so is row 83, "cancel4", before the next constant.
const int32_t kSoundSwitch = 82;
// The highest interface row with a constant; rows 85 and 86 also belong to group 1.
const int32_t kSoundPanel = 84;

// Each row gives name, channels, range and group, and the number behind it is its index. Rows 0 to
// 75 and 87 to 153 are group 0, 76 to 86 group 1 and 154 to 268 group 2: 143 + 11 + 115 = 269. One
// row too many does not compile, but one too few does: the last row is then filled with zeros, and
// Load refuses it for having no channels. The names are string literals, so they last as long as
// the program and must not be freed.
const SoundListEntry gSoundList[kSoundRows] = {
    {"boom1", 2, 50000.0f, 0},    // 0
    {"boom2", 2, 50000.0f, 0},    // 1
    {"lowtro", 3, 30000.0f, 0},   // 2
    {"bounce1", 2, 10000.0f, 0},  // 3
    {"sizzle", 4, 10000.0f, 0},   // 4
    {"airdie", 3, 25000.0f, 0},   // 5
    {"aav_by", 4, 16500.0f, 0},   // 6
    {"KSAT", 1, 55000.0f, 0},     // 7
    {"splat2", 2, 25000.0f, 0},   // 8
    {"tank", 1, 0.0f, 0},         // 9
    {"kt001", 1, 0.0f, 0},        // 10
    {"SupTank1", 2, 30000.0f, 0}, // 11
    {"Etank1", 2, 30000.0f, 0},   // 12
    {"missile3", 2, 50000.0f, 0}, // 13
    {"spline", 2, 50000.0f, 0},   // 14
    {"teleport", 2, 50000.0f, 0}, // 15
    {"bomb2", 2, 50000.0f, 0},    // 16
    {"missile2", 2, 50000.0f, 0}, // 17
    {"Tfire4lo", 2, 30000.0f, 0}, // 18
    {"FireAmb7", 1, 30000.0f, 0}, // 19
    {"kt050", 1, 0.0f, 0},        // 20
    {"kt053", 1, 0.0f, 0},        // 21
    {"kt052", 1, 0.0f, 0},        // 22
    {"kt051", 1, 0.0f, 0},        // 23
    {"bomber1", 5, 55000.0f, 0},  // 24
    {"molemine", 5, 20000.0f, 0}, // 25
    {"shrapgr", 3, 20000.0f, 0},  // 26
    {"laser5", 4, 30000.0f, 0},   // 27
    {"KT_00", 1, 0.0f, 0},        // 28
    {"KT_01", 1, 0.0f, 0},        // 29
    {"KT_02", 1, 0.0f, 0},        // 30
    {"KT_03", 1, 0.0f, 0},        // 31
    {"KT_04", 1, 0.0f, 0},        // 32
    {"KT_05", 1, 0.0f, 0},        // 33
    {"KT_06", 1, 0.0f, 0},        // 34
    {"KT_07", 1, 0.0f, 0},        // 35
    {"KT_08", 1, 0.0f, 0},        // 36
    {"KT_09", 1, 0.0f, 0},        // 37
    {"KT_10", 1, 0.0f, 0},        // 38
    {"ZQ004A", 1, 0.0f, 0},       // 39
    {"ZQ005A", 1, 0.0f, 0},       // 40
    {"ZQ006", 1, 0.0f, 0},        // 41
    {"ZQ007", 1, 0.0f, 0},        // 42
    {"ZQ008B", 1, 0.0f, 0},       // 43
    {"ZQ009", 1, 0.0f, 0},        // 44
    {"ZQ010B", 1, 0.0f, 0},       // 45
    {"ZQ011B", 1, 0.0f, 0},       // 46
    {"ZQ012B", 1, 0.0f, 0},       // 47
    {"ZQ013", 1, 0.0f, 0},        // 48
    {"kt505", 1, 0.0f, 0},        // 49
    {"kt509", 1, 0.0f, 0},        // 50
    {"kt510", 1, 0.0f, 0},        // 51
    {"ZQ514", 1, 0.0f, 0},        // 52
    {"ZQ522", 1, 0.0f, 0},        // 53
    {"kt214", 1, 0.0f, 0},        // 54
    {"kt203", 1, 0.0f, 0},        // 55
    {"ahhh", 2, 20000.0f, 0},     // 56
    {"waah", 2, 20000.0f, 0},     // 57
    {"ZQ237B", 2, 20000.0f, 0},   // 58
    {"ZQ238B", 2, 20000.0f, 0},   // 59
    {"ZQ239", 2, 20000.0f, 0},    // 60
    {"ZQ240", 2, 20000.0f, 0},    // 61
    {"ZQ241", 2, 20000.0f, 0},    // 62
    {"ZQ223", 2, 20000.0f, 0},    // 63
    {"ZQ224", 2, 20000.0f, 0},    // 64
    {"ZQ225", 2, 20000.0f, 0},    // 65
    {"ZQ226", 2, 20000.0f, 0},    // 66
    {"ZQ227", 2, 20000.0f, 0},    // 67
    {"ZQ228", 2, 20000.0f, 0},    // 68
    {"ZQ229", 2, 20000.0f, 0},    // 69
    {"ZQ230", 2, 20000.0f, 0},    // 70
    {"ZQ231", 2, 20000.0f, 0},    // 71
    {"ZQ232", 2, 20000.0f, 0},    // 72
    {"ZQ233", 2, 20000.0f, 0},    // 73
    {"ZQ235", 2, 20000.0f, 0},    // 74
    {"kt408", 1, 0.0f, 0},        // 75
    {"nready1", 1, 0.0f, 1},      // 76
    {"rollover", 3, 0.0f, 1},     // 77
    {"blip5", 1, 0.0f, 1},        // 78
    {"shellcanc", 1, 0.0f, 1},    // 79
    {"bnce3", 1, 0.0f, 1},        // 80
    {"kt_183", 1, 0.0f, 1},       // 81
    {"elecspln", 1, 0.0f, 1},     // 82
    {"cancel4", 1, 0.0f, 1},      // 83
    {"panel", 1, 0.0f, 1},        // 84
    {"lorumbl1", 1, 0.0f, 1},     // 85
    {"scroll4", 1, 0.0f, 1},      // 86
    {"ZQ420", 1, 0.0f, 0},        // 87
    {"ZQ421", 1, 0.0f, 0},        // 88
    {"ZQ423", 1, 0.0f, 0},        // 89
    {"ZQ424", 1, 0.0f, 0},        // 90
    {"ZQ427", 1, 0.0f, 0},        // 91
    {"ZQ429", 1, 0.0f, 0},        // 92
    {"ZQ431", 1, 0.0f, 0},        // 93
    {"ZQ087B", 1, 0.0f, 0},       // 94
    {"ZQ026A", 1, 0.0f, 0},       // 95
    {"ZQ027", 1, 0.0f, 0},        // 96
    {"KT_151", 1, 0.0f, 0},       // 97
    {"ZQ029", 1, 0.0f, 0},        // 98
    {"ZQ030", 1, 0.0f, 0},        // 99
    {"ZQ032", 1, 0.0f, 0},        // 100
    {"KT_150", 1, 0.0f, 0},       // 101
    {"KT_153", 1, 0.0f, 0},       // 102
    {"KT_159", 1, 0.0f, 0},       // 103
    {"ZQ036", 1, 0.0f, 0},        // 104
    {"ZQ037", 1, 0.0f, 0},        // 105
    {"ZQ039", 1, 0.0f, 0},        // 106
    {"ZQ040", 1, 0.0f, 0},        // 107
    {"zq308", 1, 0.0f, 0},        // 108
    {"zq309b", 1, 0.0f, 0},       // 109
    {"zq334", 1, 0.0f, 0},        // 110
    {"zq335", 1, 0.0f, 0},        // 111
    {"zq337", 1, 0.0f, 0},        // 112
    {"ZQ310", 1, 0.0f, 0},        // 113
    {"ZQ323", 1, 0.0f, 0},        // 114
    {"ZQ321", 1, 0.0f, 0},        // 115
    {"ZQ322", 1, 0.0f, 0},        // 116
    {"ZQ320", 1, 0.0f, 0},        // 117
    {"ZQ324", 1, 0.0f, 0},        // 118
    {"ZQ325", 1, 0.0f, 0},        // 119
    {"ZQ326B", 1, 0.0f, 0},       // 120
    {"ZQ327", 1, 0.0f, 0},        // 121
    {"ZQ328", 1, 0.0f, 0},        // 122
    {"ZQ329", 1, 0.0f, 0},        // 123
    {"ZQ300", 1, 0.0f, 0},        // 124
    {"ZQ301", 1, 0.0f, 0},        // 125
    {"ZQ302", 1, 0.0f, 0},        // 126
    {"ZQ303B", 1, 0.0f, 0},       // 127
    {"ZQ304B", 1, 0.0f, 0},       // 128
    {"ZQ305", 1, 0.0f, 0},        // 129
    {"ZQ306", 1, 0.0f, 0},        // 130
    {"ZQ307B", 1, 0.0f, 0},       // 131
    {"OK", 1, 0.0f, 0},           // 132
    {"NoWay", 1, 0.0f, 0},        // 133
    {"beep", 1, 20000.0f, 0},     // 134
    {"bleep2", 1, 0.0f, 0},       // 135
    {"swoosh", 1, 50000.0f, 0},   // 136
    {"silence", 1, 0.0f, 0},      // 137
    {"pause", 1, 0.0f, 0},        // 138
    {"citstart", 1, 20000.0f, 0}, // 139
    {"citturn", 1, 20000.0f, 0},  // 140
    {"TDEATH1", 1, 50000.0f, 0},  // 141
    {"TDEATH2", 1, 50000.0f, 0},  // 142
    {"GATES", 5, 50000.0f, 0},    // 143
    {"SPLASH", 1, 50000.0f, 0},   // 144
    {"close1", 2, 50000.0f, 0},   // 145
    {"kt098", 1, 0.0f, 0},        // 146
    {"kt128", 1, 0.0f, 0},        // 147
    {"kt_177", 1, 0.0f, 0},       // 148
    {"kt190", 1, 0.0f, 0},        // 149
    {"misssucc", 1, 0.0f, 0},     // 150
    {"missfail", 1, 0.0f, 0},     // 151
    {"heavyhit", 1, 50000.0f, 0}, // 152
    {"notavail", 1, 0.0f, 0},     // 153
    {"TM01", 1, 0.0f, 2},         // 154
    {"TM02", 1, 0.0f, 2},         // 155
    {"TM03", 1, 0.0f, 2},         // 156
    {"TM04", 1, 0.0f, 2},         // 157
    {"TM05", 1, 0.0f, 2},         // 158
    {"TM06", 1, 0.0f, 2},         // 159
    {"TM07", 1, 0.0f, 2},         // 160
    {"TM08", 1, 0.0f, 2},         // 161
    {"TM09", 1, 0.0f, 2},         // 162
    {"TM10", 1, 0.0f, 2},         // 163
    {"TM11", 1, 0.0f, 2},         // 164
    {"TM12", 1, 0.0f, 2},         // 165
    {"TM13", 1, 0.0f, 2},         // 166
    {"TM14", 1, 0.0f, 2},         // 167
    {"TM15", 1, 0.0f, 2},         // 168
    {"TM16", 1, 0.0f, 2},         // 169
    {"TM17", 1, 0.0f, 2},         // 170
    {"TM18", 1, 0.0f, 2},         // 171
    {"TM19", 1, 0.0f, 2},         // 172
    {"TM20", 1, 0.0f, 2},         // 173
    {"TM21", 1, 0.0f, 2},         // 174
    {"TM22", 1, 0.0f, 2},         // 175
    {"TM23", 1, 0.0f, 2},         // 176
    {"TM24", 1, 0.0f, 2},         // 177
    {"TM25", 1, 0.0f, 2},         // 178
    {"TM26", 1, 0.0f, 2},         // 179
    {"TM27", 1, 0.0f, 2},         // 180
    {"TM28", 1, 0.0f, 2},         // 181
    {"TM29", 1, 0.0f, 2},         // 182
    {"TM30", 1, 0.0f, 2},         // 183
    {"TM31", 1, 0.0f, 2},         // 184
    {"TMT01", 1, 0.0f, 2},        // 185
    {"TMT02", 1, 0.0f, 2},        // 186
    {"TMT03", 1, 0.0f, 2},        // 187
    {"TMT04", 1, 0.0f, 2},        // 188
    {"TMT05", 1, 0.0f, 2},        // 189
    {"TMT06", 1, 0.0f, 2},        // 190
    {"TMT07", 1, 0.0f, 2},        // 191
    {"TMT08", 1, 0.0f, 2},        // 192
    {"TMT09", 1, 0.0f, 2},        // 193
    {"TMT10", 1, 0.0f, 2},        // 194
    {"TMT11", 1, 0.0f, 2},        // 195
    {"TMT12", 1, 0.0f, 2},        // 196
    {"TMT13", 1, 0.0f, 2},        // 197
    {"TMT14", 1, 0.0f, 2},        // 198
    {"TMT15", 1, 0.0f, 2},        // 199
    {"TMT16", 1, 0.0f, 2},        // 200
    {"TMT17", 1, 0.0f, 2},        // 201
    {"TMT18", 1, 0.0f, 2},        // 202
    {"TMT19", 1, 0.0f, 2},        // 203
    {"TMT20", 1, 0.0f, 2},        // 204
    {"TMT21", 1, 0.0f, 2},        // 205
    {"TMT22", 1, 0.0f, 2},        // 206
    {"TMT23", 1, 0.0f, 2},        // 207
    {"TMT24", 1, 0.0f, 2},        // 208
    {"TMT25", 1, 0.0f, 2},        // 209
    {"TMT26", 1, 0.0f, 2},        // 210
    {"TMT27", 1, 0.0f, 2},        // 211
    {"TMT28", 1, 0.0f, 2},        // 212
    {"TMT29", 1, 0.0f, 2},        // 213
    {"TMT30", 1, 0.0f, 2},        // 214
    {"TMT31", 1, 0.0f, 2},        // 215
    {"TMT32", 1, 0.0f, 2},        // 216
    {"TMT33", 1, 0.0f, 2},        // 217
    {"TMT34", 1, 0.0f, 2},        // 218
    {"TMT35", 1, 0.0f, 2},        // 219
    {"TMT36", 1, 0.0f, 2},        // 220
    {"TMT37", 1, 0.0f, 2},        // 221
    {"TMT38", 1, 0.0f, 2},        // 222
    {"TMT39", 1, 0.0f, 2},        // 223
    {"TMT40", 1, 0.0f, 2},        // 224
    {"TMT41", 1, 0.0f, 2},        // 225
    {"TMC01", 1, 0.0f, 2},        // 226
    {"TMC02", 1, 0.0f, 2},        // 227
    {"TMC03", 1, 0.0f, 2},        // 228
    {"TMC04", 1, 0.0f, 2},        // 229
    {"TMC05", 1, 0.0f, 2},        // 230
    {"TMC06", 1, 0.0f, 2},        // 231
    {"TMC07", 1, 0.0f, 2},        // 232
    {"TMC08", 1, 0.0f, 2},        // 233
    {"TMC09", 1, 0.0f, 2},        // 234
    {"TMC10", 1, 0.0f, 2},        // 235
    {"TMC11", 1, 0.0f, 2},        // 236
    {"TMC12", 1, 0.0f, 2},        // 237
    {"TMC13", 1, 0.0f, 2},        // 238
    {"TMC14", 1, 0.0f, 2},        // 239
    {"TMC15", 1, 0.0f, 2},        // 240
    {"TMC16", 1, 0.0f, 2},        // 241
    {"TMC17", 1, 0.0f, 2},        // 242
    {"TMC18", 1, 0.0f, 2},        // 243
    {"TMC19", 1, 0.0f, 2},        // 244
    {"TMC20", 1, 0.0f, 2},        // 245
    {"TMC21", 1, 0.0f, 2},        // 246
    {"TMC22", 1, 0.0f, 2},        // 247
    {"TMC23", 1, 0.0f, 2},        // 248
    {"TMC24", 1, 0.0f, 2},        // 249
    {"TMC25", 1, 0.0f, 2},        // 250
    {"TMC26", 1, 0.0f, 2},        // 251
    {"TMC27", 1, 0.0f, 2},        // 252
    {"TMC28", 1, 0.0f, 2},        // 253
    {"TMC29", 1, 0.0f, 2},        // 254
    {"TMC30", 1, 0.0f, 2},        // 255
    {"TMC31", 1, 0.0f, 2},        // 256
    {"TMC32", 1, 0.0f, 2},        // 257
    {"TMC33", 1, 0.0f, 2},        // 258
    {"TMC34", 1, 0.0f, 2},        // 259
    {"TMC35", 1, 0.0f, 2},        // 260
    {"TMC36", 1, 0.0f, 2},        // 261
    {"TMC37", 1, 0.0f, 2},        // 262
    {"TMC38", 1, 0.0f, 2},        // 263
    {"TMC39", 1, 0.0f, 2},        // 264
    {"TMC40", 1, 0.0f, 2},        // 265
    {"TMC41", 1, 0.0f, 2},        // 266
    {"TMC42", 1, 0.0f, 2},        // 267
    {"TMC43", 1, 0.0f, 2},        // 268
};
