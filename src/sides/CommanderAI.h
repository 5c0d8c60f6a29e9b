#pragma once

class BasicObject;
struct Citadel;

// The Imperium's strategist. The world core only reports attacks on its platforms.
class CommanderAI {
public:
    virtual ~CommanderAI() = default;
    virtual void NoteAttack(Citadel*, BasicObject*) {}
};
