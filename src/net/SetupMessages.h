#pragma once
#include <cstddef>
#include <cstdint>

// The set-up messages that pass between host and clients from the join to the mission start. The
// host owns the truth and repeats it; clients send their own record and message line to the host,
// which passes them on. Every message is checked before it is used: the types only the host sends
// are taken from the host's player alone, a side's record and line from that side's own player, and
// every size, index, count and name is bounded, so that nothing a peer sends ends or hangs a machine.
constexpr size_t kSetupBufferSize = 256;
extern uint8_t gSetupBuffer[kSetupBufferSize];

enum SetupMessageType : uint8_t {
    kSetupAdmitted = 1,      // a set-up record: a player was admitted to a slot
    kSetupRecord = 2,        // a set-up record: a player's own, or passed on by the host
    kSetupFinalRecord = 3,   // a set-up record at launch: its side starts
    kSetupMessageLine = 4,   // +1 side, +2 the line's text
    kSetupLevel = 5,         // +1 the level file's name, 64 bytes
    kSetupSettings = 6,      // +4 ten switch overrides, +44 the starting funds
    kSetupFinalLevel = 7,    // as 5, at launch
    kSetupFinalSettings = 8, // as 6, +48 the three shared options, at launch
    kSetupNoRoom = 9,
    kSetupOtherVersion = 10,
    kSetupMasks = 11,       // +1 bit i side i has a player, bit i + 4 its slot is open
    kSetupMasksReport = 12, // the same, from a client: what it believes
};

constexpr size_t kSetupRecordBytes = 120;
constexpr size_t kMessageLineMessageBytes = 130;
constexpr size_t kLevelMessageBytes = 65;
constexpr size_t kLevelNameField = 64;
constexpr size_t kSettingsBytes = 48;
constexpr size_t kFinalSettingsBytes = 60;
constexpr size_t kMasksBytes = 2;

constexpr int32_t kSetupSides = 4;
// A received line keeps at most 127 characters; the screen's own line takes 33.
constexpr size_t kMessageLineBytes = 128;
constexpr int32_t kTypedLineLength = 33;
constexpr uint32_t kSetupRepeatMs = 1000;
constexpr int32_t kLaunchCopies = 4;
constexpr int32_t kKickedState = 14;
constexpr int32_t kNetworkMissionState = 16;

// The set-up on this machine: what changed and is still to be sent or shown, what the launch waits for,
// and when the repeated messages last went. The screens mark their changes here; the pump reads them.
struct SetupFlags {
    // The host's changes to send: the slots, the level chosen, and the level's settings (its funds and
    // map options).
    bool slotsChanged = false;
    bool levelChanged = false;
    bool levelSetupChanged = false;
    // This machine's own changes to send: its player's set-up record (a purchase or its READY) and
    // message line.
    bool playerSetupChanged = false;
    bool lineChanged = false;
    // A client's: the host's level or its settings came, and the screen shows them afresh.
    bool levelSetupReceived = false;
    bool launchAllowed = false;
    bool levelFinal = false;
    bool settingsFinal = false;
    bool started[kSetupSides] = {};
    uint32_t lastLevelMs = 0;
    uint32_t lastMaskMs = 0;
};
extern SetupFlags gSetup;
// Each side's message line, as the set-up screen shows it.
extern char gMessageLines[kSetupSides][kMessageLineBytes];

// A message from the session itself (a player came or went) and one from a player, in the set-up
// buffer; 1 when handled.
int32_t HandleSetupSystemMessage(const uint8_t* message, size_t size);
int32_t HandleSetupMessage(uint32_t sender, const uint8_t* message, size_t size);
// Before a join: no flag or line of an earlier session (or of a quick start) is left.
void ResetSetupState();
// After a join: the level and settings are not final yet, and no side has been told to start.
void ClearSetupStartFlags();

// Receives up to `count` messages and hands each to its handler. A message too large for the set-up
// buffer is taken off the queue and dropped. The number handled, or -1 when the receive failed.
int32_t ReceiveSetupMessages(int32_t count);

// The senders. Each false when the message could not be sent (or the side has no player).
bool SendSetupRecord(uint32_t to, int32_t side, uint8_t type);
bool SendOwnSetupRecord();
bool SendMessageLine(uint32_t to, int32_t side);
bool SendLevelName(uint32_t to, uint8_t type);
bool SendSettings(uint32_t to, uint8_t type);
bool SendMasks(uint32_t to);
bool SendMasksToHost();
bool SendTotalUpdate(uint32_t to, uint8_t type);
uint8_t SlotMasks();

// Runs every frame of the set-up screen: the host's repetitions, the own record and line, the
// messages received, the loss of the host and the start of the mission.
void SetupPump();

// The host's commands on a slot of sides 1-3.
enum class SlotCommand { Kick, Close, Open };
void CommandSlot(int32_t side, SlotCommand command);
// The host's choice of level: the level file becomes the session's, and is sent with its settings.
// False (nothing changes) on a client, for the level already chosen, and for a name that is not a level
// file of this machine's levels folder or would not reach the other machines whole.
bool ChooseSetupLevel(const char* name);
// The screen's controls: the local side's ready flag and message line.
void SetLocalReady(int32_t ready);
void SetLocalMessageLine(const char* text);
// The host's launch: 1 when the mission starts.
int32_t LaunchSetup();

// The set-up screen, when it is shown, redraws itself from the session data (whole: every row and the
// customize list too). Null when no screen is shown.
using SetupScreenRefresh = void (*)(int32_t whole);
void SetSetupScreenRefresh(SetupScreenRefresh refresh);
