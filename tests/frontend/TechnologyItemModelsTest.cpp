// The technology screen's items show their display models: the Wraith's equipment its own boxes,
// the units and buildings their own binary models, which the sample data writes from their text
// models. A name the pack has no file for shows nothing, a unit kind's name included.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BackFrame.h"
#include "CampaignRoads.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/TechModelButton.h"
#include "frame/TextListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/ModelView.h"
#include "frontend/SharedControls.h"
#include "frontend/SystemView.h"
#include "frontend/TechnologyScreen.h"
#include "platform/display2d/Surface8.h"
#include "platform/fs/GameFs.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"

namespace {

struct ItemLevel {
    std::string item;
    std::string file;
};

// Every level model of the list's items.
std::vector<ItemLevel> ListedModels() {
    std::vector<ItemLevel> out;
    ListBox* list = Shared().itemList;
    for (Control* c = list ? list->m_first : nullptr; c; c = c->m_nextItem) {
        const auto* item = dynamic_cast<const TechModelButton*>(c);
        if (!item) continue;
        for (const auto& level : item->m_levels)
            if (level.file[0]) out.push_back({item->m_label ? item->m_label : "?", level.file});
    }
    return out;
}

TEST_F(CampaignRoads, EveryTechnologyItemShowsAModel) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    h->At(300, [] { SendShellState(kShellTechnology); });
    std::vector<ItemLevel> listed, missing;
    std::vector<std::string> turretParts;
    std::string shownTank;
    h->At(1200, [&] {
        ASSERT_EQ(GetShellState(), kShellTechnology);
        for (auto tab : {ShowWraithTab, ShowSupportsTab}) {
            tab(nullptr, 0, 0);
            for (const ItemLevel& level : ListedModels()) {
                listed.push_back(level);
                ResetModelBitmapCache();
                ModelArt* model = nullptr;
                if (!LoadDisplayModel(&model, level.file.c_str(), -1) || !model || !FindFirstMesh(model))
                    missing.push_back(level);
                // A turreted unit's model has its turret on the base and the gun before the turret.
                if (model && level.file == "models\\pst3t.bdm") {
                    const ModelArt* turret = model->m_firstChild;
                    const ModelArt* gun = turret ? turret->m_firstChild : nullptr;
                    if (turret && gun)
                        turretParts = {std::to_string(turret->m_modelMatrix.m[1][3] > 0),
                                       std::to_string(gun->m_modelMatrix.m[2][3] != 0)};
                }
                DestroyModelTree(model);
                FreeModelBitmapCache();
            }
        }
        // The screen shows a tank of a level the side has not reached.
        ShowSupportsTab(nullptr, 0, 0);
        for (Control* c = Shared().itemList->m_first; c; c = c->m_nextItem) {
            auto* item = dynamic_cast<TechModelButton*>(c);
            if (item && item->m_label && std::strcmp(item->m_label, "TANK") == 0) {
                SelectTechModelButton(item, 0, 0);
                shownTank = TechShownModel() ? TechShownModel() : "";
            }
        }
    });
    // A unit's display model draws in a model view of its own.
    ModelView* view = nullptr;
    int32_t drawn = -1;
    h->At(1300, [&] {
        view = new ModelView(226, 164);
        view->MoveTo(48, 268, 3);
        view->Show();
        if (!view->LoadModel("models\\pst3t.bdm")) drawn = -2;
    });
    h->At(1500, [&] {
        const plat::Surface8& canvas = *view->m_canvas->m_surface;
        if (drawn == -1) {
            drawn = 0;
            for (int32_t y = 0; y < canvas.Height(); ++y)
                for (int32_t x = 0; x < canvas.Width(); ++x) drawn += canvas.At(x, y) != kCanvasClear;
        }
        delete view;
    });
    h->At(1600, [] { plat::GameWindow().PostQuit(0); });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_GT(listed.size(), 40u);
    for (const ItemLevel& level : missing) ADD_FAILURE() << level.item << ": " << level.file;
    EXPECT_EQ(turretParts, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(shownTank.rfind("models\\pst", 0), 0u) << shownTank;
    EXPECT_GT(drawn, 500);
}

// The screen as the sample data and the model view draw it: the panel of the model's window and the
// texts one rectangle; no model, turning a whole turn, reaches the description's column, which starts
// inside the view's right edge; the right arrow's pictures are clear where they hold colour 254.
TEST_F(CampaignRoads, TheModelsStayClearOfTheTextsOnOnePanel) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    constexpr int32_t kPanelLeft = 46, kPanelTop = 266, kPanelRight = 600, kPanelBottom = 436;
    constexpr int32_t kViewLeft = 48, kDescriptionLeft = 241, kBuyLeft = 563;
    constexpr int16_t kQuickTurn = 16; // a whole turn in 128 frames
    h->At(300, [] { SendShellState(kShellTechnology); });
    std::string panelFaults, arrowKeys;
    std::vector<std::string> reaching;
    h->At(1200, [&] {
        ASSERT_EQ(GetShellState(), kShellTechnology);
        gFullRedraw = 1;
        gAppWindow->Redraw();
        const std::vector<uint8_t> frame = BackFrame();
        ASSERT_FALSE(frame.empty());
        const auto at = [&](int32_t x, int32_t y) { return frame[static_cast<size_t>(y) * 640 + x]; };
        const uint8_t panel = at(kPanelRight - 10, kPanelBottom - 10);
        for (int32_t x = kPanelLeft; x < kPanelRight; ++x) {
            // The buy button stands over the panel's top edge at its right.
            const bool topFault =
                x < kBuyLeft && (at(x, kPanelTop) != panel || at(x, kPanelTop - 1) == panel);
            if (topFault || at(x, kPanelBottom - 1) != panel || at(x, kPanelBottom) == panel)
                panelFaults += " " + std::to_string(x);
        }
        const TechScreenParts parts = TechScreenView();
        for (const BitmapButton* arrow : {parts.leftArrow, parts.rightArrow}) {
            ASSERT_NE(arrow, nullptr);
            for (const Picture* p : {arrow->m_normal, arrow->m_rollover, arrow->m_pressed})
                arrowKeys += p && p->m_surface && p->m_surface->HasColorKey()
                                 ? std::to_string(p->m_surface->ColorKeyLow()) + " "
                                 : "none ";
        }
        std::vector<std::string> files;
        for (auto tab : {ShowWraithTab, ShowSupportsTab}) {
            tab(nullptr, 0, 0);
            for (const ItemLevel& level : ListedModels())
                if (std::find(files.begin(), files.end(), level.file) == files.end())
                    files.push_back(level.file);
        }
        ModelView view(226, 164);
        view.MoveTo(kViewLeft, 268, 3);
        for (const std::string& file : files) {
            if (!view.LoadModel(file.c_str())) continue;
            view.m_yawSpeed = kQuickTurn;
            int32_t right = -1;
            const plat::Surface8& canvas = *view.m_canvas->m_surface;
            for (int32_t frameNo = 0; frameNo < 2048 / kQuickTurn; ++frameNo) {
                view.Tick(0);
                for (int32_t y = 0; y < canvas.Height(); ++y)
                    for (int32_t x = right + 1; x < canvas.Width(); ++x)
                        if (canvas.At(x, y) != kCanvasClear) right = x;
            }
            if (kViewLeft + right >= kDescriptionLeft)
                reaching.push_back(file + " to x " + std::to_string(kViewLeft + right));
        }
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_EQ(panelFaults, "");
    EXPECT_EQ(reaching, std::vector<std::string>{});
    // The left arrow's pictures clear the colour of their corner, the right arrow's colour 254.
    const std::string left = arrowKeys.substr(0, arrowKeys.find(' ') + 1);
    EXPECT_NE(left, "none ");
    EXPECT_EQ(arrowKeys, left + left + left + "254 254 254 ") << arrowKeys;
}

TEST_F(CampaignRoads, AFileThePackLacksShowsNoModelThoughAKindHasThatName) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    // The Imperium's second tank has text models in the sample data and no binary file.
    constexpr const char* kKindName = "models\\ist2t.bdm";
    int32_t loaded = -1, drawn = -1;
    bool hasModel = true, textModels = false;
    h->At(300, [&] {
        textModels = plat::Fs().Exists("models2\\ist2bmdl.sdf");
        auto* view = new ModelView(226, 164);
        view->MoveTo(48, 268, 3);
        view->Show();
        loaded = view->LoadModel(kKindName);
        hasModel = view->m_model != nullptr;
        ScreenBox clip{0, 0, 640, 480};
        drawn = view->Draw(GetBackSurface(), 0, 0, &clip);
        delete view;
    });
    h->At(400, [] { plat::GameWindow().PostQuit(0); });
    Run({"gotocampaign.lfl"});
    EndRun();
    ASSERT_TRUE(textModels);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(hasModel);
    EXPECT_EQ(drawn, 0);
}

} // namespace
