/*
 * Keeps the seats, records, level and settings of a network game in step between the machines
 * until the mission is launched. SetupPump drives it: it sends what the gSetup flags mark as
 * changed, repeats the level name or the slot masks, takes in waiting messages and then tests for
 * a lost host or a complete launch. HandleSetupMessage checks who may send a type and passes the
 * bytes to a handler that bounds the values before storing them. The host decides seats and relays
 * records and lines. Level, settings, masks and lines are taken only while gGamePhase is
 * kPhaseJoined.
 */
#include "net/SetupMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/SoundList.h"
#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/Settings.h"
#include "net/NetSession.h"
#include "net/NetSetup.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "platform/clock/Clock.h"
#include "platform/process/MessageBox.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

uint8_t gSetupBuffer[kSetupBufferSize] = {};
SetupFlags gSetup;
char gMessageLines[kSetupSides][kMessageLineBytes] = {};

namespace {

SetupScreenRefresh gScreenRefresh = nullptr;

// Record layout (types 1-3).
constexpr size_t kRecordName = 1;
constexpr size_t kRecordNameBytes = 35;
constexpr size_t kRecordId = 36;
constexpr size_t kRecordSide = 40;
constexpr size_t kRecordEnergy = 44;
constexpr size_t kRecordLives = 48;
constexpr size_t kRecordReady = 50;
constexpr size_t kRecordFreeUnits = 52;
// 32 two-byte levels follow the four unit bytes and fill offsets 56 to 119.
constexpr size_t kRecordTechLevels = 56;
constexpr int32_t kFreeUnitKinds = 4;
constexpr int32_t kRecordTechCount = 32;
constexpr uint8_t kByteNotSet = 255;
constexpr uint16_t kLevelNotSetWire = 255;
constexpr uint16_t kLevelNotOwnedWire = 0xFFFF;

// Field limits of what a peer sends. A network game's purchases are capped at 9 of each unit; the
// levels go through each side's own clamp when the mission applies them.
constexpr int32_t kRecordNotSet = -69;
constexpr int32_t kMaxFreeUnits = 9;
constexpr int32_t kMaxEnergy = 1000000;
// One below 255, which on the wire means not set.
constexpr int32_t kHighestWireLevel = 254;
constexpr int32_t kMaxStartingFunds = 1000000;
constexpr int32_t kMaxProductionInterval = 1 << 20;
constexpr int32_t kFlagSwitchCount = 6; // the first six switches are on/off; the four rates are ticks
constexpr int32_t kSwitchCount = 10;

// Settings layout (types 6 and 8).
constexpr size_t kSettingsSwitches = 4;
// Ten four-byte switches from offset 4 end here; the three options after the funds take bytes 48
// to 59.
constexpr size_t kSettingsFunds = 44;
constexpr size_t kSettingsOptions = 48;

// The shared options' ranges (as the option screens and the settings file keep them).
constexpr int32_t kMinViewDistance = 7000;
constexpr int32_t kMaxViewDistance = 20000;
constexpr int32_t kMaxSmokeLevel = 2;

constexpr int32_t kSetupMessagesPerFrame = 16;
// The launch copies' spacing follows the link, within reason.
constexpr int32_t kMaxCopySpacingMs = 1000;

// Null for a side out of range as well as for an empty table entry, so the -1 of LocalSide or of
// gHostSide can be passed straight in.
HumanPlayer* HumanSide(int32_t side) {
    if (side < 0 || side >= kSetupSides) return nullptr;
    return static_cast<HumanPlayer*>(gPlayerTable[side]);
}

bool HasPlayer(int32_t side) {
    HumanPlayer* human = HumanSide(side);
    return human && human->m_present;
}

int32_t LocalSide() {
    for (int32_t side = 0; side < kSetupSides; ++side)
        if (gLocalPlayer && gPlayerTable[side] == gLocalPlayer) return side;
    return -1;
}

uint32_t HostDpid() {
    HumanPlayer* host = HumanSide(gHostSide);
    return host && host->m_present ? static_cast<uint32_t>(host->m_netId) : 0;
}

// Low byte first on any machine: 300 goes out as 44, 1, 0, 0. The shift is done unsigned so that
// negative values keep their bit pattern.
void PutInt(uint8_t* at, int32_t value) {
    for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

int32_t GetInt(const uint8_t* at) {
    uint32_t value = 0;
    for (int32_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(value);
}

uint16_t GetShort(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return std::min(std::max(value, low), high);
}

// Text from a peer: at most `limit` bytes are looked at, it ends at the first zero, and bytes below
// 32 become blanks, so that it cannot steer what shows it.
void CopyPeerText(char* out, size_t outBytes, const uint8_t* in, size_t limit) {
    size_t n = 0;
    // One byte of out is kept for the closing zero, and n is held against limit before in[n] is
    // read, so nothing past the field is touched.
    while (n + 1 < outBytes && n < limit && in[n]) {
        out[n] = in[n] < 32 ? ' ' : static_cast<char>(in[n]);
        ++n;
    }
    out[n] = 0;
}

bool Send(uint32_t to, const uint8_t* bytes, size_t size) {
    return gDirectPlay && gDirectPlay->Send(static_cast<uint32_t>(gLocalDpid), to, bytes, size);
}

void Refresh(int32_t whole) {
    if (gScreenRefresh) gScreenRefresh(whole);
}

void ClearEverySide() {
    for (int32_t side = 0; side < kSetupSides; ++side) {
        if (HumanPlayer* human = HumanSide(side)) {
            human->ClearIdentity();
            human->m_seatOpen = 1;
        }
        gMessageLines[side][0] = 0;
    }
}

// A side takes a player: identity, open slot, a fresh record and an empty line.
void SeatPlayer(int32_t side, int32_t id, const char* name) {
    HumanPlayer* human = HumanSide(side);
    if (!human) return;
    human->SetIdentity(id, name, name);
    human->m_seatOpen = 1;
    SetupLink().InitSetupRecord(side);
    gMessageLines[side][0] = 0;
}

// Undoes LevelToWire and caps the rest: 255 becomes -69, 0xFFFF becomes kLevelNotOwned, and 300
// becomes 254.
int32_t LevelFromWire(uint16_t wire) {
    if (wire == kLevelNotSetWire) return kRecordNotSet;
    if (wire == kLevelNotOwnedWire) return kLevelNotOwned;
    return std::min<int32_t>(wire, kHighestWireLevel);
}

uint16_t LevelToWire(int32_t level) {
    // This test has to come before the one for negatives, since -69 is negative too and would go
    // out as not owned.
    if (level == kRecordNotSet) return kLevelNotSetWire;
    if (level < 0) return kLevelNotOwnedWire;
    return static_cast<uint16_t>(std::min(level, kHighestWireLevel));
}

// A received record into the side's local record (and, for type 3, its received copy), with the
// name and ready flag into the side. Every value is bounded on the way in.
void ApplyRecord(int32_t side, const uint8_t* m, uint8_t type) {
    HumanPlayer* human = HumanSide(side);
    int32_t* record = SetupLink().SetupRecord(side);
    if (!human) return;
    char name[kNameLength];
    CopyPeerText(name, sizeof name, m + kRecordName, kRecordNameBytes - 1);
    std::memcpy(human->m_name, name, sizeof name);
    human->m_setupFlag = GetShort(m + kRecordReady) ? 1 : 0;
    // The name and ready flag are already stored, so they are kept even for a side without a
    // set-up record.
    if (!record) return;
    const int32_t energy = GetInt(m + kRecordEnergy);
    // The not-set mark is let past the clamp, which would otherwise turn -69 into 0, a real
    // amount.
    record[32] = energy == kRecordNotSet ? kRecordNotSet : Clamp(energy, 0, kMaxEnergy);
    record[33] = m[kRecordLives];
    // Ints 34 to 37 hold the units: a byte of 255 becomes -69, 12 becomes 9 and 4 stays 4.
    for (int32_t i = 0; i < kFreeUnitKinds; ++i) {
        const uint8_t units = m[kRecordFreeUnits + i];
        record[34 + i] = units == kByteNotSet ? kRecordNotSet : std::min<int32_t>(units, kMaxFreeUnits);
    }
    for (int32_t i = 0; i < kRecordTechCount; ++i)
        record[i] = LevelFromWire(GetShort(m + kRecordTechLevels + 2 * i));
    // The final record is also kept as received: 38 ints, that is 32 levels, the energy, the lives
    // and four unit counts.
    if (type == kSetupFinalRecord)
        if (int32_t* received = SetupLink().ReceivedRecord(side))
            std::copy(record, record + kRecordTechCount + 6, received);
}

// Options that every machine must share: the joiner's and the host's are clamped to their ranges
// before the host takes the lower (debris: both must have it).
void LowerSharedOptions(const uint8_t* data) {
    // The joiner's data starts with three ints, view distance, smoke and debris; the version
    // follows at byte 12. With 12000 set here and 9000 from the joiner, the view distance becomes
    // 9000.
    const int32_t view = Clamp(GetInt(data), kMinViewDistance, kMaxViewDistance);
    const int32_t smoke = Clamp(GetInt(data + 4), 0, kMaxSmokeLevel);
    const int32_t debris = GetInt(data + 8) ? 1 : 0;
    SetGameOption(
        kOptionViewDistance,
        std::min(Clamp(GetGameOption(kOptionViewDistance), kMinViewDistance, kMaxViewDistance), view));
    SetGameOption(kOptionSmokePuffs,
                  std::min(Clamp(GetGameOption(kOptionSmokePuffs), 0, kMaxSmokeLevel), smoke));
    SetGameOption(kOptionDebris, (GetGameOption(kOptionDebris) ? 1 : 0) & debris);
}

void SendRefusal(uint32_t to, uint8_t type) {
    const uint8_t message[1] = {type};
    Send(to, message, sizeof message);
}

void OnPlayerCreated(const plat::SystemMessage& message) {
    if (!gIsHost) return;
    // A player that brings no options or version cannot be agreed with: refuse it and keep the
    // session.
    if (!message.hasData) {
        DebugPrint("%s", "No version info!\n");
        SendRefusal(message.player, kSetupOtherVersion);
        return;
    }
    const int32_t version = GetInt(message.data + 12);
    // A 0 on either side passes; only two different nonzero versions lead to a refusal.
    if (version && gVersionWord && version != gVersionWord) {
        SendRefusal(message.player, kSetupOtherVersion);
        return;
    }
    if (gGamePhase != kPhaseJoined) return;
    // Side 0 is not offered to joiners. A seat qualifies when its side exists, is open and holds
    // no player; reaching kSetupSides means that none did.
    int32_t side = 1;
    while (side < kSetupSides && (!HumanSide(side) || !HumanSide(side)->m_seatOpen || HasPlayer(side)))
        ++side;
    if (side == kSetupSides) {
        SendRefusal(message.player, kSetupNoRoom);
        return;
    }
    // Only an admitted player lowers the shared options: one turned away changes nothing here.
    LowerSharedOptions(message.data);
    gSetup.levelSetupChanged = true;
    SeatPlayer(side, static_cast<int32_t>(message.player), message.name.c_str());
    // The seat is taken before this call so that the update contains the newcomer's own record:
    // its id there is what tells the joiner its side and marks it as joined in OnRecord.
    if (!SendTotalUpdate(message.player, kSetupAdmitted)) {
        // The player cannot be told of its slot: it is refused, the session goes on.
        DebugPrint("%s", "Could not send the set-up to a new player\n");
        HumanSide(side)->ClearIdentity();
        gSetup.slotsChanged = true;
        return;
    }
    SendSetupRecord(plat::kAllPlayers, side, kSetupAdmitted);
    gSetup.slotsChanged = true;
}

// The host frees the seat and lets the slot masks tell the others. A client acts only on the loss
// of the host, whose cleared identity makes SetupPump end the session; other departures reach it
// through the masks.
void OnPlayerDestroyed(const plat::SystemMessage& message) {
    const int32_t side = PlayerIndexFromDpid(static_cast<int32_t>(message.player));
    if (side < 0) return;
    if (gIsHost) {
        if (side == 0) return;
        if (gDirectPlay) gDirectPlay->DestroyPlayer(message.player);
        HumanSide(side)->ClearIdentity();
        gMessageLines[side][0] = 0;
        gSetup.slotsChanged = true;
    } else if (side == gHostSide) {
        HumanSide(side)->ClearIdentity();
    }
}

// A host-only type is taken from the host's player alone. Before a joiner knows the host's side, the
// session tells it which player is the host's: only that player may refuse the joiner, or make itself
// known with the record of its own side (the first of a total update). Any other peer could otherwise
// end the wait of every joiner with a refusal, or pose as the host.
bool FromHost(uint32_t sender, const uint8_t* m, size_t size) {
    // Sender 0 is turned away because HostDpid uses 0 for an unknown host.
    if (gIsHost || sender == 0) return false;
    if (const uint32_t host = HostDpid()) return sender == host;
    if (!gDirectPlay || !gDirectPlay->IsHostPlayer(sender)) return false;
    if (m[0] == kSetupNoRoom || m[0] == kSetupOtherVersion) return gGamePhase == kPhaseJoining;
    // The record must be for the host's seat and carry the sender's own id; with gHostSide 0, a
    // record for side 1 is not accepted until the host's has been.
    return m[0] == kSetupAdmitted && size >= kSetupRecordBytes && m[kRecordSide] == gHostSide &&
           static_cast<uint32_t>(GetInt(m + kRecordId)) == sender;
}

void OnRecord(uint32_t sender, const uint8_t* m, size_t size, uint8_t type) {
    if (size < kSetupRecordBytes) return;
    const int32_t side = m[kRecordSide];
    if (side >= kSetupSides || !HumanSide(side)) return;
    const int32_t id = GetInt(m + kRecordId);
    if (gIsHost) {
        // A client's own record only, passed on as the host has bounded it.
        if (type != kSetupRecord || gGamePhase != kPhaseJoined) return;
        // A client may change only the side its own player sits in, and no message changes side 0
        // on the host.
        if (PlayerIndexFromDpid(static_cast<int32_t>(sender)) != side || side == 0) return;
        ApplyRecord(side, m, type);
        SendSetupRecord(plat::kAllPlayers, side, kSetupRecord);
        return;
    }
    if (type == kSetupAdmitted) {
        if (gGamePhase != kPhaseJoined && gGamePhase != kPhaseJoining) return;
        if (id == 0) return;
        // A player holds one side: an earlier side of the same id is cleared.
        for (int32_t other = 0; other < kSetupSides; ++other)
            if (other != side && HasPlayer(other) && HumanSide(other)->m_netId == id)
                HumanSide(other)->ClearIdentity();
        // An update for a player already seated here must not seat it again, as that would wipe
        // its record and message line. The empty name is replaced by ApplyRecord at once.
        if (!HasPlayer(side) || HumanSide(side)->m_netId != id) SeatPlayer(side, id, "");
        ApplyRecord(side, m, type);
        // The record with this machine's own id is the admission: from here on level, settings,
        // masks and lines are accepted.
        if (id == gLocalDpid) {
            gGamePhase = kPhaseJoined;
            gLocalPlayer = HumanSide(side);
        }
        return;
    }
    if (gGamePhase != kPhaseJoined) return;
    // SetupPump starts the mission only when this is set for each present side; a repeated launch
    // copy just sets it again.
    if (type == kSetupFinalRecord) gSetup.started[side] = true;
    if (!HasPlayer(side) && id != 0) SeatPlayer(side, id, "");
    // The client's own record is its own truth; the host only echoes it.
    if (type == kSetupRecord && side == LocalSide()) return;
    ApplyRecord(side, m, type);
}

void OnMessageLine(uint32_t sender, const uint8_t* m, size_t size) {
    if (size < 2 || gGamePhase != kPhaseJoined) return;
    const int32_t side = m[1];
    if (side >= kSetupSides || !HasPlayer(side)) return;
    if (gIsHost && (side == 0 || PlayerIndexFromDpid(static_cast<int32_t>(sender)) != side)) return;
    // The two bytes for type and side are taken off; size is at least 2 here, so the subtraction
    // cannot wrap. A longer message is cut to the field.
    const size_t limit = std::min(size, kMessageLineMessageBytes) - 2;
    CopyPeerText(gMessageLines[side], kMessageLineBytes, m + 2, limit);
    // The host passes on the text as it stored it, not the sender's bytes.
    if (gIsHost) SendMessageLine(plat::kAllPlayers, side);
}

void LeaveForMissingLevel(const char* name) {
    DebugPrint("Level %s not found\n", name);
    // Sets the phase to not connected, which makes SetupPump return once its message loop is done.
    NetCloseSession();
    plat::ShowMessage("level not found", "Network Error", plat::MessageIcon::Error);
    SendSessionShellState(kKickedState);
}

void OnLevel(const uint8_t* m, size_t size, uint8_t type) {
    if (size < kLevelMessageBytes || gGamePhase != kPhaseJoined) return;
    char name[kLevelNameField];
    CopyPeerText(name, sizeof name, m + 1, kLevelNameField - 1);
    // The host repeats the name at intervals, so a name already chosen must not choose the level
    // again, which would reload its overrides.
    if (std::strcmp(name, SetupLink().LevelName()) != 0) {
        if (!SetupLink().HasLevel(name)) {
            LeaveForMissingLevel(name);
            return;
        }
        SetupLink().ChooseLevel(name);
        gSetup.levelSetupReceived = true;
    }
    if (type == kSetupFinalLevel) gSetup.levelFinal = true;
}

void OnSettings(const uint8_t* m, size_t size, uint8_t type) {
    const size_t need = type == kSetupFinalSettings ? kFinalSettingsBytes : kSettingsBytes;
    if (size < need || gGamePhase != kPhaseJoined) return;
    // Filled completely before anything is stored, so a refused message leaves the settings as
    // they were.
    int32_t switches[kSwitchCount];
    for (int32_t i = 0; i < kSwitchCount; ++i) {
        const int32_t value = GetInt(m + kSettingsSwitches + 4 * i);
        if (i < kFlagSwitchCount) {
            // An on/off switch that is neither is no setting of this game: the message is refused.
            if (value != kRecordNotSet && value != 0 && value != 1) return;
            switches[i] = value;
        } else {
            switches[i] = value == kRecordNotSet ? value : Clamp(value, 0, kMaxProductionInterval);
        }
    }
    if (type == kSetupFinalSettings) gSetup.settingsFinal = true;
    const int32_t starting = Clamp(GetInt(m + kSettingsFunds), 0, kMaxStartingFunds);
    const int32_t oldStarting = SetupLink().StartingFunds();
    if (type == kSetupSettings && starting != oldStarting) {
        // What was spent stays spent: from 1000 with 400 left, a new start of 1500 leaves 900,
        // while 500 gives -100 and starts the purchases again with 500.
        int32_t funds = SetupLink().Funds() + starting - oldStarting;
        if (funds < 0) {
            // What was bought no longer fits the new funds: the purchases start again.
            funds = starting;
            SetupLink().InitSetupRecord(LocalSide());
            gSetup.playerSetupChanged = true;
        }
        SetupLink().SetFunds(starting, funds);
    }
    if (int32_t* overrides = SetupLink().SwitchOverrides())
        std::copy(switches, switches + kSwitchCount, overrides);
    // The options are taken from the final message alone, so until the launch a client keeps its
    // own.
    if (type == kSetupFinalSettings) {
        SetGameOption(kOptionViewDistance,
                      Clamp(GetInt(m + kSettingsOptions), kMinViewDistance, kMaxViewDistance));
        SetGameOption(kOptionSmokePuffs, Clamp(GetInt(m + kSettingsOptions + 4), 0, kMaxSmokeLevel));
        SetGameOption(kOptionDebris, GetInt(m + kSettingsOptions + 8) ? 1 : 0);
    }
    gSetup.levelSetupReceived = true;
}

// Bits 0 to 3 say who is present, bits 4 to 7 which seats are open: 0x73 is players in sides 0 and
// 1 and seats 0 to 2 open. A mask can only remove a player here; a missing one is added by its
// record, since the mask carries no id.
void OnMasks(uint8_t masks) {
    const int32_t local = LocalSide();
    for (int32_t side = 0; side < kSetupSides; ++side) {
        HumanPlayer* human = HumanSide(side);
        if (!human) continue;
        if (human->m_present && !(masks & (1u << side))) {
            human->ClearIdentity();
            gMessageLines[side][0] = 0;
            if (side == local) SendSessionShellState(kKickedState);
        }
        human->m_seatOpen = (masks >> (side + 4)) & 1;
    }
}

// Repairs a client that missed something. If the host has 0x77 and the client reports 0x73, it
// gets the masks again and the record of side 2; a player it has too many goes by the masks.
void OnMasksReport(uint32_t sender, uint8_t masks) {
    const int32_t side = PlayerIndexFromDpid(static_cast<int32_t>(sender));
    if (side <= 0 || gGamePhase != kPhaseJoined) return;
    const uint8_t mine = SlotMasks();
    if (masks == mine) return;
    SendMasks(sender);
    for (int32_t other = 0; other < kSetupSides; ++other)
        if ((mine & (1u << other)) && !(masks & (1u << other))) SendSetupRecord(sender, other, kSetupRecord);
}

// The host's own ready flag is not looked at; every other present side must be ready, and at least
// two players are needed.
bool LaunchAllowed() {
    int32_t players = 0;
    for (int32_t side = 0; side < kSetupSides; ++side) {
        if (!HasPlayer(side)) continue;
        ++players;
        if (side != gHostSide && !HumanSide(side)->m_setupFlag) return false;
    }
    return players >= 2;
}

void EndSessionForLostHost() {
    // The globals are reset before the message and the state change, so whatever runs during them
    // already finds no session.
    if (gDirectPlay) gDirectPlay->Close();
    ClearEverySide();
    gGamePhase = kPhaseNotConnected;
    SetupLink().ClearLevel();
    gLocalPlayer = nullptr;
    gHostSide = -1;
    gIsHost = 0;
    plat::ShowMessage("Session creator destroyed session", "Need new session", plat::MessageIcon::Error);
    SendSessionShellState(kKickedState);
}

} // namespace

void SetSetupScreenRefresh(SetupScreenRefresh refresh) {
    gScreenRefresh = refresh;
}

void ResetSetupState() {
    gSetup = SetupFlags{};
    for (char* line : gMessageLines) line[0] = 0;
}

void ClearSetupStartFlags() {
    gSetup.levelFinal = false;
    gSetup.settingsFinal = false;
    for (bool& started : gSetup.started) started = false;
}

uint8_t SlotMasks() {
    uint8_t masks = 0;
    for (int32_t side = 0; side < kSetupSides; ++side) {
        HumanPlayer* human = HumanSide(side);
        if (!human) continue;
        if (human->m_present) masks |= static_cast<uint8_t>(1u << side);
        if (human->m_seatOpen) masks |= static_cast<uint8_t>(1u << (side + 4));
    }
    return masks;
}

int32_t HandleSetupSystemMessage(const uint8_t* message, size_t size) {
    plat::SystemMessage decoded;
    if (!plat::DecodeSystemMessage(message, size, &decoded)) return 0;
    if (decoded.type == plat::kSystemCreatePlayer)
        OnPlayerCreated(decoded);
    else if (decoded.type == plat::kSystemDestroyPlayer)
        OnPlayerDestroyed(decoded);
    else
        return 0;
    return 1;
}

int32_t HandleSetupMessage(uint32_t sender, const uint8_t* m, size_t size) {
    if (!m || size == 0) return 0;
    const uint8_t type = m[0];
    // Records and lines go both ways; every other type comes from the host, except the mask report.
    const bool twoWay = type == kSetupRecord || type == kSetupMessageLine;
    if (type == kSetupMasksReport) {
        if (!gIsHost || size < kMasksBytes) return 0;
        OnMasksReport(sender, m[1]);
        return 1;
    }
    // Relies on the numeric order of the type constants from kSetupAdmitted to kSetupMasks; a new
    // type outside that range is dropped here.
    if (type < kSetupAdmitted || type > kSetupMasks) return 0;
    // On the host only records and lines get through, whoever sent them, and their handlers match
    // the sender to its side. On a client each type must pass FromHost.
    if (!(twoWay && gIsHost) && !FromHost(sender, m, size)) return 0;
    switch (type) {
    case kSetupAdmitted:
    case kSetupRecord:
    case kSetupFinalRecord:
        OnRecord(sender, m, size, type);
        break;
    case kSetupMessageLine:
        OnMessageLine(sender, m, size);
        break;
    case kSetupLevel:
    case kSetupFinalLevel:
        OnLevel(m, size, type);
        break;
    case kSetupSettings:
    case kSetupFinalSettings:
        OnSettings(m, size, type);
        break;
    case kSetupNoRoom:
    case kSetupOtherVersion:
        // A refusal means something only to a player waiting to be admitted.
        if (gGamePhase != kPhaseJoining) return 0;
        gGamePhase = type == kSetupNoRoom ? kPhaseRefusedNoRoom : kPhaseRefusedVersion;
        break;
    case kSetupMasks:
        if (size < kMasksBytes || gGamePhase != kPhaseJoined) return 0;
        OnMasks(m[1]);
        break;
    default:
        return 0;
    }
    // 1 says that the type was passed to its handler, which may still have dropped the content;
    // SetupPump refreshes the screen when the sum is above 0.
    return 1;
}

// The count bounds the turns, including those spent on dropped messages. -1 reports a missing
// service or a failed read, and then the number handled so far is not returned.
int32_t ReceiveSetupMessages(int32_t count) {
    if (!gDirectPlay) return -1;
    int32_t handled = 0;
    for (int32_t i = 0; i < count; ++i) {
        plat::ReceiveResult got = gDirectPlay->Receive(gSetupBuffer, kSetupBufferSize);
        if (got.status == plat::ReceiveStatus::NoMessages) break;
        if (got.status == plat::ReceiveStatus::TooSmall) {
            // No set-up message is that large: it is taken off the queue, so that it cannot hold up
            // the ones behind it.
            std::vector<uint8_t> scratch(std::min<size_t>(got.size, plat::kMaxMessageSize));
            if (gDirectPlay->Receive(scratch.data(), scratch.size()).status != plat::ReceiveStatus::Ok)
                return -1;
            continue;
        }
        if (got.status != plat::ReceiveStatus::Ok) return -1;
        const size_t size = std::min<size_t>(got.size, kSetupBufferSize);
        if (got.from == plat::kSystemPlayer)
            handled += HandleSetupSystemMessage(gSetupBuffer, size);
        else
            handled += HandleSetupMessage(got.from, gSetupBuffer, size);
    }
    return handled;
}

bool SendSetupRecord(uint32_t to, int32_t side, uint8_t type) {
    HumanPlayer* human = HumanSide(side);
    if (!human || !human->m_present) return false;
    uint8_t m[kSetupRecordBytes] = {};
    m[0] = type;
    std::snprintf(reinterpret_cast<char*>(m + kRecordName), kRecordNameBytes, "%s", human->m_name);
    PutInt(m + kRecordId, human->m_netId);
    m[kRecordSide] = static_cast<uint8_t>(side);
    m[kRecordReady] = human->m_setupFlag ? 1 : 0;
    if (const int32_t* r = SetupLink().SetupRecord(side)) {
        PutInt(m + kRecordEnergy, r[32]);
        m[kRecordLives] = static_cast<uint8_t>(r[33] & 0xFF);
        for (int32_t i = 0; i < kFreeUnitKinds; ++i)
            m[kRecordFreeUnits + i] = r[34 + i] == kRecordNotSet
                                          ? kByteNotSet
                                          : static_cast<uint8_t>(Clamp(r[34 + i], 0, kMaxFreeUnits));
        // Each level takes two bytes, low first: -69 goes out as 255, 0 and 10 as 10, 0.
        for (int32_t i = 0; i < kRecordTechCount; ++i) {
            const uint16_t wire = LevelToWire(r[i]);
            m[kRecordTechLevels + 2 * i] = static_cast<uint8_t>(wire);
            m[kRecordTechLevels + 2 * i + 1] = static_cast<uint8_t>(wire >> 8);
        }
    }
    return Send(to, m, sizeof m);
}

bool SendOwnSetupRecord() {
    return SendSetupRecord(HostDpid(), LocalSide(), kSetupRecord);
}

bool SendMessageLine(uint32_t to, int32_t side) {
    if (!HasPlayer(side)) return false;
    uint8_t m[kMessageLineMessageBytes] = {};
    m[0] = kSetupMessageLine;
    m[1] = static_cast<uint8_t>(side);
    std::snprintf(reinterpret_cast<char*>(m + 2), kMessageLineBytes, "%s", gMessageLines[side]);
    return Send(to, m, sizeof m);
}

bool SendLevelName(uint32_t to, uint8_t type) {
    uint8_t m[kLevelMessageBytes] = {};
    m[0] = type;
    std::snprintf(reinterpret_cast<char*>(m + 1), kLevelNameField, "%s", SetupLink().LevelName());
    return Send(to, m, sizeof m);
}

bool SendSettings(uint32_t to, uint8_t type) {
    uint8_t m[kFinalSettingsBytes] = {};
    m[0] = type;
    const int32_t* overrides = SetupLink().SwitchOverrides();
    // Without overrides each switch goes out as -69, not set.
    for (int32_t i = 0; i < kSwitchCount; ++i)
        PutInt(m + kSettingsSwitches + 4 * i, overrides ? overrides[i] : kRecordNotSet);
    PutInt(m + kSettingsFunds, SetupLink().StartingFunds());
    PutInt(m + kSettingsOptions, GetGameOption(kOptionViewDistance));
    PutInt(m + kSettingsOptions + 4, GetGameOption(kOptionSmokePuffs));
    PutInt(m + kSettingsOptions + 8, GetGameOption(kOptionDebris));
    return Send(to, m, type == kSetupFinalSettings ? kFinalSettingsBytes : kSettingsBytes);
}

bool SendMasks(uint32_t to) {
    const uint8_t m[kMasksBytes] = {kSetupMasks, SlotMasks()};
    return Send(to, m, sizeof m);
}

bool SendMasksToHost() {
    const uint8_t m[kMasksBytes] = {kSetupMasksReport, SlotMasks()};
    return Send(HostDpid(), m, sizeof m);
}

bool SendTotalUpdate(uint32_t to, uint8_t type) {
    // The order matters to a joiner. The host's record, sent first as side 0, makes the host
    // known; the joiner's own record then turns its phase to joined; masks, level and settings
    // would be dropped before that.
    for (int32_t side = 0; side < kSetupSides; ++side)
        if (HasPlayer(side) && !SendSetupRecord(to, side, type)) return false;
    if (!SendMasks(to)) return false;
    const bool final = type == kSetupFinalRecord;
    if (!SendLevelName(to, final ? kSetupFinalLevel : kSetupLevel)) return false;
    if (!SendSettings(to, final ? kSetupFinalSettings : kSetupSettings)) return false;
    // A message line that cannot be sent does not fail the update.
    if (type == kSetupAdmitted)
        for (int32_t side = 0; side < kSetupSides; ++side)
            if (HasPlayer(side)) SendMessageLine(to, side);
    return true;
}

void SetupPump() {
    const uint32_t now = plat::NowMs();
    if (gIsHost) {
        if (gSetup.slotsChanged) {
            SendMasks(plat::kAllPlayers);
            bool room = false;
            for (int32_t side = 0; side < kSetupSides; ++side)
                if (HumanSide(side) && HumanSide(side)->m_seatOpen && !HasPlayer(side)) room = true;
            if (gDirectPlay) gDirectPlay->AllowNewPlayers(room);
            gSetup.slotsChanged = false;
        }
        // Sent at once after a change and otherwise repeated, which helps a client that missed it.
        // The unsigned difference holds over a clock wrap.
        if (gSetup.levelChanged || now - gSetup.lastLevelMs >= kSetupRepeatMs) {
            SendLevelName(plat::kAllPlayers, kSetupLevel);
            gSetup.lastLevelMs = now;
            gSetup.levelChanged = false;
        }
        if (gSetup.levelSetupChanged) {
            SendSettings(plat::kAllPlayers, kSetupSettings);
            gSetup.levelSetupChanged = false;
        }
        gSetup.launchAllowed = LaunchAllowed();
    } else if (now - gSetup.lastMaskMs >= kSetupRepeatMs) {
        SendMasksToHost();
        gSetup.lastMaskMs = now;
    }
    // A client writes to the host alone, which relays the record or line to the others.
    const uint32_t to = gIsHost ? plat::kAllPlayers : HostDpid();
    if (gSetup.playerSetupChanged) {
        SendSetupRecord(to, LocalSide(), kSetupRecord);
        gSetup.playerSetupChanged = false;
    }
    if (gSetup.lineChanged) {
        SendMessageLine(to, LocalSide());
        gSetup.lineChanged = false;
    }
    if (ReceiveSetupMessages(kSetupMessagesPerFrame) > 0) {
        // The screen refills its level's texts and the customize list only for a level or settings
        // that came.
        const bool whole = gSetup.levelSetupReceived;
        gSetup.levelSetupReceived = false;
        Refresh(whole ? 1 : 0);
    }
    if (gGamePhase != kPhaseJoined) return; // the session was left while the messages were read
    if (!HasPlayer(gHostSide)) {
        EndSessionForLostHost();
        return;
    }
    // The final level and settings and a final record for each player must all have come, in
    // whatever order; a lost piece can be made up by a later launch copy. The host itself leaves
    // through LaunchSetup.
    if (!gSetup.levelFinal || !gSetup.settingsFinal) return;
    for (int32_t side = 0; side < kSetupSides; ++side)
        if (HasPlayer(side) && !gSetup.started[side]) return;
    SendSessionShellState(kNetworkMissionState);
    ClearSetupStartFlags();
}

void CommandSlot(int32_t side, SlotCommand command) {
    HumanPlayer* human = HumanSide(side);
    if (!gIsHost || side < 1 || !human) return;
    // The id has to be used before ClearIdentity. Open on a taken seat evicts nobody, and a
    // command that is neither Open nor Close removes the player but leaves the seat as open as it
    // was.
    if (command != SlotCommand::Open && human->m_present) {
        if (gDirectPlay) gDirectPlay->DestroyPlayer(static_cast<uint32_t>(human->m_netId));
        human->ClearIdentity();
        gMessageLines[side][0] = 0;
    }
    if (command == SlotCommand::Close) human->m_seatOpen = 0;
    if (command == SlotCommand::Open && !human->m_present) human->m_seatOpen = 1;
    gSetup.slotsChanged = true;
}

bool ChooseSetupLevel(const char* name) {
    // Naming the level already chosen returns false, so its overrides are not read again over
    // changed settings.
    if (!gIsHost || !name || !std::strcmp(name, SetupLink().LevelName()) || !SetupLink().HasLevel(name))
        return false;
    SetupLink().ChooseLevel(name);
    gSetup.levelChanged = true;
    // A new level brings its own overrides, so the settings go out with the name.
    gSetup.levelSetupChanged = true;
    return true;
}

void SetLocalReady(int32_t ready) {
    if (HumanPlayer* local = HumanSide(LocalSide())) local->m_setupFlag = ready ? 1 : 0;
    gSetup.playerSetupChanged = true;
}

void SetLocalMessageLine(const char* text) {
    const int32_t side = LocalSide();
    if (side < 0) return;
    std::snprintf(gMessageLines[side], kMessageLineBytes, "%s", text ? text : "");
    gSetup.lineChanged = true;
}

int32_t LaunchSetup() {
    if (!gIsHost || !LaunchAllowed()) {
        PlaySessionSound(kSoundShellCancel);
        return 0;
    }
    int32_t players = 0;
    for (int32_t side = 0; side < kSetupSides; ++side) players += HasPlayer(side) ? 1 : 0;
    const int32_t slots = SetupLink().CountStartSlots();
    // With 2 start slots and 3 players the line says the level is 2 player and you have 3; it
    // reaches the others on the next SetupPump.
    if (players > 1 && slots < players) {
        PlaySessionSound(kSoundSizzle);
        char line[kMessageLineBytes];
        std::snprintf(line, sizeof line, "%s is %d player - you have %d!", SetupLink().LevelName(), slots,
                      players);
        SetLocalMessageLine(line);
        PlaySessionSound(kSoundShellCancel);
        return 0;
    }
    // No one may be seated once the copies go out, as a late player would have no part in them.
    if (gDirectPlay) gDirectPlay->AllowNewPlayers(false);
    // Each copy is the complete update, a link latency apart: 100 ms gives a 100 ms gap, 3000 ms
    // is held to 1000. A client can gather its pieces from different copies.
    for (int32_t copy = 0; copy < kLaunchCopies; ++copy) {
        if (copy > 0) {
            const uint32_t next =
                plat::NowMs() + static_cast<uint32_t>(Clamp(gLatency, 0, kMaxCopySpacingMs));
            plat::GetClock().SpinUntil(next, [] { return false; });
        }
        SendTotalUpdate(plat::kAllPlayers, kSetupFinalRecord);
    }
    SendSessionShellState(kNetworkMissionState);
    PlaySessionSound(kSoundClick);
    return 1;
}
