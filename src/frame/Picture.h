#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/ScreenElement.h"

// How a picture's pixels reach the frame.
enum PictureMode : int32_t {
    kPictureOpaque = 100,
    kPictureKeyed = 101,   // pixels of the key colour are not copied
    kPictureStretch = 103, // the whole source scaled into the target area
};

constexpr int32_t kPictureNameSize = 132;
// The depth a picture is drawn at over the 3D view (the pause menu's): as near as the HUD's screen
// picture, so that a pause screen shows whole over it.
constexpr float kCardDepth = 1.0f;

// An element that shows the pixels of one off-screen surface, made from a bitmap of the pack or
// blank, and copies the visible part of it into the frame when the window redraws.
class Picture : public ScreenElement {
public:
    Picture();
    explicit Picture(int32_t id);
    Picture(int32_t width, int32_t height, int32_t systemMemory);
    explicit Picture(const char* name);
    ~Picture() override;
    GAME_HEAP_OPERATORS

    int32_t Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) override;
    virtual int32_t SetImage(const char* name);
    virtual int32_t SetTransparency(int32_t mode);

    // Makes a blank surface of that size filled with the palette index; null on failure.
    plat::Surface8* CreateSurface(int32_t width, int32_t height, uint8_t fill);
    void SetVisibleRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    // Draws text into the picture's own surface in the window's font of that index, the colour the
    // palette entry nearest to (red, green, blue). Returns the text's height, 0 when it cannot draw.
    int32_t DrawText(const char* text, int32_t red, int32_t green, int32_t blue, int32_t fontIndex, int32_t x,
                     int32_t y, uint32_t flags);

    int32_t m_mode = kPictureOpaque;
    plat::Surface8* m_surface = nullptr;
    char m_name[kPictureNameSize] = {};
    int32_t m_keyIndex = 0;
    int32_t m_sharedSurface = 0;
    ScreenBox m_sourceRect{0, 0, 0, 0};
    ScreenBox m_visibleRect{0, 0, 0, 0};
    int32_t m_hasVisibleRect = 0;
    int32_t m_systemMemory = 0;

private:
    // The card's copy of the source part into the destination; false when the lock or the copy failed.
    bool DrawThroughCard(const ScreenBox& source, const ScreenBox& destination, bool keyed);
};
