#pragma once
#include <cstdint>

// What a human side's quit asks of the network session. The session puts its own in as the game
// comes up (net/SideSessionService); without it there is no session to tell.
class SideSessionLink {
public:
    virtual ~SideSessionLink() = default;
    // The player of a side that quit leaves the session.
    virtual void DestroySidePlayer(int32_t) {}
    // Only this machine's side is left: the session closes and this machine goes on alone as its
    // own host.
    virtual void GoOnAlone() {}
};

// The link in use; null puts the do-nothing link back.
SideSessionLink& SideSession();
void SetSideSessionLink(SideSessionLink* link);
