#include "tank/HudMode.h"

#include "frame/HudLink.h"

int32_t gHudMode = 3;

namespace {

class TankHudLink : public HudLink {
public:
    void SetMode(int32_t mode) override { SetHudMode(mode); }
    void ViewScaleChanged() override { SetHudMode(gHudMode); }
};

TankHudLink gTankHudLink;

} // namespace

// Stand-in: built with the HUD. For now the mode is only kept; the view inset comes with it.
void SetHudMode(int32_t mode) {
    gHudMode = mode;
}

void InstallHudLink() {
    SetHudLink(&gTankHudLink);
}
