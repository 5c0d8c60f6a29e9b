#pragma once
// The technology screen's texts for every level of every item, each looked at on the screen.
#include <string>
#include <vector>

#include "CampaignRoads.h"
#include "LabelOnScreen.h"
#include "frame/AppWindow.h"
#include "frame/ListBox.h"
#include "frame/TechModelButton.h"
#include "frame/TechScreenLink.h"
#include "frame/TextListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/SharedControls.h"
#include "frontend/ShellStates.h"
#include "frontend/TechnologyScreen.h"

// Each item of the three tabs selected in turn at each of its levels (a unit bought for the next
// mission at its count), the screen drawn whole: a line for each pair of texts whose letters meet,
// and for each text with a letter outside the model view that does not show. The screen must be the
// technology screen; every item's level is put back.
inline std::vector<std::string> TechTextsThatCover() {
    constexpr ScreenBox kModelView{48, 268, 48 + 226, 268 + 164};
    std::vector<std::string> faults;
    const auto meet = [](const ScreenBox& a, const ScreenBox& b) {
        return a.left < a.right && b.left < b.right && a.left < b.right && b.left < a.right &&
               a.top < b.bottom && b.top < a.bottom;
    };
    const auto text = [](const TextLabel* label) { return std::string(label->Text() ? label->Text() : ""); };
    for (auto tab : {ShowWraithTab, ShowSupportsTab, ShowBuysTab}) {
        tab(nullptr, 0, 0);
        for (Control* c = Shared().itemList->m_first; c; c = c->m_nextItem) {
            auto* item = dynamic_cast<TechModelButton*>(c);
            if (!item || !item->m_level) continue;
            const int32_t kept = *item->m_level;
            const bool levelled = item->m_chassisStats || item->m_weaponStats;
            for (int32_t level = levelled ? item->m_itemValue1 : kept;
                 level <= (levelled ? item->m_itemValue2 : kept); ++level) {
                *item->m_level = level;
                SelectTechModelButton(item, 0, 0);
                gFullRedraw = 1;
                gAppWindow->Redraw();
                const TechScreenParts view = TechScreenView();
                const TextLabel* labels[3] = {view.title, view.level, view.description};
                const std::string where = std::string(item->m_label) + " at " + std::to_string(level) + ": ";
                for (int32_t i = 0; i < 3; ++i) {
                    const Letters l = LettersOnScreen(labels[i], kModelView);
                    if (l.shownOutside != l.outside)
                        faults.push_back(where + "\"" + text(labels[i]) + "\" is covered");
                    for (int32_t j = i + 1; j < 3; ++j)
                        if (meet(LetterBox(labels[i]), LetterBox(labels[j])))
                            faults.push_back(where + "\"" + text(labels[i]) + "\" meets \"" +
                                             text(labels[j]) + "\"");
                }
            }
            *item->m_level = kept;
            SelectTechModelButton(item, 0, 0);
        }
    }
    return faults;
}

// The program on the campaign's command-line road, the technology screen opened and every text of it
// looked at as above.
inline std::vector<std::string> TechTextsThatCoverOnTheScreen(CampaignRoads& road) {
    std::vector<std::string> faults{"the technology screen was not reached"};
    road.h->At(300, [] { SendShellState(TechnologyScreenState()); });
    road.h->At(1200, [&faults] {
        if (GetShellState() == TechnologyScreenState()) faults = TechTextsThatCover();
        plat::GameWindow().PostQuit(0);
    });
    road.Run({"gotocampaign.lfl"});
    road.EndRun();
    return faults;
}
