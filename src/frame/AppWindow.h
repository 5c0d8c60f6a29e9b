#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "platform/display2d/Display2D.h"
#include "platform/gdi/Font.h"

class ScreenElement;

// An off-screen surface handed out by slot for text and picture work.
struct DrawingSurface {
    DrawingSurface(int32_t width, int32_t height);
    ~DrawingSurface();
    GAME_HEAP_OPERATORS

    int32_t m_words[3] = {0, 0, 0};
    plat::Surface8* m_surface = nullptr;
};

constexpr int32_t kDrawingSurfaceSlots = 15;
constexpr int32_t kWindowFonts = 7;

// The one game window: the display with its flip chain, the front end's fonts, and the
// depth-ordered list of shown elements whose dirty areas it redraws once per pass of the shell loop.
class AppWindow {
public:
    AppWindow(void* module, int32_t owner, int32_t width, int32_t height, int32_t fullScreen);
    ~AppWindow();

    void SetMode(int32_t width, int32_t height, int32_t bitsPerPixel);
    int32_t CreateSurfaces();
    void ClearScreen(); // black window, blank flipped buffers
    void RestoreDisplay();
    int32_t RecreateDirectDraw();
    void SetDirectDraw(plat::Display2D* directDraw);
    void SetSurfaces(plat::Surface8* primary, plat::Surface8* back);
    void ReadWindowRect();
    void SetWindowWidth(int32_t width);
    void SetWindowHeight(int32_t height);
    plat::Font* GetFont(int32_t index) const;

    int32_t AddElement(ScreenElement* element);
    int32_t RemoveElement(ScreenElement* element);
    int32_t ResortElement(ScreenElement* element);
    int32_t Redraw(); // dirty elements, then onto the screen
    int32_t RedrawAll();

    int32_t AddDrawingSurface(int32_t width, int32_t height); // slot, or -1 when all are taken
    void FreeDrawingSurface(int32_t slot);
    DrawingSurface* GetDrawingSurface(int32_t slot) const;

    uint32_t m_window = 0;
    int32_t m_reserved = 0;
    DrawingSurface* m_slots[kDrawingSurfaceSlots] = {};
    int32_t m_clientX = 0, m_clientY = 0;
    int32_t m_displayWidth = 640, m_displayHeight = 480;
    int32_t m_fullScreen = 1;
    int32_t m_windowLeft = 0;
    int32_t m_windowTop = 0;
    int32_t m_windowWidth = 0, m_windowHeight = 0;
    int32_t m_frameHeight = 0, m_frameWidth = 0, m_menuHeight = 0, m_captionHeight = 0;
    ScreenElement* m_first = nullptr;
    ScreenElement* m_last = nullptr;
    plat::Font* m_fonts[kWindowFonts] = {};
    plat::Font* m_moreFonts[2][12] = {};
    plat::Display2D* m_directDraw = nullptr;
    plat::Surface8* m_primary = nullptr;
    plat::Surface8* m_back = nullptr;
    ScreenBox m_screenRect{0, 0, 0, 0};

private:
    void ReleaseSurfaces();
    void CreateFonts();
    void CopyToScreen(const ScreenBox& rect);
    void DrawClipped(ScreenElement* element, const ScreenBox& clip);
};

extern AppWindow* gAppWindow;
extern int32_t gFullRedraw; // set by a lost surface or a failed picture copy
extern int32_t gQuirnFontAdded, gNeuropolFontAdded;

int32_t MeasureTextHeight(const char* text, int32_t width, int32_t fontIndex, uint32_t flags);
int32_t IsDrawingSurfaceSlot(int32_t slot);

// The customize screen's own redraw, which the front end installs when the shell starts: 1 when it
// redrew itself this pass, and the window then redraws none of its dirty elements. Without one the
// window redraws them as usual.
using CustomizeRedraw = int32_t (*)();
void SetCustomizeRedraw(CustomizeRedraw redraw);
