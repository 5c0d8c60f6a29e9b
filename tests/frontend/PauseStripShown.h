#pragma once
// How the pause menu's graphics strip shows its settings, in both layouts and with a network game's
// fewer settings: stepped along one setting at a time, each setting must show whole as its picture,
// with its two arrows where they take the clicks (GraphicsListShown.h's checker, against the back
// surface the menu draws on).
#include <cstdint>
#include <set>
#include <string>

#include "BackFrame.h"
#include "GraphicsListShown.h"
#include "frame/Control.h"
#include "frame/Display.h"
#include "frame/TextListBox.h"
#include "frontend/PauseScreens.h"
#include "frontend/PauseSettingsScreens.h"
#include "world/MissionLink.h"

// One line per fault; empty when every setting of every strip showed as it should. The settings
// record must be there (the strip's values live in it).
inline std::string PauseStripFaults() {
    std::string faults;
    for (const int32_t high : {1, 0})
        for (const int32_t network : {0, 1}) {
            const std::string where = std::string(high ? "640" : "320") + (network ? " network" : "") + ": ";
            gHighResolution = high;
            gNetworkGame = network;
            ShowPauseGraphicsScreen(kPauseBuild);
            ShowPauseGraphicsScreen(kPauseActivate);
            gPauseScreen = kPauseGraphics;
            TextListBox* strip = PauseGraphicsStrip();
            Control* last = strip ? strip->m_first : nullptr;
            while (last && last->m_nextItem) last = last->m_nextItem;
            if (!last) faults += where + "no settings\n";
            std::set<const Control*> settings, seen;
            for (Control* c = strip ? strip->m_first : nullptr; c; c = c->m_nextItem) settings.insert(c);
            while (last) {
                RefreshPauseScreen();
                const std::string shown = ValueListAsShown(strip, BackFrame()).faults;
                for (size_t at = 0, end; at < shown.size(); at = end + 1) {
                    end = shown.find('\n', at);
                    faults += where + shown.substr(at, end - at + 1);
                }
                for (const Control* c : settings)
                    if (c->m_rect.left >= strip->m_rect.left && c->m_rect.right <= strip->m_rect.right)
                        seen.insert(c);
                if (last->m_rect.right <= strip->m_rect.right) break;
                strip->ScrollBy(-(strip->m_first->m_rect.right - strip->m_first->m_rect.left));
            }
            if (seen.size() != settings.size())
                faults += where + std::to_string(seen.size()) + " of " + std::to_string(settings.size()) +
                          " settings shown whole\n";
            CloseAllPauseScreens();
        }
    gNetworkGame = 0;
    return faults;
}
