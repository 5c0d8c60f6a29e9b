#include "platform/present/Presenter.h"

#include <cstring>

namespace plat {
namespace {

// Keeps every presented frame readable by tests; nothing reaches a monitor. A card frame is kept as
// it came and widened only when it is read, since most shown frames are never looked at.
class HeadlessPresenter : public Presenter {
public:
    void Show2D(const Surface8& primary, const Palette8* palette) override {
        ConvertThroughPalette(primary, palette, m_frame);
        m_width = primary.Width();
        m_height = primary.Height();
        m_pending565 = false;
        ++m_count;
    }
    void Show3D(const uint16_t* pixels565, int32_t width, int32_t height, int32_t strideBytes) override {
        m_565.resize(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&m_565[static_cast<size_t>(y) * width],
                        reinterpret_cast<const uint8_t*>(pixels565) + static_cast<size_t>(y) * strideBytes,
                        static_cast<size_t>(width) * sizeof(uint16_t));
        m_width = width;
        m_height = height;
        m_pending565 = true;
        ++m_count;
    }
    const std::vector<uint32_t>& LastFrame() const override {
        if (m_pending565) {
            Convert565(m_565.data(), m_width, m_height, m_width * static_cast<int32_t>(sizeof(uint16_t)),
                       m_frame);
            m_pending565 = false;
        }
        return m_frame;
    }
    int32_t FrameWidth() const override { return m_width; }
    int32_t FrameHeight() const override { return m_height; }
    uint32_t PresentCount() const override { return m_count; }

private:
    mutable std::vector<uint32_t> m_frame;
    mutable bool m_pending565 = false;
    std::vector<uint16_t> m_565;
    int32_t m_width = 0, m_height = 0;
    uint32_t m_count = 0;
};

} // namespace

std::unique_ptr<Presenter> Presenter::MakeHeadless() {
    return std::make_unique<HeadlessPresenter>();
}

} // namespace plat
