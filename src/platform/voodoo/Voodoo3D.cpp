/*
 * Keeps the card's state and turns each draw call into pixels, either at once or through a queue
 * shared among threads. Setters record a value and mark the state dirty; the next draw runs
 * Prepare, which derives what the pixel loops need, and then Queueing decides between drawing now
 * and adding to the queue. AfterQueued hands full queues to the workers, with one queue in flight
 * while the other fills. Finish empties both, oldest first, and must run before anything those
 * calls read or write is used or changed elsewhere.
 */
#include "platform/voodoo/Voodoo3D.h"

#include "platform/voodoo/PixelOps.h"
#include "platform/voodoo/Rasterizer.h"
#include "platform/voodoo/SpanKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <thread>

namespace plat {

namespace {

// Window colour word (red in the low byte) to the pipeline's 0xAARRGGBB.
uint32_t FromAbgr(uint32_t abgr) {
    // Swaps red and blue and leaves alpha and green in place: 0x00AF9471 becomes 0x007194AF.
    return (abgr & 0xFF00FF00u) | ((abgr & 0xFF) << 16) | ((abgr >> 16) & 0xFF);
}

// Looks at the inputs only, not at the function, so a unit set to Zero with a texture input still
// counts as using the texture.
bool UsesTexture(const CombineUnit& u) {
    return u.other == CombineOther::Texture || u.factor == CombineFactor::TextureAlpha ||
           u.factor == CombineFactor::OneMinusTextureAlpha;
}

// Finds the settings whose alpha is just one input, so the general combine can be skipped.
// Inversion is tested first because an inverted Zero is no longer zero; whatever isn't ScaleOther
// by One goes to Combine.
AlphaSource PlainAlpha(const CombineUnit& u) {
    if (u.invert) return AlphaSource::Combine;
    if (u.fn == CombineFn::Zero) return AlphaSource::Zero;
    if (u.fn != CombineFn::ScaleOther || u.factor != CombineFactor::One) return AlphaSource::Combine;
    switch (u.other) {
    case CombineOther::Iterated:
        return AlphaSource::Iterated;
    case CombineOther::Texture:
        return AlphaSource::Texture;
    case CombineOther::Constant:
        return AlphaSource::Constant;
    }
    return AlphaSource::Combine;
}

} // namespace

namespace {

// Bands per drawing thread: more bands than threads even out screens busier in some rows than in
// others, fewer keep down the triangles set up once in each of two bands.
constexpr int kBandsPerThread = 3;
constexpr int kMinBandRows = 8;
// A queue this long is drawn at once, which bounds its memory.
constexpr size_t kMaxQueuedCalls = 16384;

// The screen cut into the bands the drawing threads share out.
void LayBands(DrawQueue& queue, int threads) {
    // Four threads give 12 bands of 40 rows; 64 threads are held to 60 bands of 8. The row count
    // is rounded up so the bands reach the bottom: 7 threads give 21 bands of 23 rows, 483 in all,
    // where 22 would stop at row 462.
    const int bands = std::min(threads * kBandsPerThread, Voodoo3D::kHeight / kMinBandRows);
    queue.SetBands(bands, (Voodoo3D::kHeight + bands - 1) / bands);
}

// Both queues need the same bands because AfterQueued swaps them.
void LayBands(DrawQueue& a, DrawQueue& b, int threads) {
    LayBands(a, threads);
    LayBands(b, threads);
}

} // namespace

static_assert(Voodoo3D::kStridePixels >= Voodoo3D::kWidth + 16, "the pixel loops read a little past a span");

Voodoo3D::Voodoo3D()
    : m_colour{std::vector<uint16_t>(size_t(kStridePixels) * kHeight, 0),
               std::vector<uint16_t>(size_t(kStridePixels) * kHeight, 0)},
      m_depth(size_t(kStridePixels) * kHeight, 0) {
    m_rs.stride = kStridePixels;
    m_rs.width = kWidth;
    m_rs.height = kHeight;
    m_rs.depthWrite = true;
    m_rs.alphaUnit.other = CombineOther::Constant;
    // RebuildPaletteTables and Prepare use the back of this list, so it must hold at least one
    // entry; Finish keeps the last one too.
    m_tables.emplace_back();
    m_threads = DefaultThreadCount();
    LayBands(m_queue, m_inFlight, m_threads);
    // Callers download straight into the memory Tmu() returns, so this hook is how the card learns
    // of a write. It captures this, which a copied or moved card would leave pointing at the old
    // object.
    m_tmu.SetWriteHook(
        [this](TexWrite what, uint32_t begin, uint32_t end) { BeforeTextureWrite(what, begin, end); });
}

// The workers may still be drawing a queue handed to them.
Voodoo3D::~Voodoo3D() {
    Finish();
}

int Voodoo3D::DefaultThreadCount() {
    if (const char* text = std::getenv(kThreadsVariable)) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        // The whole text must be a number in range: "8x", "0", "65" and an empty value all fall
        // through to the core count.
        if (end != text && *end == '\0' && n >= 1 && n <= kMaxThreads) return static_cast<int>(n);
    }
    return std::min(UsableCores(), kMaxThreads);
}

