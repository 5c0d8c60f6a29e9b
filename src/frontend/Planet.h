#pragma once
#include <cstdint>
#include <string>

#include "frontend/CampaignConfig.h"

class ModelArt;

constexpr int32_t kPlanetTextBytes = 128;
constexpr int32_t kFlagFrames = 8;
constexpr int32_t kFlagPaintEvery = 7; // draws between two flag paintings
constexpr uint8_t kFlagTransparent = 254;
constexpr int32_t kAngleSteps = 2048;

// A star or a planet of a campaign system: its own copy of the shared planet model, clothed in a
// texture of the configuration and placed around the system's centre, and the mission it holds. A
// planet with a mission paints its conquest flag into its texture as it is drawn.
class Planet {
public:
    Planet(const char* name, const float position[3], float radialOffset, int16_t angle, float orbitRadius,
           int32_t textureSlot, float scale, float spinPeriod);
    ~Planet();
    Planet(const Planet&) = delete;
    Planet& operator=(const Planet&) = delete;

    // Attaches a level of the configuration: its name, description, reward, spy report and probe.
    void AssignLevel(const LevelInfo& level);
    // Paints the flag (planets with a mission), then draws the model. Nothing without a model or a
    // texture.
    void Draw();
    // One step of the flag animation: every seventh call writes the texture.
    void PaintFlag();
    // Turns the model about its own centre by a number of 2048ths of a turn.
    void Turn(int32_t angle);
    // Whether a point of the view (x, y from its top-left corner) falls on the planet as the current
    // view shows it: within its drawn radius of its projected centre, whose depth is given back.
    bool HitTest(int32_t x, int32_t y, float* depth) const;
    // A two-colour square round the planet on the screen, when it lies wholly inside the view (its
    // place and size on the screen given).
    void DrawSelectionBox(int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight) const;

    ModelArt* model = nullptr;
    Planet* next = nullptr;
    Planet* firstChild = nullptr;
    float orbitRadius = 0.0f;
    float spinPeriod = 0.0f;
    float spinCarry = 0.0f;
    int16_t startAngle = 0;
    int32_t hasLevel = 0;
    int32_t won = 0;
    char name[kPlanetTextBytes] = {};
    char levelFile[kPlanetTextBytes] = {};
    float scale = 1.0f;
    float position[3] = {0, 0, 0};
    float radialOffset = 0.0f;
    int16_t angle = 0;
    std::string description;
    int32_t reward = 0;
    SpyReport spy{};
    std::string probeReport; // the earlier build's, from the level's map text
    int32_t textureSlot = 0;
    int32_t probeAvailable = 0;
    int32_t probeActive = 0;
    int32_t probeCost = 0;
    int32_t flagDelay = 0;
    int32_t flagFrame = 1;
};

// Planets alive; the shared model and flags are loaded with the first and released with the last.
int32_t LivingPlanetCount();
// The shared model as loaded (null when neither the pack nor the text model has it).
const ModelArt* SharedPlanetModel();
// The reward base of each campaign ranking.
extern const int32_t kRewardBase[kCampaignRankingCount];
