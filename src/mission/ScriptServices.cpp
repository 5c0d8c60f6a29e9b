#include "mission/ScriptServices.h"

#include "audio/SoundManager.h"
#include "mission/ScriptNames.h"
#include "sides/PlayerBase.h"
#include "tank/Hud.h"
#include "world/BasicObject.h"

namespace {
ScriptServices gGameServices;
ScriptServices* gServices = &gGameServices;
} // namespace

ScriptServices& GetScriptServices() {
    return *gServices;
}

void SetScriptServices(ScriptServices* services) {
    gServices = services ? services : &gGameServices;
}

void ScriptServices::TeleportIn(BasicObject* unit, Player& side, const float* spot, int32_t heading) {
    unit->Place(side.NewObjectId(), spot, heading, 0, 0);
    side.AddObject(unit);
}

void ScriptServices::TeleportOut(BasicObject* object) {
    for (ScriptNameEntry* entry = gScriptNames ? gScriptNames->next : nullptr; entry; entry = entry->next)
        if (entry->objectId == object->m_id) entry->flags |= kScriptNameTeleportedOut;
    object->Remove();
}

void ScriptServices::ShowBillboard(int32_t seconds, const char* text) {
    ShowCenterMessage(seconds, text);
}

void ScriptServices::PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0, 0, 0);
}
