#pragma once
#include <cstdint>

constexpr int32_t kCreditsTitleBytes = 48;

// One row of the credits: a role title (then the name is empty), or a name (then the title is).
struct CreditsRow {
    char title[kCreditsTitleBytes];
    const char* name;
};

constexpr int32_t kCreditsRows = 131;
extern CreditsRow gCreditsList[kCreditsRows];
