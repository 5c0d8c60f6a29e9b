/*
 * Shows one full-screen loading picture with two centred lines and a note over it.
 * ShowStartPicture loads the palette, then builds and shows the single StartPicture held in
 * gStartPicture; HideStartPicture deletes it. Draw lays down the background first, then the
 * window-font texts, then the note in the built-in font, which needs the back buffer locked.
 */
#include "frame/StartPicture.h"

#include <memory>

#include "frame/AppWindow.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenElement.h"
#include "frame/ScreenFont.h"
#include "platform/gdi/Canvas8.h"
#include "platform/gdi/TextDraw.h"

namespace {

const char kPicture[] = "media\\dibs\\intros\\loading.bmp";
const char kPalette[] = "media\\palettes\\loadpal.bmp";

// Stand-in: built with the front end. The first screen until the shell's own screens take over.
class StartPicture : public ScreenElement {
public:
    StartPicture() : ScreenElement(0) {
        m_rect = ScreenRect{0, 0, 640, 480};
        m_repaintRect = m_rect;
        // May come back empty; Draw then fills the area with colour 0 instead.
        m_picture.reset(LoadBitmapSurface(gDirectDraw, kPicture, 0, 0));
    }

    int32_t Draw(plat::Surface8* surface, int32_t, int32_t, const ScreenRect* clip) override {
        if (!surface || !clip) return 0;
        plat::Rect area{clip->left, clip->top, clip->right, clip->bottom};
        // Source and target use the same rectangle, so the picture is copied unscaled and must
        // reach the clip's right and bottom edges. A 320 x 240 picture can't serve a 640 x 480
        // clip, and the area is filled.
        if (m_picture && m_picture->Width() >= clip->right && m_picture->Height() >= clip->bottom)
            surface->Blit(&area, *m_picture, &area);
        else
            surface->Fill(&area, 0);
        const plat::PaletteEntry* palette = gDisplayPalette ? gDisplayPalette->Entries() : nullptr;
        // The title colours are matched against the display palette and the fonts come from the
        // window, so without either these two lines are left out; the note below is still drawn.
        if (palette && gAppWindow) {
            plat::TextStyle title;
            title.font = gAppWindow->GetFont(6);
            title.extraSpacing = 1;
            title.colour = plat::PaletteMatch(palette, plat::MakeRgb(255, 220, 120));
            plat::Rect titleRect{0, 150, 640, 240};
            plat::DrawText8(surface, &area, title, "HALVOREN", -1, &titleRect, plat::kTextCenter);
            plat::TextStyle line = title;
            line.font = gAppWindow->GetFont(3);
            line.colour = plat::PaletteMatch(palette, plat::MakeRgb(220, 230, 255));
            plat::Rect lineRect{0, 250, 640, 280};
            plat::DrawText8(surface, &area, line, "Press Alt+F4 to leave", -1, &lineRect, plat::kTextCenter);
        }
        // The built-in font, straight into the locked frame buffer.
        LockBackBuffer(surface);
        // Holds the built-in font to the area being redrawn, as &area does for the texts above.
        SetTextWindow(clip->left, clip->top, clip->right, clip->bottom);
        SetTextColor(253);
        SetTextMode(1);
        const char* note = "SAMPLE DATA - 2D DISPLAY";
        // Centres the note on the 640-pixel width: a text 200 pixels wide starts at 220.
        DrawTextAt((640 - MeasureText("%s", note)) / 2, 440, note);
        UnlockBackBuffer(surface);
        return 1;
    }

private:
    std::unique_ptr<plat::Surface8> m_picture;
};

StartPicture* gStartPicture = nullptr;

} // namespace

void ShowStartPicture() {
    // A second call while the picture is up does nothing, and without the pack entry the palette
    // is left alone too.
    if (gStartPicture || !FindPackEntry(kPicture)) return;
    LoadPalette(kPalette);
    gStartPicture = new StartPicture();
    gStartPicture->Show();
}

void HideStartPicture() {
    // Deleting null does nothing, so this may be called when no picture was shown; clearing the
    // pointer lets ShowStartPicture build a new one.
    delete gStartPicture;
    gStartPicture = nullptr;
}