int Voodoo3D::UsableCores() {
    // The cores this process may run on (a machine shared out with taskset has fewer than it holds):
    // a worker more than those only waits for a core, and the others wait awake for it.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    const unsigned cores = std::thread::hardware_concurrency();
    // The library may return 0 when it can't tell the count.
    return cores == 0 ? 1 : static_cast<int>(cores);
}

void Voodoo3D::SetThreadCount(int n) {
    // Queued calls belong to the present bands and workers, so they are drawn before either is
    // replaced. The new workers start when Workers() is next called.
    Finish();
    n = std::clamp(n, 1, kMaxThreads);
    if (n == m_threads) return;
    m_threads = n;
    m_workers.reset();
    LayBands(m_queue, m_inFlight, m_threads);
}

BandWorkers& Voodoo3D::Workers() const {
    if (!m_workers) m_workers = std::make_unique<BandWorkers>(m_threads);
    return *m_workers;
}

// Const so that readers can call it, which is why the queues, tables and workers are mutable. The
// queue in flight holds the older calls and is completed first, keeping the drawing order. Its
// workers must exist already, since only AfterQueued fills it, and that goes through Workers().
void Voodoo3D::Finish() const {
    if (m_queue.Empty() && m_inFlight.Empty()) return;
    if (!m_inFlight.Empty()) {
        m_workers->Wait();
        m_inFlight.Reset();
    }
    if (!m_queue.Empty()) {
        Workers().Run(m_queue.BandCount(), [&](int band) { m_queue.DrawBand(band); });
        m_queue.Reset();
    }
    m_stateQueued = false;
    while (m_tables.size() > 1) m_tables.pop_front(); // the current state points at the newest
}

bool Voodoo3D::Queueing() {
    // While the frame buffer is locked its writer sees each call drawn at once.
    if (m_threads == 1 || m_locks > 0) return false;
    // A run of calls under unchanged settings shares one queued state; Prepare, Finish and the
    // hand-off clear the flag when a new one is needed.
    if (!m_stateQueued) {
        uint32_t begin = 0, end = 0;
        if (m_rs.textured) {
            const TexSize size = TextureMemory::LevelSize(m_texInfo.largeLod, m_texInfo.aspect);
            begin = m_texAddress;
            // Only the largest level is covered, the one Prepare sets up for sampling. A 64 x 64
            // one-byte texture at 0x1000 ends at 0x2000; an untextured state keeps the empty range
            // 0 to 0.
            end = begin + uint32_t(size.width * size.height * TextureMemory::BytesPerTexel(m_texInfo.format));
        }
        m_queue.UseState(m_rs, m_loops, begin, end);
        m_stateQueued = true;
    }
    return true;
}

