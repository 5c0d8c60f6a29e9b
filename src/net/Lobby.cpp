#include "net/Lobby.h"

#include <string>

#include "frame/DebugPrint.h"
#include "frame/Settings.h"
#include "frame/TextCopy.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "platform/process/MessageBox.h"
#include "world/MissionLink.h"

namespace {

constexpr const char* kNetworkError = "Network Error";

} // namespace

std::string LobbyFailureText(plat::ConnectFailure failure, const plat::LobbyConnection& connection) {
    const std::string at = "\"" + connection.address + "\"";
    switch (failure) {
    case plat::ConnectFailure::CannotHost:
        return "Could not create the session \"" + connection.sessionName +
               "\": the network port may be taken by another program";
    case plat::ConnectFailure::BadAddress:
        return "Could not connect: " + at + " is no address to join";
    case plat::ConnectFailure::Full:
        return "Could not connect: the session at " + at + " is full (it holds " +
               std::to_string(plat::kSessionMaxPlayers) + " players)";
    case plat::ConnectFailure::Closed:
        return "Could not connect: the session at " + at +
               " takes no new players (its host has closed its free slots, or its game has begun)";
    case plat::ConnectFailure::Refused:
        return "Could not connect: the game at " + at + " refused this machine";
    default:
        return "Could not connect: no session answered at " + at;
    }
}

int32_t StartFromLobby() {
    plat::LobbyConnection connection;
    if (!plat::GetLobbyConnection(&connection) || !plat::Sessions()) return 0;
    // Whatever the lobby asked, the game's sessions hold four players and pass the host role on.
    connection.maxPlayers = plat::kSessionMaxPlayers;
    connection.migrateHost = true;
    ResetSessionSetup();
    gIsHost = 0;
    ReleaseDirectPlay();
    plat::ConnectFailure failure = plat::ConnectFailure::None;
    gDirectPlay = plat::Sessions()->Connect(connection, kApplicationGuid, &failure);
    if (!gDirectPlay) {
        // The player is told why in words; the game goes on to its menus.
        const std::string text = LobbyFailureText(failure, connection);
        DebugPrint("%s\n", text.c_str());
        plat::ShowMessage(text.c_str(), kNetworkError, plat::MessageIcon::Error);
        return 0;
    }
    gNetworkGame = 1;
    SetupLink().ClearOverrides();
    // The player joins under the settings' name; a settings file without one gives the default.
    if (!gPlayerName[0]) CopyTextInto(gPlayerName, kDefaultPlayerName);
    return 1;
}
