#include "sides/Player.h"

#include <initializer_list>

#include "frame/GameHeap.h"
#include "units/AI.h"

Player* gPlayerTable[6] = {};
Player* gPlayerList = nullptr;
Player* gCurrentPlayer = nullptr;
Player* gLocalPlayer = nullptr;
int32_t gAlliances[6][6] = {};
const uint8_t gSideColours[6][4] = {{246, 247, 246, 247}, {165, 168, 165, 168}, {82, 83, 82, 83},
                                    {10, 15, 10, 15},     {251, 252, 251, 252}, {148, 152, 148, 152}};

int32_t Player::NewObjectId() {
    return (m_nextSerial++ << 6) | m_side;
}

int32_t Player::AddObject(BasicObject* object) {
    BasicObject* head = &m_statics;
    if (object->m_flags & kFlagMoves) head = (object->m_flags & kFlagUnit) ? &m_units : &m_otherMovers;
    object->InsertInList(head);
    return 1;
}

void Player::SetColour(int32_t index) {
    if (index < 0 || index > 5) return;
    m_colourIndex = static_cast<uint16_t>(index);
    for (int i = 0; i < 4; ++i) m_colours[i] = m_artColours[i] = gSideColours[index][i];
}

// An object that removes itself during its update keeps its own next link, so the walk goes on.
void Player::HandleUniverseTick() {
    for (BasicObject* head : {&m_otherMovers, &m_units, &m_statics}) {
        for (BasicObject* o = head->NextLiveInList(); o; o = o->NextLiveInList()) o->HandleUniverseTick();
    }
}

BasicObject* Player::FindObject(int32_t id) {
    for (BasicObject* head : {&m_otherMovers, &m_units, &m_statics})
        for (BasicObject* o = head->m_sideNext; o; o = o->m_sideNext)
            if (o->m_id == id) return o;
    return nullptr;
}

int32_t Player::Checksum() {
    uint32_t sum = 0;
    for (BasicObject* head : {&m_otherMovers, &m_units, &m_statics})
        for (BasicObject* o = head->NextLiveInList(); o; o = o->NextLiveInList())
            sum += static_cast<uint32_t>(o->Checksum());
    return static_cast<int32_t>(sum);
}

// Raw walk: units without hit points think too, and the next link is read after each think.
void Player::ThinkUnits() {
    m_convoyCount = 0;
    for (BasicObject* o = m_units.m_sideNext; o;) {
        static_cast<AI*>(o)->Think();
        o = o->m_sideNext;
    }
}
