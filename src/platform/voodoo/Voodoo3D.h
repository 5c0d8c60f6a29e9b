#pragma once
// The 3D card the mission renderer draws through, done in software: one 640 x 480 screen with two
// RGB565 colour buffers that keep their contents when swapped, a 16-bit W-buffer, 2 MB of texture
// memory, and the pixel pipeline the renderer uses (combine, chroma key, alpha test, blend, ordered
// dither). The same calls give the same pixels on every machine.
//
// With more than one drawing thread the card queues the calls and their states, and draws them later on
// all its threads, each in its own bands of rows: the pixels are those one thread draws. Whatever reads
// or shows the buffers, changes texture memory that a queued call reads, or locks the frame buffer
// draws the queue first, so to its caller the card behaves as if every call were drawn at once.
//
// Colour words given to the setters are in the window's colour format: alpha in the top byte, then
// blue, green, and red in the low byte (0xAF9471 is red 0x71, green 0x94, blue 0xAF).

#include "platform/voodoo/BandWorkers.h"
#include "platform/voodoo/DecodedTexels.h"
#include "platform/voodoo/DrawQueue.h"
#include "platform/voodoo/RasterState.h"
#include "platform/voodoo/TextureMemory.h"
#include "platform/voodoo/VoodooTypes.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class Voodoo3D {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // Rows are further apart than the screen is wide, as on the card; readers must use the stride.
    static constexpr int kStridePixels = 1024;
    static constexpr int kStrideBytes = kStridePixels * 2;
    static constexpr int kFogTableSize = 64;

    using PresentHook = std::function<void(const uint16_t* pixels565, int strideBytes)>;

    static constexpr int kMaxThreads = 64;
    // Names a drawing thread count (1..64) that overrides the machine's core count.
    static constexpr const char* kThreadsVariable = "HALVOREN_CARD_THREADS";
    // Queued calls are handed to the drawing threads this many at a time when they are free, and drawn
    // while the next ones are queued.
    static constexpr size_t kHandOffCalls = 128;

    Voodoo3D();
    ~Voodoo3D();
    Voodoo3D(const Voodoo3D&) = delete;
    Voodoo3D& operator=(const Voodoo3D&) = delete;

    // ---- drawing threads ----
    // The variable's count when it holds a whole number 1..64, else the cores this process may run on
    // (at most 64).
    static int DefaultThreadCount();
    static int UsableCores();
    // Draws what is queued, then uses n threads (pinned to 1..64); 1 draws each call as it comes.
    void SetThreadCount(int n);
    int ThreadCount() const { return m_threads; }
    // Draws every queued call now. Readers, Swap and frame-buffer locks call it themselves.
    void Finish() const;

    // ---- board and window ----
    void SetBoardPresent(bool present) { m_board = present; } // tests: a machine without the card
    bool BoardPresent() const { return m_board; }
    // Opens the 640 x 480 screen, both colour buffers and the depth buffer cleared to 0. False when there
    // is no board or the screen is open already.
    bool Open();
    void Close();
    bool IsOpen() const { return m_open; }
    // Exchanges the buffers (contents kept) and hands the new front buffer to the present hook. The
    // retrace wait is the presenter's business.
    void Swap(bool waitRetrace);
    void SetPresentHook(PresentHook hook) { m_present = std::move(hook); }
    // Fills the back buffer with the colour, and the depth buffer with depth while the depth mask is on.
    void Clear(uint32_t abgr, uint8_t alpha, uint16_t depth);

    // ---- state ----
    void SetDepthMode(DepthMode mode);
    void SetDepthFunction(Cmp cmp);
    void SetDepthMask(bool write);
    void SetDepthBias(int16_t bias);
    void SetColorCombine(CombineFn fn, CombineFactor factor, CombineLocal local, CombineOther other,
                         bool invert);
    void SetAlphaCombine(CombineFn fn, CombineFactor factor, CombineLocal local, CombineOther other,
                         bool invert);
    void SetTextureCombine(TexCombine combine);
    void SetConstantColor(uint32_t abgr);
    void SetAlphaBlend(bool on); // source alpha over the destination, or opaque
    void SetAlphaTest(Cmp cmp);
    void SetAlphaReference(uint8_t ref);
    void SetChromaKey(bool on);
    void SetChromaValue(uint32_t abgr);
    void SetDither(bool on);
    // Fog is loaded by the game but never switched on: kept, never applied.
    void SetFogTable(const std::array<uint8_t, kFogTableSize>& table) { m_fogTable = table; }
    void SetFogColor(uint32_t abgr) { m_fogColor = abgr; }
    const std::array<uint8_t, kFogTableSize>& FogTable() const { return m_fogTable; }
    uint32_t FogColor() const { return m_fogColor; }
    static std::array<uint8_t, kFogTableSize> MakeExp2FogTable(float density);

    // ---- textures ----
    TextureMemory& Tmu() { return m_tmu; }
    const TextureMemory& Tmu() const { return m_tmu; }
    // Binds the texture at address for drawing; false (binding unchanged) for an invalid description or
    // an address outside texture memory.
    bool SetTextureSource(uint32_t address, const TexInfo& info);
    void SetTextureFilter(TexFilter filter);
    void SetTextureClamp(TexClamp s, TexClamp t);
    void SetLodBias(float bias) { m_lodBias = bias; } // no mipmaps: kept only
    void SelectNccTable(int which);

    // ---- drawing ----
    void DrawTriangle(const VVertex& a, const VVertex& b, const VVertex& c);
    void DrawLine(const VVertex& a, const VVertex& b);
    void DrawPoint(const VVertex& v);

    // ---- linear frame buffer ----
    // Direct access to a colour buffer, bypassing the pixel pipeline. Fails when the screen is not open.
    std::optional<FrameView> LockFrame(FrameBuffer buffer, FrameAccess access);
    bool UnlockFrame(FrameBuffer buffer, FrameAccess access);

    // ---- reading back (tests, screenshots, the presenter) ----
    const uint16_t* Pixels(FrameBuffer buffer) const;
    uint16_t PixelAt(FrameBuffer buffer, int x, int y) const;
    uint16_t DepthAt(int x, int y) const;
    const uint16_t* DepthPixels() const {
        Finish();
        return m_depth.data();
    }

    // Tests: draw through the general pixel loop only, to compare it with the specialised ones.
    void SetForceGeneralPath(bool on);
    // The widest kernels this processor runs; the card takes them when it opens.
    static KernelPath BestKernelPath();
    // Tests and benchmarks: draw with the given kernels (AVX2 only where the processor has it).
    void SetKernelPath(KernelPath path);
    KernelPath GetKernelPath() const { return m_path; }

