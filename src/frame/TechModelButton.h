#pragma once
#include <cstdint>

#include "frame/BitmapButton.h"

constexpr int32_t kTechLevels = 10;
constexpr int32_t kTechModelNameSize = 64;

// An item of the technology screen: a button over shared pictures that shows, when selected, the 3D
// model of the item's level, and pays for levels from the screen's credits counter.
class TechModelButton : public BitmapButton {
public:
    TechModelButton(int32_t id, int32_t* level, const char* label, int32_t itemValue1, int32_t itemValue2,
                    Picture* normal, Picture* rollover, Picture* pressed);
    ~TechModelButton() override;

    // Levels outside 0 to 9 are refused.
    void SetLevelModel(int32_t level, const char* modelFile, int32_t value);
    void SetChassisStats(const void* records) { m_chassisStats = records; }
    void SetWeaponStats(const void* records) { m_weaponStats = records; }
    void SetMode(int32_t value) { m_fixedCost = value; }
    // The model file the screen's view shows for this item: that of its current level, or of the
    // next one while the screen sells levels. Null without stat records, for a level outside 0 to 9
    // or with no model named.
    const char* ModelToShow(int32_t purchaseMode) const;

    struct LevelModel {
        char file[kTechModelNameSize];
        int32_t value;
    };

    const char* m_label;
    int32_t* m_money;
    int32_t m_fixedCost = 1;
    int32_t m_itemValue1, m_itemValue2;
    int32_t* m_level;
    int32_t m_costMultiplier = 1000;
    const void* m_chassisStats = nullptr;
    const void* m_weaponStats = nullptr;
    char* m_text1 = nullptr;
    char* m_text2 = nullptr;
    LevelModel m_levels[kTechLevels] = {};
};

// The item button's up callback: the button becomes the technology screen's selected item and the
// screen shows it. Returns 1.
int32_t SelectTechModelButton(BitmapButton* button, int32_t event, int32_t param);
