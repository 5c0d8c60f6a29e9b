#pragma once
#include <cstdint>
#include <vector>

class BasicObject;
class Player;
class SaveStream;
struct Upgrade;

// At most three upgrade hard points, the number a saved citadel has room for, and the tower's slot 0.
constexpr int32_t kCitadelMaxHardPoints = 3;
constexpr int32_t kCitadelSlots = kCitadelMaxHardPoints + 1;
constexpr int32_t kCitadelDefaultBaseValue = 5000;

// Result codes of a capture.
enum CaptureResult : int16_t {
    kCaptureCannotPay = 0,
    kCaptureAlreadyOwned = 1,
    kCaptureOwnedByOther = 2,
    kCaptureDone = 3,
};
// Result codes of an install (and of the test without paying).
enum InstallResult : int16_t {
    kInstallNoBuilding = -1,
    kInstallDone = 0,
    kInstallNoRoom = 1,
    kInstallCannotPay = 2,
    kInstallNoTower = 3,
    kInstallNoPrerequisite = 4,
};

// What the grid file says of one citadel, handed to its constructor.
struct CitadelPlan {
    int32_t index = 0;
    int32_t baseValue = -1;            // -1: the default 5000
    float claim[4] = {0, 0, 0, 0};     // x min, z min, x max, z max
    const float* positions = nullptr;  // (hardPoints + 1) x (x, y, z)
    const int16_t* headings = nullptr; // hardPoints + 1
    int32_t hardPoints = 0;            // 0 to kCitadelMaxHardPoints
    const float* areas = nullptr;      // areaCount x (x min, z min, x max, z max)
    int32_t areaCount = 0;
};

// A tower platform of the battlefield that a side can own: slot 0 holds the tower, slots 1 to n the
// bought buildings. Not a world object: a record of the mission's citadel table.
struct Citadel {
    // A bare record (every slot a hard point, no owner).
    Citadel() = default;
    explicit Citadel(const CitadelPlan& plan);
    ~Citadel();
    // A copy holds the same upgrades without owning them: for bare records only.
    Citadel(const Citadel& other) { *this = other; }
    Citadel& operator=(const Citadel& other);

    int16_t Capture(Player* side, int32_t withTower);
    int16_t InstallUpgrade(int32_t type, int32_t slot);
    int16_t CanInstall(int32_t type, int32_t* slot);
    void SellUpgrade(int32_t slot);
    void RemoveUpgrade(int32_t slot);
    void UpdateAll();
    int32_t TowerIncome();
    int32_t SumUpgrades();
    void ComputeSector(BasicObject* building, int32_t slot);
    void Save(SaveStream& stream);
    // 0 when the record cannot be used (a short read or an unknown upgrade type).
    int32_t Load(SaveStream& stream, Player* side);
    void Relink();
    // A point on the platform: inside the box and, when the citadel keeps rectangles, in one of them.
    int32_t IsOnPlatform(float x, float z) const;
    int32_t IsInClaim(float x, float z) const;
    // The first empty hard point, or -1.
    int32_t FreeHardPoint() const;
    // Where a slot's building stands (x and z), else the slot itself (the base slot: where the citadel
    // stands); 0 and 0 for a slot the citadel lacks.
    void HardPointPosition(int32_t slot, float* xz) const;
    int32_t HardPoints() const { return m_slotCount - 1; }
    // Out of play (loading, level set-up) nothing is tested or paid and a building stands at once.
    int16_t CaptureAs(Player* side, int32_t withTower, bool inPlay);
    int16_t InstallAs(int32_t type, int32_t slot, bool inPlay);

    int32_t m_index = 0;
    int32_t m_baseValue = kCitadelDefaultBaseValue;
    float m_claim[4] = {-1, -1, -1, -1};
    Upgrade* m_slots[kCitadelSlots] = {};
    float m_slotPositions[kCitadelSlots][3] = {};
    int16_t m_slotHeadings[kCitadelSlots] = {};
    int16_t m_slotCount = kCitadelSlots;
    int16_t m_installed = 0;
    float m_distances[kCitadelSlots] = {};
    int16_t m_sectors[kCitadelSlots][4] = {
        {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    std::vector<float> m_areas; // 4 a rectangle; empty when the box is the platform
    int16_t m_areaCount = 0;
    float m_box[4] = {-1, -1, -1, -1};
    float m_centre[3] = {-1, -1, -1};
    Player* m_owner = nullptr;
    int32_t m_captureTick = 0;
    // A record of the grid file owns the upgrades in its slots; a bare record leaves them to its maker.
    bool m_ownsUpgrades = false;
    // The base slot's position (x, y, z), for the code that asks where the citadel stands.
    float* m_position = m_slotPositions[0];
};

// True while play runs: a capture or install then tests and pays, and a bought building arrives.
bool CitadelsInPlay();

// The level's citadels by number while a mission is built and runs; null and 0 when it ends. A saved
// side names its citadels by number, so restoring needs them.
void SetMissionCitadels(Citadel** table, int32_t count);
// The number of citadels of the mission, and the citadel of a number (null for none).
int32_t CitadelCount();
Citadel* CitadelByNumber(int32_t number);
// Relinks every citadel of the mission's table, after all the sides of a saved game are read.
void RelinkMissionCitadels();
// The centre of a citadel's call-in square on the terrain; a citadel without one gives where its base
// stands, and none gives 0, 0, 0.
void CitadelCentre(const Citadel* citadel, float* point);
// The square in which a Wraith can call on the citadel (low x, low z, high x, high z); 0 for none.
int32_t CallInSquare(const Citadel* citadel, float* bounds);