private:
    // The palette as the pixel loops read it, for one palette and chroma key.
    struct PaletteTables {
        std::array<uint64_t, 256> lanes{};
        std::array<uint32_t, 256> key565{};
    };

    void Touch() { m_dirty = true; }
    void Prepare();
    void RebuildPaletteTables();
    uint16_t* Buffer(FrameBuffer buffer);
    // True when the call is to be queued rather than drawn now (the state then queued where new).
    bool Queueing();
    void AfterQueued();
    // The drawing threads, started on first use.
    BandWorkers& Workers() const;
    void BeforeTextureWrite(TexWrite what, uint32_t begin, uint32_t end);

    bool m_board = true;
    bool m_open = false;
    int m_front = 0;
    std::array<std::vector<uint16_t>, 2> m_colour;
    std::vector<uint16_t> m_depth;
    int m_locks = 0;
    PresentHook m_present;

    TextureMemory m_tmu;
    uint32_t m_texAddress = 0;
    TexInfo m_texInfo{};
    bool m_texBound = false;
    TexCombine m_texCombine = TexCombine::Decal;
    int m_ncc = 0;
    float m_lodBias = 0;
    std::array<uint8_t, kFogTableSize> m_fogTable{};
    uint32_t m_fogColor = 0;

    RasterState m_rs;
    PixelLoops m_loops;
    // The newest at the back; older ones stay while queued calls point at them.
    mutable std::deque<PaletteTables> m_tables;
    uint32_t m_paletteSeen = ~0u;
    bool m_tablesChroma = false;
    uint32_t m_tablesKey = 0;
    uint64_t m_tablesGeneration = 0; // counts the tables made
    DecodedTexels m_decoded;
    bool m_dirty = true;
    bool m_forceGeneral = false;
    KernelPath m_path = KernelPath::Baseline;

    int m_threads = 1;
    mutable std::unique_ptr<BandWorkers> m_workers; // started on first use
    // Calls are queued in m_queue; a long enough queue is handed to the workers as m_inFlight, drawn
    // while the next one fills. At most one is in flight, so the calls are drawn in order.
    mutable DrawQueue m_queue;
    mutable DrawQueue m_inFlight;
    mutable bool m_stateQueued = false; // the current state is the queue's last
};

} // namespace plat
