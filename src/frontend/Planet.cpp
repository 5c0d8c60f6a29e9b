/*
 * Places, draws, turns and hit-tests the bodies of the campaign map, and deals each mission its
 * randomly spread reward and prices. Planets share one model and one set of flag pictures: the
 * first constructor loads them, the last destructor releases them, and each planet draws its own
 * clone with the faces pointed at its texture slot. The constructor works the placement into the
 * clone's matrix; turning, hit-testing and the selection box then read the centre from that
 * matrix's last column, not from the position field. For a planet with a mission, drawing steps
 * the flag painter before the model is rasterized.
 */
#include "frontend/Planet.h"

#include <cmath>
#include <cstring>

#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/Matrix34.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenFont.h"
#include "frame/SineTable.h"
#include "frame/TextCopy.h"
#include "frontend/CampaignPaths.h"
#include "frontend/CanvasScene.h"
#include "platform/process/CrtRandom.h"
#include "render/BinaryModels.h"
#include "render/FrameRender.h"
#include "render/ModelArt.h"
#include "render/SdfParser.h"

// Indexed by a level's ranking. The actual reward strays by less than a tenth: a base of 40000
// gives 36001 to 43999, and a base of 0 pays exactly 0.
const int32_t kRewardBase[kCampaignRankingCount] = {0, 12000, 40000, 80000, 90000, 135000, 0};

namespace {

// Prices grow with the ranking and stray by less than the spread: at ranking 3 a spy costs 2641 to
// 3359 and a probe 1731 to 1869.
constexpr int32_t kSpyCostPerRanking = 1000;
constexpr int32_t kSpyCostSpread = 360;
constexpr int32_t kProbeCostPerRanking = 600;
constexpr int32_t kProbeCostSpread = 70;
constexpr int32_t kBoxMargin = 6;
constexpr uint8_t kBoxOuterColour = 47, kBoxInnerColour = 31;

// The living count includes planets that got no model, so it, not the model pointer, decides when
// to load and release.
struct SharedResources {
    int32_t living = 0;
    ModelArt* model = nullptr;
    PlanetTexture flags[kFlagFrames] = {};
};
SharedResources gShared;

// The text model's faces that wrap round the sphere's seam run from u 0 to near the texture's width:
// their zeros belong at the far edge.
void FixSeamFaces(ModelArt* tree) {
    for (ModelArt* node = tree; node; node = NextInWalk(node, tree)) {
        ModelMesh* mesh = node->m_mesh;
        if (!mesh || !mesh->m_uv) continue;
        for (int32_t f = 0; f < mesh->m_faceCount; ++f) {
            const TextureImage* texture = mesh->m_faces[f].texture;
            if (!texture) continue;
            // Six floats a face: u and v for each of three corners.
            float* uv = mesh->m_uv + f * 6;
            bool zero = false, far = false;
            for (int32_t c = 0; c < 3; ++c) {
                zero = zero || uv[c * 2] == 0.0f;
                // A corner beyond the middle tells a face at the right-hand edge from one that
                // truly starts at 0. In a texture 256 wide, u values 0, 240, 240 become 256, 240,
                // 240: the face spans 16 texels instead of stretching back across 240.
                far = far || uv[c * 2] > texture->width * 0.5f;
            }
            if (!zero || !far) continue;
            for (int32_t c = 0; c < 3; ++c)
                if (uv[c * 2] == 0.0f) uv[c * 2] = static_cast<float>(texture->width);
        }
    }
}

void LoadSharedResources() {
    const char* packModel = PlanetPackModelPath();
    if (packModel && FindPackEntry(packModel)) LoadDisplayModel(&gShared.model, packModel, -1);
    // The text model is the fallback when the pack gives none, and the seam repair is applied to
    // it alone.
    if (!gShared.model) {
        gShared.model = LoadModelArt(PlanetTextModelPath());
        if (gShared.model) FixSeamFaces(gShared.model);
    }
    char path[64];
    for (int32_t i = 0; i < kFlagFrames; ++i) {
        std::snprintf(path, sizeof path, "bitmaps\\planettex\\impflag%d.bmp", static_cast<int>(i));
        BitmapInfo info{};
        // The empty entry stands if the picture is missing or refused; PaintFlag takes null pixels
        // as no flag.
        gShared.flags[i] = PlanetTexture{0, 0, nullptr};
        // The sizes must fit the texture's 16-bit fields, and rows must be packed without padding,
        // because PaintFlag steps from row to row by the width.
        if (LoadBitmapFile(&info, path) && info.m_width <= INT16_MAX && info.m_height <= INT16_MAX &&
            info.m_pitch == info.m_width)
            gShared.flags[i] = PlanetTexture{static_cast<int16_t>(info.m_width),
                                             static_cast<int16_t>(info.m_height), info.m_pixels};
    }
}

void ReleaseSharedResources() {
    if (gShared.model) DestroyModelTree(gShared.model);
    // Clearing the whole record also nulls the model pointer, so the next first planet loads
    // everything again.
    gShared = SharedResources{};
}

void Translation(Matrix34* m, float x, float y, float z) {
    *m = Matrix34{{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}}};
}

