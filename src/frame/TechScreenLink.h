#pragma once
#include <cstdint>

#include "frame/TechButton.h"

class TechModelButton;

// What the value and item buttons use of the front end's technology screen: the credits counter
// every item button pays from, the screen's refresh once an item is selected, and its two routines
// that describe the next level of a value under the pointer and put the description back. The
// front end installs them with the screen; without it the buttons keep to themselves.
struct TechScreenLink {
    int32_t* credits = nullptr;
    void (*selectItem)(TechModelButton* item) = nullptr;
    TechCallback describeNextLevel = nullptr;
    TechCallback restoreDescription = nullptr;
};

void InstallTechScreenLink(const TechScreenLink& link);
const TechScreenLink& TechScreen();
// The item the technology screen shows, or null.
extern TechModelButton* gSelectedTechItem;