// From 128 calls on, the queue is handed over as soon as the workers are free. While they stay
// busy it keeps growing, and at 16384 calls the caller stops and draws everything.
void Voodoo3D::AfterQueued() {
    if (m_queue.Size() >= kMaxQueuedCalls) {
        Finish();
        return;
    }
    if (m_queue.Size() < kHandOffCalls) return;
    BandWorkers& workers = Workers();
    if (workers.Busy()) return; // the queue in flight is still being drawn: this one grows
    workers.Wait();
    m_inFlight.Reset();
    std::swap(m_queue, m_inFlight);
    // The queue now filling is the emptied one, so it holds no state yet. The one in flight must
    // stay untouched until the workers are waited for.
    m_stateQueued = false;
    workers.Start(m_inFlight.BandCount(), [this](int band) { m_inFlight.DrawBand(band); });
}

void Voodoo3D::BeforeTextureWrite(TexWrite what, uint32_t begin, uint32_t end) {
    auto reads = [&](const DrawQueue& q) {
        return what == TexWrite::Texels ? q.ReadsTexels(begin, end) : q.ReadsTables();
    };
    // One reader in either queue is enough to draw both, since Finish has no partial form. This
    // happens before the download writes, so those calls still see the old bytes.
    if (reads(m_queue) || reads(m_inFlight)) Finish();
    // A decoded copy of the bytes is made again when next drawn with.
    if (what == TexWrite::Texels && m_decoded.Invalidate(begin, end)) m_dirty = true;
}

bool Voodoo3D::Open() {
    if (!m_board || m_open) return false;
    Finish();
    for (auto& b : m_colour) std::fill(b.begin(), b.end(), uint16_t{0});
    std::fill(m_depth.begin(), m_depth.end(), uint16_t{0});
    m_front = 0;
    m_locks = 0;
    // Replaces any path chosen earlier, so SetKernelPath has to come after Open to last. Other
    // settings survive closing and reopening.
    m_path = BestKernelPath();
    m_open = true;
    Touch();
    return true;
}

void Voodoo3D::Close() {
    Finish();
    m_open = false;
    m_locks = 0;
}

// Unlike Pixels, this doesn't draw the queue first; callers that hand the memory out must call
// Finish themselves.
uint16_t* Voodoo3D::Buffer(FrameBuffer buffer) {
    return m_colour[buffer == FrameBuffer::Front ? m_front : 1 - m_front].data();
}

const uint16_t* Voodoo3D::Pixels(FrameBuffer buffer) const {
    Finish();
    return m_colour[buffer == FrameBuffer::Front ? m_front : 1 - m_front].data();
}

uint16_t Voodoo3D::PixelAt(FrameBuffer buffer, int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    // Rows are 1024 pixels apart, so x 10, y 2 is element 2058.
    return Pixels(buffer)[size_t(y) * kStridePixels + x];
}

uint16_t Voodoo3D::DepthAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    Finish();
    return m_depth[size_t(y) * kStridePixels + x];
}

void Voodoo3D::Swap(bool /*waitRetrace*/) {
    if (!m_open) return;
    // Queued calls were meant for the buffer that is about to become the front, so they are drawn
    // before it is shown. Touch then makes Prepare aim the state at the new back buffer.
    Finish();
    m_front = 1 - m_front;
    Touch();
    if (m_present) m_present(Pixels(FrameBuffer::Front), kStrideBytes);
}

