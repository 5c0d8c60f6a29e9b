#pragma once
#include <cstdint>
#include <memory>

#include "platform/net/SessionService.h"

// This machine's place in network play: the session service of the chosen provider, the local
// player's id in it, and the link's measures.

// The game's sessions carry this application id; the one provider is TCP/IP.
constexpr plat::Guid kApplicationGuid = plat::MakeGuid("303E0760-72DF-11D1-9EB2-00805FCDCE6A");

// gGamePhase while network play is set up (the mission start sets its own values later).
constexpr int32_t kPhaseNotConnected = 1;
constexpr int32_t kPhaseJoining = 2;
constexpr int32_t kPhaseRefusedNoRoom = 3;
constexpr int32_t kPhaseRefusedVersion = 4;
constexpr int32_t kPhaseJoined = 5;
constexpr int32_t kPhaseSingleMachine = 7;

constexpr int32_t kDefaultLatencyMs = 100; // when the link gives none
constexpr int32_t kSessionNameBytes = 64;

extern std::unique_ptr<plat::SessionService> gDirectPlay;
extern int32_t gLocalDpid; // -1 in single-machine play
extern int32_t gLinkSpeed; // bits per second
extern int32_t gLatency;   // ms
extern int32_t gVersionWord;
extern char gSessionName[kSessionNameBytes];
extern bool gProviderChosen;
extern plat::Guid gSelectedProvider;
extern bool gSessionChosen;
extern plat::Guid gSelectedSession;

// The session service of the chosen provider, made anew (the connection screen's create and join).
bool OpenChosenProvider();
// Closes and frees the session service of an earlier connection.
void ReleaseDirectPlay();
// The state a create, a join or a lobby start begins from: not connected, no level, side 0 hosting,
// every slot open, no funds.
void ResetSessionSetup();
// The link's latency and speed from the session's caps; the host flag when allowed and the caps say so.
void ReadSessionCaps(int32_t hostAllowed);
// Makes the local player and waits until the host admits it; 1 on success.
int32_t JoinSession();
// The human side 0-3 whose player has that id, else -1.
int32_t PlayerIndexFromDpid(int32_t dpid);
// The front end's sound and state change, as the connection buttons use them.
void PlaySessionSound(int32_t row);
void SendSessionShellState(int32_t state);

// The connection screen's create and join, and the available-games screen's join: each 1 when done.
int32_t ChooseJoin();          // the provider's session service made; this machine will join
int32_t CreateHostedSession(); // a new session named gSessionName, hosted here and joined
int32_t JoinChosenSession();   // the session chosen in the list joined

// Their buttons: the click sound and the next shell state (14, 15, 15) on success, the cancel sound
// otherwise.
class BitmapButton;
int32_t OnJoinButton(BitmapButton*, int32_t, int32_t);
int32_t OnCreateSession(BitmapButton*, int32_t, int32_t);
int32_t OnJoinSession(BitmapButton*, int32_t, int32_t);
