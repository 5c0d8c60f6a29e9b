#pragma once

class BasicObject;
struct Citadel;

// The Imperium's strategist. The world core only reports attacks on its platforms.
// Stand-in: built with the Imperium's strategist.
class CommanderAI {
public:
    virtual ~CommanderAI() = default;
    virtual void NoteAttack(Citadel*, BasicObject*) {}
};