void RotationY(Matrix34* m, int32_t angle) {
    // The angle is in 2048ths of a turn. A quarter turn, 512, has sine 1 and cosine 0 and carries
    // +z to +x.
    const float c = CosOf(angle), s = SinOf(angle);
    *m = Matrix34{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
}

// base ± rand mod spread: the remainder first, then its sign (even +, odd -).
int32_t Spread(int32_t base, int32_t spread) {
    // A spread of 0 or less skips the first draw, since a remainder by 0 is undefined; the sign is
    // drawn regardless. Separate statements keep the two draws in a fixed order.
    const int32_t d = spread > 0 ? plat::CrtRand() % spread : 0;
    return plat::CrtRand() % 2 == 0 ? base + d : base - d;
}

} // namespace

Planet::Planet(const char* planetName, const float where[3], float offset, int16_t turn, float radius,
               int32_t slot, float size, float period)
    : orbitRadius(radius), spinPeriod(period), startAngle(turn), scale(size), radialOffset(offset),
      angle(turn), textureSlot(slot) {
    for (int32_t i = 0; i < 3; ++i) position[i] = where[i];
    // Counted before the early returns below, so the destructor's decrement matches even for a
    // planet left without a model.
    if (gShared.living++ == 0) LoadSharedResources();
    if (planetName) CopyTextInto(name, planetName);
    if (!gShared.model) return;
    model = static_cast<ModelArt*>(gShared.model->Clone());
    if (!model) return;
    // The map's view rasterizes its planets itself, as the front end's models are drawn: through the
    // form that keeps each corner's view depth and hands over neither perspective nor shading.
    model->m_directDraw = 1;
    // The faces point at the slot's own texture record, so what PaintFlag writes into its pixels
    // shows on the model without touching the faces again.
    const PlanetTexture* texture = TextureBitmap(textureSlot);
    for (ModelArt* node = model; node; node = NextInWalk(node, model))
        if (node->m_mesh)
            for (int32_t f = 0; f < node->m_mesh->m_faceCount; ++f)
                node->m_mesh->m_faces[f].texture = texture;
    // M = T(position) . Ry(angle) . T(0, 0, -offset) . S(scale) . M
    Matrix34 m = gShared.model->m_modelMatrix;
    // The last column is scaled with the rest, so an offset within the shared model grows in
    // proportion.
    for (auto& row : m.m)
        for (float& value : row) value *= scale;
    Matrix34 step;
    // The push along -z comes before the turn, so the turn swings the planet around the system's
    // centre instead of spinning it in place. With an offset of 100 and an angle of 512 the planet
    // lands 100 to the -x side of its position.
    Translation(&step, 0, 0, -radialOffset);
    MultiplyMatrix34(&m, &step, &m);
    RotationY(&step, angle);
    MultiplyMatrix34(&m, &step, &m);
    Translation(&step, position[0], position[1], position[2]);
    MultiplyMatrix34(&m, &step, &m);
    model->m_modelMatrix = m;
}

Planet::~Planet() {
    if (model) DestroyModelTree(model);
    if (--gShared.living == 0) ReleaseSharedResources();
}

void Planet::AssignLevel(const LevelInfo& level) {
    hasLevel = 1;
    CopyTextInto(levelFile, level.fileName);
    CopyTextInto(name, level.fileName);
    // The ending is sought in lower case, so it has to be cut before the name is upper-cased:
    // hud.lfl becomes HUD. The level file field keeps the full name.
    if (char* ending = std::strstr(name, ".lfl")) *ending = 0;
    for (char* c = name; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    description = level.description;
    probeReport = level.probeReport;
    // A ranking outside the table counts as 0, which keeps the index valid.
    const int32_t ranking = level.ranking >= 0 && level.ranking < kCampaignRankingCount ? level.ranking : 0;
    const int32_t base = kRewardBase[ranking];
    reward = Spread(base, base / 10);
    const int32_t reports = static_cast<int32_t>(level.spyReports.size());
    if (reports > 0) {
        CopyTextInto(spy.text, level.spyReports[static_cast<size_t>(plat::CrtRand() % reports)].text);
        spy.cost = Spread(ranking * kSpyCostPerRanking, kSpyCostSpread);
        spy.available = 1;
        spy.sent = 0;
    } else {
        // The spy's text and cost are left as they were, so the available mark must be checked
        // before they are used.
        spy.available = 0;
    }
    probeAvailable = 1;
    probeActive = 0;
    probeCost = Spread(ranking * kProbeCostPerRanking, kProbeCostSpread);
}

void Planet::PaintFlag() {
    // The counter wraps to 0 at 7 and the painting happens on the wrap, so a new planet's first
    // flag appears on the seventh call.
    if (++flagDelay == kFlagPaintEvery) flagDelay = 0;
    if (flagDelay != 0) return;
    PlanetTexture* texture = TextureBitmap(textureSlot);
    const PlanetTexture* clean = CleanTextureBitmap(textureSlot);
    const PlanetTexture& flag = gShared.flags[flagFrame];
    // The frame advances even when the checks below stop the painting. The field starts at 1, so
    // frame 0 comes last in the first round.
    flagFrame = (flagFrame + 1) % kFlagFrames;
    // One index and one byte count serve both bitmaps, so they must have the same size.
    if (!texture || !clean || !texture->pixels || !clean->pixels || texture->width != clean->width ||
        texture->height != clean->height)
        return;
    auto* out = static_cast<uint8_t*>(const_cast<void*>(texture->pixels));
    const auto* under = static_cast<const uint8_t*>(clean->pixels);
    const size_t count = static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height);
    // A flag smaller than the texture cannot cover it: the clean texture shows instead.
    if (won || !flag.pixels || flag.width < texture->width || flag.height < texture->height) {
        // A won planet ends here too: its flag is wiped by restoring the whole surface.
        std::memcpy(out, under, count);
        return;
    }
    const auto* mark = static_cast<const uint8_t*>(flag.pixels);
    for (int32_t y = 0; y < texture->height; ++y)
        for (int32_t x = 0; x < texture->width; ++x) {
            // The flag is read by its own width, so a larger flag shows its top-left part.
            const uint8_t p =
                mark[static_cast<size_t>(y) * static_cast<size_t>(flag.width) + static_cast<size_t>(x)];
            const size_t at =
                static_cast<size_t>(y) * static_cast<size_t>(texture->width) + static_cast<size_t>(x);
            // Transparent texels are restored from the clean texture; leaving them alone would
            // keep the marks of the previous frame.
            out[at] = p == kFlagTransparent ? under[at] : p;
        }
}

