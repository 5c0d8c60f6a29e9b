// Mission scripts as a level could bring them: any text is read or refused, never past its end, and a
// refused script leaves nothing behind. A script that reads is run once on a world of six sides.
#include <cstdint>
#include <cstring>
#include <vector>

#include "mission/ScriptEngine.h"
#include "mission/ScriptParser.h"
#include "mission/ScriptServices.h"
#include "mission/StartSlots.h"
#include "sides/Player.h"

namespace {

// Reading a script makes no prototypes here: the model files are not what is being tried.
class NoPrototypes : public ScriptServices {
public:
    void PrepareBuildingPrototype(uint8_t) override {}
};

void SetUpSides() {
    CreateSides();
    for (int32_t i = 0; i < kSideCount; ++i) {
        gPlayerTable[i]->SetActive();
        gStartSlotSide[i] = i;
    }
    gLocalPlayer = gPlayerTable[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        SetUpSides();
        static NoPrototypes services;
        SetScriptServices(&services);
        ready = true;
    }
    // The text exactly as long as the input, so a read past its end is a read past the buffer.
    std::vector<char> text(data, data + size);
    ScriptEngineInit();
    const int32_t networkGame = size > 0 && (data[0] & 1);
    if (ParseScriptText(text.data(), text.size(), networkGame, &gScriptRules)) ScriptEngineCollectRules();
    ScriptEngineShutdown();
    return 0;
}
