#pragma once
#include <cstdint>

class BitmapButton;
class TechButton;

// The texts of the quick-start and customize screens: funds, rating and difficulty, the level's
// description and the purchase items' technology descriptions. Each writes into its shared label
// when that exists.
void ShowFundsTexts();
void ShowRatingTexts();
void ShowLevelDescription();
// The difficulty label's text for a level rating (RateLevel), into `out`.
void FormatDifficulty(float levelRating, char* out, int32_t size);

// The purchase items' callbacks. `isWeapon` tells which kind of stat records `table` holds, one per
// level.
int32_t ShowTechnologyText(TechButton* item, int32_t isWeapon, const void* table);
int32_t ShowNextUpgradeText(TechButton* item, int32_t isWeapon, const void* table);
int32_t RestoreTechnologyText(TechButton* item, int32_t isWeapon, const void* table);
int32_t ShowLevelDescriptionAgain(TechButton* item, int32_t isWeapon, const void* table);
int32_t RefreshFundsAndRating(TechButton* item, int32_t kind, const void* table);
int32_t RefreshRatingAfterBuy(TechButton* item, int32_t kind, const void* table);
// The last texts the two technology routines wrote.
const char* TechnologyText();
const char* NextUpgradeText();

// The network host's funds arrows: ten funds a step, the level's funds kept within 0 to 999 and the
// player's at 0 or more; 0 when refused for the level's range.
int32_t AdjustStartingFunds(BitmapButton* button, int32_t event, int32_t step);