void Voodoo3D::Clear(uint32_t abgr, uint8_t /*alpha*/, uint16_t depth) {
    if (!m_open) return;
    const uint16_t c = pixel::Pack565(FromAbgr(abgr));
    uint16_t* back = Buffer(FrameBuffer::Back);
    // The same test as in Queueing, which isn't called because it would queue the raster state
    // too, and a clear needs none. A null depth pointer stands for a depth mask that is off.
    if (m_threads > 1 && m_locks == 0) {
        m_queue.AddClear(back, c, m_rs.depthWrite ? m_depth.data() : nullptr, depth, kStridePixels, kWidth,
                         kHeight);
        AfterQueued();
        return;
    }
    pixel::FillRows(back, kStridePixels, kWidth, 0, kHeight, c);
    if (m_rs.depthWrite) pixel::FillRows(m_depth.data(), kStridePixels, kWidth, 0, kHeight, depth);
}

// Like the setters below, this only stores the value. Derived fields such as the compare windows
// and chosen loops are worked out once at the next draw, however many settings changed in between.
void Voodoo3D::SetDepthMode(DepthMode mode) {
    m_rs.depthMode = mode;
    Touch();
}

void Voodoo3D::SetDepthFunction(Cmp cmp) {
    m_rs.depthCmp = cmp;
    Touch();
}

void Voodoo3D::SetDepthMask(bool write) {
    m_rs.depthWrite = write;
    Touch();
}

void Voodoo3D::SetDepthBias(int16_t bias) {
    m_rs.bias = bias;
    Touch();
}

void Voodoo3D::SetColorCombine(CombineFn fn, CombineFactor factor, CombineLocal local, CombineOther other,
                               bool invert) {
    m_rs.colorUnit = {fn, factor, local, other, invert};
    Touch();
}

void Voodoo3D::SetAlphaCombine(CombineFn fn, CombineFactor factor, CombineLocal local, CombineOther other,
                               bool invert) {
    m_rs.alphaUnit = {fn, factor, local, other, invert};
    Touch();
}

void Voodoo3D::SetTextureCombine(TexCombine combine) {
    m_texCombine = combine;
    Touch();
}

void Voodoo3D::SetConstantColor(uint32_t abgr) {
    m_rs.constant = FromAbgr(abgr);
    Touch();
}

void Voodoo3D::SetAlphaBlend(bool on) {
    m_rs.blend = on;
    Touch();
}

void Voodoo3D::SetAlphaTest(Cmp cmp) {
    m_rs.alphaCmp = cmp;
    Touch();
}

void Voodoo3D::SetAlphaReference(uint8_t ref) {
    m_rs.alphaRef = ref;
    Touch();
}

void Voodoo3D::SetChromaKey(bool on) {
    m_rs.chroma = on;
    Touch();
}

void Voodoo3D::SetChromaValue(uint32_t abgr) {
    // The key is compared on colour alone, so alpha is dropped here.
    m_rs.chromaRgb = FromAbgr(abgr) & 0xFFFFFF;
    Touch();
}

void Voodoo3D::SetDither(bool on) {
    m_rs.dither = on;
    Touch();
}

void Voodoo3D::SetTextureFilter(TexFilter filter) {
    m_rs.bilinear = filter == TexFilter::Bilinear;
    Touch();
}

void Voodoo3D::SetTextureClamp(TexClamp s, TexClamp t) {
    m_rs.wrapS = s == TexClamp::Wrap;
    m_rs.wrapT = t == TexClamp::Wrap;
    Touch();
}

void Voodoo3D::SelectNccTable(int which) {
    m_ncc = which & 1;
    Touch();
}

KernelPath Voodoo3D::BestKernelPath() {
    return ProcessorHasAvx2() ? KernelPath::Avx2 : KernelPath::Baseline;
}

void Voodoo3D::SetKernelPath(KernelPath path) {
    // AVX2 instructions would fault on a processor without them, so the request falls back to the
    // baseline.
    m_path = path == KernelPath::Avx2 && !ProcessorHasAvx2() ? KernelPath::Baseline : path;
    Touch();
}

void Voodoo3D::SetForceGeneralPath(bool on) {
    m_forceGeneral = on;
    Touch();
}

