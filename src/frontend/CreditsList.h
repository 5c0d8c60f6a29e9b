#pragma once
#include <cstdint>

// One row of the credits: a role title (then the name is empty), or a name (then the title is).
struct CreditsRow {
    const char* title;
    const char* name;
};

constexpr int32_t kCreditsRows = 131;
extern const CreditsRow gCreditsList[kCreditsRows];
