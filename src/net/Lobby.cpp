#include "net/Lobby.h"

#include "frame/DebugPrint.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "world/MissionLink.h"

namespace {

// The code the debug print gives a lobby connection that failed: the session could not be reached.
constexpr uint32_t kLobbyConnectFailed = 1;

} // namespace

int32_t StartFromLobby() {
    plat::LobbyConnection connection;
    if (!plat::GetLobbyConnection(&connection) || !plat::Sessions()) return 0;
    // Whatever the lobby asked, the game's sessions hold four players and pass the host role on.
    connection.maxPlayers = plat::kSessionMaxPlayers;
    connection.migrateHost = true;
    ResetSessionSetup();
    gIsHost = 0;
    ReleaseDirectPlay();
    gDirectPlay = plat::Sessions()->Connect(connection, kApplicationGuid);
    if (!gDirectPlay) {
        DebugPrint("%08x\n", kLobbyConnectFailed);
        return 0;
    }
    gNetworkGame = 1;
    SetupLink().ClearOverrides();
    return 1;
}