bool Voodoo3D::SetTextureSource(uint32_t address, const TexInfo& info) {
    // Prepare relies on this check: a valid description gives a level at least 1 x 1 with
    // power-of-two sides, which its shift and masks need.
    if (!TextureMemory::ValidInfo(info) || address >= TextureMemory::kManagedBytes) return false;
    m_texAddress = address;
    m_texInfo = info;
    m_texInfo.data = nullptr; // the texels are read from texture memory, never from the caller
    m_texBound = true;
    Touch();
    return true;
}

std::array<uint8_t, Voodoo3D::kFogTableSize> Voodoo3D::MakeExp2FogTable(float density) {
    // Entry i stands for w = 2^(i/4 + 3) x (1 + (i mod 4) / 4): an exponential spread over the depth range.
    std::array<uint8_t, kFogTableSize> table{};
    for (int i = 0; i < kFogTableSize; ++i) {
        // Entry 5 is 1.25 x 2^4 = 20; with density 0.01, d is 0.2, f about 0.0392, and the entry
        // 10.
        const double w = std::ldexp(1.0 + (i % 4) / 4.0, i / 4 + 3);
        const double d = static_cast<double>(density) * w;
        const double f = 1.0 - std::exp(-(d * d));
        table[i] = static_cast<uint8_t>(std::clamp(std::lround(f * 255.0), 0L, 255L));
    }
    return table;
}

void Voodoo3D::RebuildPaletteTables() {
    // Queued calls keep reading the tables they were queued with.
    if (!m_queue.Empty() || !m_inFlight.Empty()) m_tables.emplace_back();
    // Adding at the end of a deque leaves references to its elements valid, so queued calls can go
    // on reading the older tables. With both queues empty the newest is overwritten in place.
    PaletteTables& t = m_tables.back();
    const uint32_t* pal = m_tmu.Palette();
    for (int i = 0; i < 256; ++i) {
        t.lanes[i] = pixel::Spread(pal[i]);
        const bool key = m_rs.chroma && ((pal[i] ^ m_rs.chromaRgb) & 0xFFFFFF) == 0;
        // Bit 16 lies above the 565 colour and marks a keyed entry: white is 0xFFFF, or 0x1FFFF
        // when white is the key.
        t.key565[i] = pixel::Pack565(pal[i]) | (key ? 0x10000u : 0u);
    }
    // A new number makes decoded texels built from earlier tables count as stale.
    ++m_tablesGeneration;
    m_paletteSeen = m_tmu.PaletteVersion();
    m_tablesChroma = m_rs.chroma;
    m_tablesKey = m_rs.chromaRgb;
}