void Planet::Draw() {
    const PlanetTexture* texture = TextureBitmap(textureSlot);
    if (!model || !texture || !texture->pixels) return;
    if (hasLevel) PaintFlag();
    model->Draw();
}

void Planet::Turn(int32_t turn) {
    if (!model) return;
    Matrix34& m = model->m_modelMatrix;
    // The centre is copied first because the matrix is overwritten below. Moving it to the origin,
    // turning and moving it back leaves the planet where it was.
    const float t[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
    Matrix34 step;
    Translation(&step, -t[0], -t[1], -t[2]);
    MultiplyMatrix34(&m, &step, &m);
    RotationY(&step, turn);
    MultiplyMatrix34(&m, &step, &m);
    Translation(&step, t[0], t[1], t[2]);
    MultiplyMatrix34(&m, &step, &m);
}

bool Planet::HitTest(int32_t x, int32_t y, float* depth) const {
    if (!model) return false;
    const Matrix34& m = model->m_modelMatrix;
    const float centre[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
    float at[3];
    if (!ProjectCanvasPoint(centre, at)) return false;
    // Written as soon as the centre projects, even when the point then misses, so the depth means
    // a hit only together with a true result.
    if (depth) *depth = at[2];
    // The sphere's drawn radius: its model radius at the centre's depth.
    const float radius = ModelRadius(model) * gViewWindow.focal / at[2];
    const float dx = static_cast<float>(x) - at[0], dy = static_cast<float>(y) - at[1];
    return dx * dx + dy * dy < radius * radius;
}

void Planet::DrawSelectionBox(int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight) const {
    if (!model) return;
    const Matrix34& m = model->m_modelMatrix;
    const float centre[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
    // A point one radius beside the centre; its projected distance from the projected centre is
    // the drawn radius.
    const float edge[3] = {centre[0] + ModelRadius(model), centre[1], centre[2]};
    float c[3], e[3];
    if (!ProjectCanvasPoint(centre, c) || !ProjectCanvasPoint(edge, e)) return;
    const float r = std::sqrt((e[0] - c[0]) * (e[0] - c[0]) + (e[1] - c[1]) * (e[1] - c[1]));
    const float half = r + kBoxMargin;
    // The finite check comes first because a NaN fails each comparison after it and would pass as
    // lying inside the view.
    if (!std::isfinite(half) || c[0] - half < 0 || c[1] - half < 0 || c[0] + half >= viewWidth ||
        c[1] + half >= viewHeight)
        return;
    plat::Surface8* back = GetBackSurface();
    if (!back) return;
    LockBackBuffer(back);
    if (!back->IsLocked()) return;
    auto square = [&](float s, uint8_t colour) {
        // The projected centre is relative to the view's corner, so the view's place is added to
        // reach screen coordinates.
        const int32_t x0 = viewX + static_cast<int32_t>(c[0] - s),
                      x1 = viewX + static_cast<int32_t>(c[0] + s);
        const int32_t y0 = viewY + static_cast<int32_t>(c[1] - s),
                      y1 = viewY + static_cast<int32_t>(c[1] + s);
        DrawLine8(x0, y0, x1, y0, colour);
        DrawLine8(x1, y0, x1, y1, colour);
        DrawLine8(x1, y1, x0, y1, colour);
        DrawLine8(x0, y1, x0, y0, colour);
    };
    square(half, kBoxOuterColour);
    square(half - 1, kBoxInnerColour);
    UnlockBackBuffer(back);
}

int32_t LivingPlanetCount() {
    return gShared.living;
}

const ModelArt* SharedPlanetModel() {
    return gShared.model;
}
