#pragma once
#include <cstdint>

class BitmapButton;
class ListBox;
class Picture;

// The pictures of one item of the customize and technology lists: up to three, as the item's kind
// uses them (up and down; off, rollover and on). A table whose second picture repeats its first
// owns that picture once.
struct PictureTriple {
    Picture* first = nullptr;
    Picture* second = nullptr;
    Picture* third = nullptr;
};

enum PictureSet : int32_t {
    kWeaponPictures,
    kWeaponTemplatePictures,
    kSupportPictures,
    kSupportTemplatePictures,
    kBuyPictures,
    kBuyTemplatePictures,
    kMapOptionPictures,
    kGraphicsOptionPictures,
    kPictureSetCount,
};

// Loaded with the shared controls and freed with them.
void LoadCustomizePictures();
void FreeCustomizePictures();
// Entry `index` of a set, or null past its filled entries.
const PictureTriple* CustomizePicture(int32_t set, int32_t index);
int32_t CustomizePictureCount(int32_t set);

// The tab the list shows: 0 the Wraith, 1 supports, 2 buys, 3 map options. Kept across screens and
// missions.
enum CustomizeTab : int32_t { kTabWraith = 0, kTabSupports = 1, kTabBuys = 2, kTabMap = 3 };
extern int32_t gCustomizeTab;

constexpr int32_t kCustomizeListId = 530;
constexpr int32_t kFirstItemId = 420;

// The item list's fill routine (message 1001 to receiver 530, parameter = reset scroll): the items
// of the current tab for the shell's state; a refill keeps the scroll unless told to reset it.
int32_t FillCustomizeList(ListBox* list, int32_t message, int32_t resetScroll);
// The same for a given shell state (9, 11, 15 and 22 sell with the funds; 18 and the technology
// screen's, 32 or the earlier build's 29, buy with the campaign's credits).
int32_t FillCustomizeListFor(ListBox* list, int32_t shellState, int32_t resetScroll);

// The four tab buttons: choose the tab and refill the list from its left end.
int32_t ShowWraithTab(BitmapButton* button, int32_t event, int32_t param);
int32_t ShowSupportsTab(BitmapButton* button, int32_t event, int32_t param);
int32_t ShowBuysTab(BitmapButton* button, int32_t event, int32_t param);
int32_t ShowMapTab(BitmapButton* button, int32_t event, int32_t param);

// The set-up record the customize items edit: the local player's side's (side 0 before any
// session names one).
int32_t* LocalPlayerSetupRecord();
