/*
 * Holds a model file for each level of a technology item, picks the one for the level in hand, and
 * makes a clicked item the selected one.
 */
#include "frame/TechModelButton.h"

#include <cstdio>

#include "frame/GameHeap.h"
#include "frame/TechScreenLink.h"

// The credits pointer is read here, so the screen's link has to be installed before the items are
// built. The label is kept as a pointer and must outlive the button.
TechModelButton::TechModelButton(int32_t id, int32_t* level, const char* label, int32_t itemValue1,
                                 int32_t itemValue2, Picture* normal, Picture* rollover, Picture* pressed)
    : BitmapButton(id, normal, rollover, pressed, nullptr, SelectTechModelButton, 0, nullptr, 0, nullptr),
      m_label(label), m_money(TechScreen().credits), m_itemValue1(itemValue1), m_itemValue2(itemValue2),
      m_level(level) {}

TechModelButton::~TechModelButton() {
    // Otherwise the selection would point at a deleted button.
    if (gSelectedTechItem == this) gSelectedTechItem = nullptr;
    GameFree(m_text1);
    GameFree(m_text2);
}

void TechModelButton::SetLevelModel(int32_t level, const char* modelFile, int32_t value) {
    if (level < 0 || level >= kTechLevels) return;
    std::snprintf(m_levels[level].file, sizeof m_levels[level].file, "%s", modelFile ? modelFile : "");
    m_levels[level].value = value;
}

const char* TechModelButton::ModelToShow(int32_t purchaseMode) const {
    if ((!m_chassisStats && !m_weaponStats) || !m_level) return nullptr;
    const int32_t level = *m_level + (purchaseMode ? 1 : 0);
    // In purchase mode an item at level 9 asks for level 10 and gets null.
    if (level < 0 || level >= kTechLevels || !m_levels[level].file[0]) return nullptr;
    return m_levels[level].file;
}

int32_t SelectTechModelButton(BitmapButton* button, int32_t, int32_t) {
    auto* item = dynamic_cast<TechModelButton*>(button);
    if (!item) return 1;
    gSelectedTechItem = item;
    if (TechScreen().selectItem) TechScreen().selectItem(item);
    return 1;
}
