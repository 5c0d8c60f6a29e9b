#pragma once
// How a list of value buttons shows: each button's picture carries its caption and its two arrows, and
// the list must show the picture of every button it shows at all, whole and pixel for pixel. A picture
// the list cut at its edge would be squeezed into the part that shows (its spinner's face is scaled
// into its clip), and one of another size than the spinner's face scaled onto it: either smears the
// caption. The arrows show where their click areas are, drawn as the shared arrow pictures.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/ArrowButton.h"
#include "frame/Picture.h"
#include "frame/TechButton.h"
#include "frame/TextListBox.h"
#include "frontend/OptionScreens.h"
#include "platform/display2d/Surface8.h"

// The rows of a face above the value the game writes into it (at y 44).
constexpr int32_t kCaptionRows = 40;

struct ListShown {
    int32_t shown = 0;  // buttons the list shows, in part or whole
    std::string faults; // one line per button not shown as its picture
};

// The arrow's picture at its click area in the frame (its see-through pixels, those of its corner's
// colour, left out); the number of its pixels that differ, or -1 when it has no picture.
inline int32_t ArrowDiffers(const std::vector<uint8_t>& frame, const ArrowButton* arrow) {
    Picture* picture = arrow ? arrow->m_normal : nullptr;
    plat::Surface8::Locked px{};
    if (!picture || !picture->m_surface || !picture->m_surface->Lock(&px)) return -1;
    const uint8_t key = px.px[0];
    const ScreenBox& at = arrow->m_rect;
    int32_t differing = 0;
    for (int32_t y = 0; y < px.height; ++y)
        for (int32_t x = 0; x < px.width; ++x)
            if (px.px[y * px.pitch + x] != key)
                differing +=
                    frame[static_cast<size_t>(at.top + y) * 640 + at.left + x] != px.px[y * px.pitch + x];
    picture->m_surface->Unlock();
    return differing;
}

// Against a 640 x 480 frame (top row first) of the list at rest, the pointer off it.
inline ListShown ValueListAsShown(const TextListBox* list, const std::vector<uint8_t>& frame) {
    ListShown out;
    if (!list || frame.size() != 640u * 480u) {
        out.faults = "no list or no frame";
        return out;
    }
    const ScreenBox& area = list->m_rect;
    for (Control* c = list->m_first; c; c = c->m_nextItem) {
        const ScreenBox& r = c->m_rect;
        if (r.right <= area.left || r.left >= area.right) continue; // scrolled out of the list
        ++out.shown;
        auto* item = static_cast<TechButton*>(c);
        const std::string name = item->m_label ? item->m_label : "?";
        if (r.left < area.left || r.right > area.right) {
            out.faults += name + ": cut at the list's edge\n";
            continue;
        }
        for (const ArrowButton* arrow : {item->m_up, item->m_down})
            if (const int32_t differing = ArrowDiffers(frame, arrow))
                out.faults +=
                    name + ": " + (arrow == item->m_up ? "up" : "down") + " arrow " +
                    (differing < 0 ? "without a picture" : std::to_string(differing) + " pixels not shown") +
                    "\n";
        Picture* picture = item->m_normalElement;
        plat::Surface8::Locked face{};
        if (!picture || !picture->m_surface || !picture->m_surface->Lock(&face)) {
            out.faults += name + ": no picture\n";
            continue;
        }
        int32_t differing = 0;
        if (face.width != r.right - r.left || face.height < kCaptionRows) {
            out.faults += name + ": picture of another size than its face\n";
        } else {
            for (int32_t y = 0; y < kCaptionRows; ++y)
                for (int32_t x = 0; x < face.width; ++x)
                    differing += frame[static_cast<size_t>(r.top + y) * 640 + r.left + x] !=
                                 face.px[y * face.pitch + x];
            if (differing) out.faults += name + ": " + std::to_string(differing) + " pixels not as drawn\n";
        }
        picture->m_surface->Unlock();
    }
    return out;
}

inline ListShown GraphicsListAsShown(const std::vector<uint8_t>& frame) {
    return ValueListAsShown(GraphicsOptionsList(), frame);
}
