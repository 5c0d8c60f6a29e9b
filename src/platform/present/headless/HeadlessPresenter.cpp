#include "platform/present/Presenter.h"

namespace plat {
namespace {

// Keeps every presented frame readable by tests; nothing reaches a monitor.
class HeadlessPresenter : public Presenter {
public:
    void Show2D(const Surface8& primary, const Palette8* palette) override {
        ConvertThroughPalette(primary, palette, m_frame);
        m_width = primary.Width();
        m_height = primary.Height();
        ++m_count;
    }
    void Show3D(const uint16_t* pixels565, int32_t width, int32_t height, int32_t strideBytes) override {
        Convert565(pixels565, width, height, strideBytes, m_frame);
        m_width = width;
        m_height = height;
        ++m_count;
    }
    const std::vector<uint32_t>& LastFrame() const override { return m_frame; }
    int32_t FrameWidth() const override { return m_width; }
    int32_t FrameHeight() const override { return m_height; }
    uint32_t PresentCount() const override { return m_count; }

private:
    std::vector<uint32_t> m_frame;
    int32_t m_width = 0, m_height = 0;
    uint32_t m_count = 0;
};

} // namespace

std::unique_ptr<Presenter> Presenter::MakeHeadless() {
    return std::make_unique<HeadlessPresenter>();
}

} // namespace plat