void Voodoo3D::Prepare() {
    // Palette and key are compared here because a palette download goes to the texture memory and
    // never calls Touch. The seen version starts at ~0, so the first draw builds the tables.
    const bool keyChanged = m_rs.chroma != m_tablesChroma || m_rs.chromaRgb != m_tablesKey;
    if (m_paletteSeen != m_tmu.PaletteVersion() || keyChanged) {
        RebuildPaletteTables();
        m_dirty = true;
    }
    if (!m_dirty) return;
    RasterState& st = m_rs;
    st.color = Buffer(FrameBuffer::Back);
    st.depth = m_depth.data();
    // Alpha matters only to blending and the alpha test; with both off, a texture used by the
    // alpha unit alone doesn't make the state textured.
    st.needAlpha = st.blend || st.alphaCmp != Cmp::Always;
    st.depthWindow = pixel::WindowOf(st.depthCmp);
    st.alphaWindow = pixel::WindowOf(st.alphaCmp);
    st.alphaSource = m_forceGeneral ? AlphaSource::Combine : PlainAlpha(st.alphaUnit);
    const bool texUsed = UsesTexture(st.colorUnit) || (st.needAlpha && UsesTexture(st.alphaUnit));
    st.textured = texUsed && m_texBound && m_texCombine == TexCombine::Decal;
    if (m_texBound) {
        const TexSize size = TextureMemory::LevelSize(m_texInfo.largeLod, m_texInfo.aspect);
        st.texBase = m_tmu.Bytes() + m_texAddress;
        st.format = m_texInfo.format;
        // A width of 64 gives shift 6 and mask 63, so a row offset is a shift instead of a
        // multiply.
        st.wShift = std::countr_zero(static_cast<unsigned>(size.width));
        st.wMask = size.width - 1;
        st.hMask = size.height - 1;
        // The longer side sets the scale for both axes: a 64 x 16 level uses 64.
        st.scale = static_cast<float>(std::max(size.width, size.height));
        // Wrapping is an AND with the mask, so column 70 of a 64-wide texture becomes 6. An AND
        // with -1 changes nothing and leaves the coordinate to be clamped.
        st.sAnd = st.wrapS ? st.wMask : -1;
        st.tAnd = st.wrapT ? st.hMask : -1;
        st.palette = m_tmu.Palette();
        st.paletteLanes = m_tables.back().lanes.data();
        st.palette565Key = m_tables.back().key565.data();
        st.ncc = &m_tmu.Ncc(m_ncc);
    } else {
        st.scale = 0;
    }
    st.direct565Key = nullptr;
    if (DirectTexels(st, m_forceGeneral)) {
        const TexSize size = TextureMemory::LevelSize(m_texInfo.largeLod, m_texInfo.aspect);
        // Queued calls may read the copy about to change or go.
        if (!m_decoded.Fresh(m_texAddress, size.width, size.height, m_tablesGeneration)) Finish();
        // Finish may just have dropped older tables from the front, but the newest stays in place,
        // so the pointers taken from it above still hold.
        st.direct565Key = m_decoded.Get(st.texBase, m_texAddress, size.width, size.height,
                                        m_tables.back().key565.data(), m_tablesGeneration);
    }
    // Comes last, because the choice of loops depends on the fields derived above.
    m_loops = SelectLoops(st, m_forceGeneral, m_path);
    m_dirty = false;
    m_stateQueued = false;
}

// Prepare must run before Queueing, which passes the prepared state and loops to the queue. Lines
// and points follow the same steps.
void Voodoo3D::DrawTriangle(const VVertex& a, const VVertex& b, const VVertex& c) {
    if (!m_open) return;
    Prepare();
    if (Queueing()) {
        m_queue.AddTriangle(a, b, c);
        AfterQueued();
        return;
    }
    RasterTriangle(m_rs, m_loops.triangle, a, b, c);
}

void Voodoo3D::DrawLine(const VVertex& a, const VVertex& b) {
    if (!m_open) return;
    Prepare();
    if (Queueing()) {
        m_queue.AddLine(a, b);
        AfterQueued();
        return;
    }
    // Lines and points are drawn with the span loop, not the triangle one.
    RasterLine(m_rs, m_loops.span, a, b);
}

void Voodoo3D::DrawPoint(const VVertex& v) {
    if (!m_open) return;
    Prepare();
    if (Queueing()) {
        m_queue.AddPoint(v);
        AfterQueued();
        return;
    }
    RasterPoint(m_rs, m_loops.span, v);
}

std::optional<FrameView> Voodoo3D::LockFrame(FrameBuffer buffer, FrameAccess /*access*/) {
    if (!m_open) return std::nullopt;
    // The caller gets a bare pointer, so earlier calls must be in the buffer first. While the
    // count is above zero, later calls are drawn at once. The pointer stays with its storage:
    // after a Swap, a back buffer locked before it is the front one.
    Finish();
    ++m_locks;
    return FrameView{Buffer(buffer), kStrideBytes};
}

// Locks are counted, not tracked by buffer, so two locks need two unlocks before queueing resumes.
// An unlock with none held returns false and changes nothing.
bool Voodoo3D::UnlockFrame(FrameBuffer /*buffer*/, FrameAccess /*access*/) {
    if (m_locks == 0) return false;
    --m_locks;
    return true;
}

} // namespace plat
