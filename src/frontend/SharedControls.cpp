#include "frontend/SharedControls.h"

#include "audio/SoundManager.h"
#include "frame/AnimatedPicture.h"

namespace {

AnimatedPicture* gGear = nullptr;

} // namespace

// Stand-in: built with the quick start and customize screens. Of the shared controls only the gear
// and the shell's sounds are built yet.
void BuildSharedControls() {
    if (!gGear) {
        gGear = new AnimatedPicture();
        if (gGear) {
            gGear->SetImage("media\\dibs\\gear\\gear");
            gGear->SetTransparency(kPictureKeyed);
        }
    }
    gSoundManager.LoadGroup(kShellSoundGroup);
}

void DestroySharedControls() {
    delete gGear;
    gGear = nullptr;
    gSoundManager.FreeGroup(kShellSoundGroup);
}

AnimatedPicture* SharedGear() {
    return gGear;
}
