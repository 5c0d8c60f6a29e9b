// The technology screen's items show their models: the Wraith's equipment its display files, the
// units and buildings their own models as a mission builds them, none of which the sample data
// gives a display file of its own.
#include <cstring>
#include <string>
#include <vector>

#include "CampaignRoads.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/TechModelButton.h"
#include "frame/TextListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/ItemModels.h"
#include "frontend/ModelView.h"
#include "frontend/SharedControls.h"
#include "frontend/SystemView.h"
#include "frontend/TechnologyScreen.h"
#include "platform/display2d/Surface8.h"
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

TEST(ItemModels, ANameStandsForTheKindWhoseBinaryFileItIs) {
    const struct {
        const char* file;
        const char* stem;
    } cases[] = {
        {"models\\pst2t.bdm", "pst2"},  {"models\\PST2T.BDM", "pst2"},  {"models\\pav3.bdm", "pav3"},
        {"models\\pen1p.bdm", "pen1"},  {"models\\wsr1.bdm", "wSr1"},   {"models\\pks3t.bdm", "pks3"},
        {"models\\pst2.bdm", nullptr},  {"models\\pav3t.bdm", nullptr}, {"models\\xcupd.bdm", nullptr},
        {"models\\pst2t.sdf", nullptr}, {"pst2t.bdm", nullptr},         {"models\\.bdm", nullptr},
    };
    for (const auto& c : cases) {
        const char* stem = ItemModelKindStem(c.file);
        if (c.stem)
            EXPECT_STREQ(stem, c.stem) << c.file;
        else
            EXPECT_EQ(stem, nullptr) << c.file;
    }
    ModelArt* model = reinterpret_cast<ModelArt*>(1);
    EXPECT_EQ(LoadItemModel(&model, nullptr), 0);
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
                if (!LoadItemModel(&model, level.file.c_str()) || !model || !FindFirstMesh(model))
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
    // A unit's text models draw in a model view of their own.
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

} // namespace
