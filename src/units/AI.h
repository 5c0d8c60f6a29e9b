#pragma once
#include <cstdint>

#include "objects/UnitAim.h"
#include "units/AIOrder.h"
#include "world/Mover.h"

class Path;
struct Citadel;
struct MovementPath;
struct UnitStatRecord;

// Status flags of a unit.
enum : uint8_t {
    kUnitPiloted = 0x01, // a player drives it: never pushed back by a collision
    kUnitEvadeSide = 0x02,
    kUnitBoosted = 0x04, // its stats are the maxima of its stat record
    kUnitMoved = 0x08,   // moved this tick: the tick's update re-registers it and collects contacts
};

// Movement states: the step Move runs each tick.
enum MovementState : int32_t {
    kStepToGoal = 0,
    kStepState1 = 1,
    kStepApproach = 2,
    kStepNone3 = 3,
    kStepState4 = 4,
    kStepIdle = 5,
    kStepNone6 = 6,
    kStepEmerging = 7,
};

// A goal or way-point height that marks a point without height.
constexpr float kNoHeight = 32768.0f;

// Base of every world object that decides for itself what to do each tick. Its side calls Think
// once a tick, which keeps the target links valid and runs the think routine of the current order;
// the tick's update (HandleUniverseTick) then moves it one step by its movement state. Orders are a
// chain of AIOrder records, the current one first; links to other objects are a pointer with the
// object's id, so that a dead or recycled object reads as gone.
class Player;
struct PointList;

// The gun ports of the side's model of a unit kind, with the first two as a muzzle pair (one port
// serves both; none leaves both at the centre). A model outside the kind's gives none.
const PointList* MuzzlePair(Player* side, uint8_t kind, float* first, float* second);

class AI : public Mover, public UnitAim {
public:
    AI();
    AI(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit AI(const AI* prototype);
    ~AI() override;

    // The operations of BasicObject and Mover that a unit answers its own way.
    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void Remove() override; // leaves the group, frees the order chain, then Mover::Remove
    void HandleUniverseTick() override;
    int32_t GetMaxHitPoints() override;
    int32_t GetDamageReduction() override;
    int32_t GetArmourLevel() override;
    void FollowPath(const MovementPath* path) override;
    int32_t IsBoosted() override { return (m_status & kUnitBoosted) ? 1 : 0; }
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void OnLoaded() override; // turns the saved ids back into links
    void Move() override;
    // A plain contact makes a stepping unit evade; a shot, blast, wreck piece, strike or falling
    // structure hurts it, and a shot is answered.
    void TakeHit(BasicObject* other, float xSpeed, float ySpeed, float zSpeed, const float* contact) override;

    // The think of the tick and one think routine per order code.
    virtual void Think();
    virtual void ThinkMoveAt();
    virtual void ThinkMoveTo();
    virtual void ThinkFlee() {}
    virtual void ThinkGuardActive();
    virtual void TravelToDestination();
    virtual void ThinkGuardLeash() {}
    virtual void think_attack() {}
    virtual void think_attack_range() {}
    virtual void ThinkReturnToBase() {}
    virtual void ThinkHide();
    virtual void ThinkAttackRockHop();
    virtual void ThinkWait();
    virtual void ThinkInRoute() {}
    virtual void ThinkOrder12();
    virtual void ThinkOrder14();
    virtual void ThinkOrder11() {}

    // The steps of the movement states; the base steps only in state 0.
    virtual void StepTowardGoal();
    virtual void StepState1() {}
    virtual void StepApproach() {}
    virtual void StepState4() {}
    virtual void StepEmerging() {}

    // A group is a chain of units of one side, each linked to its leader and its follower.
    virtual void NotifyGroupOfRemoval();
    virtual void SetGroupLeader(AI* unit);
    virtual void SetGroupFollower(AI* unit);
    virtual void UnlinkFromGroup(AI* unit);
    virtual void LeaveGroup();
    virtual void GiveGroupOrder(uint8_t priority, int32_t code, BasicObject* target, const float* position);

    virtual void AfterContacts() {}
    // Each contact of the last move hits the unit and is hit back; false once the unit left play.
    bool TradeContactHits();
    // Runs after the step of the movement state, before the collision test (the tank turns its turret).
    virtual void AfterStep() {}
    // Whether a move that ran into a neighbour stands: a piloted unit's does, and so does a unit's
    // that rises out of its pad. Otherwise the move is taken back and OnMoveTakenBack runs.
    virtual bool KeepsCollidingMove();
    virtual void OnMoveTakenBack() {}
    virtual void OnShotAt(BasicObject* shooter, int32_t damage);
    // After a hit killed the unit and took it out of play: a unit that tells how it fell does so.
    virtual void ReportLoss(BasicObject*) {}
    void OnCitadelAttacked() override { m_ticksSinceHit = 0; }
    virtual void NextOrder();

    // The tuning constants of the class.
    virtual int32_t DefaultWeightA() { return 30; }
    virtual int32_t DefaultRetaliateWeight() { return 100; }
    virtual int32_t DefaultCloseAttackPercent() { return 50; }
    virtual int32_t DefaultKeepOrderWeight() { return 50; }
    virtual int32_t DefaultRange() { return 11000; }
    virtual float GetSpeed();

    virtual int32_t FindCoverPoint();
    virtual int32_t IsCoverPointGood();
    virtual void LoadTuning();
    virtual int32_t HeadToward(const float* point);
    virtual void OnFollowerIdle(AI*) {}
    // The world heading the unit looks along: its body's, unless it has a turret of its own.
    virtual int32_t WorldTurretHeading() const { return m_yaw; }

    // Order bookkeeping (the priorities are 8-bit).
    virtual void ClearOrdersUpTo(uint8_t priority);
    virtual void DropTransientOrders();
    // Both begin the current order, also when the push was refused; 1 when the order was taken.
    virtual int32_t SetOrderAt(uint8_t priority, int32_t code, BasicObject* target, const float* position,
                               int32_t transient, int32_t value, int32_t loop);
    virtual int32_t SetOrderOn(uint8_t priority, int32_t code, BasicObject* target);
    virtual void OrderDone();
    virtual void BeginOrder();

    // Goals and the movement states.
    virtual void SetGoal3D(float x, float y, float z);
    virtual void SetGoal(float x, float z);
    virtual void Engage(BasicObject* object);
    virtual void BeginState1();
    virtual void SetHeading(int32_t yaw, int32_t unused);
    virtual int32_t CanWalkStraightTo(float x, float z);

    virtual int32_t FindFiringSpot();
    virtual int32_t FindFlankSpot();
    virtual int32_t AttackIfHostile(uint8_t priority, BasicObject* object);
    virtual int32_t AttackById(uint8_t priority, int32_t id);
    // The chain becomes one GUARD_ACTIVE order at a point or on an object (the value is not used).
    virtual void ResetOrdersAt(uint8_t unused, const float* position);
    virtual void ResetOrdersOn(uint8_t unused, BasicObject* object);
    virtual void ResetOrdersOnId(uint8_t unused, int32_t id);
    virtual BasicObject* SearchForTarget(uint32_t flagMask, int32_t lineOfSight);
    virtual BasicObject* ScanSquareForTarget(int32_t squareX, int32_t squareZ, float* bestDistanceSq,
                                             int32_t* bestValue, BasicObject* best, uint32_t flagMask,
                                             int32_t lineOfSight);
    virtual uint32_t TargetFlagMask() { return 0x8040; }
    virtual int32_t TargetValue(const UnitStatRecord* record, BasicObject* candidate);

    // A unit entering play, or loaded: the default order, idle, links cleared, the scan tick from one
    // draw of the shared table, the tuning block.
    void ResetAI();

    float m_stepX = 0.0f;
    float m_stepZ = 0.0f;
    float m_coverPoint[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_waitUntilTick = 0;
    int32_t m_lastScanTick = 0;
    uint8_t m_status = 0;
    AIOrder* m_order = nullptr;
    int32_t m_lastTickInstruction = kStepIdle; // the movement state
    float m_destination[3] = {0.0f, 0.0f, 0.0f};
    BasicObject* m_orderTarget = nullptr;
    int32_t m_orderTargetId = 0;
    float m_goal[3] = {0.0f, kNoHeight, 0.0f};
    Citadel* m_targetCitadel = nullptr;
    AI* m_groupLeader = nullptr;
    AI* m_groupFollower = nullptr;
    // The tuning block.
    int32_t m_weightA = 0;
    int32_t m_retaliateWeight = 0;
    int32_t m_closeAttackPercent = 0;
    int32_t m_keepOrderWeight = 0;
    int32_t m_searchRange = 0; // how far the unit looks for enemies, in world units
    float m_speed = 0.0f;
    int32_t m_ticksSinceHit = 0; // ticks since the unit was last shot at
    int32_t m_evasionStep = 0;
    int32_t m_evasionTick = 0;
    BasicObject* m_evadedObject = nullptr;

protected:
    // How the way-points of a found path become orders: every one as a transient MOVE_TO (the
    // MOVE_AT think adds a one-tick WAIT before each leg when it follows a friend), or only the next
    // one, with a WAIT (the travel of a guarding unit).
    enum WayPointRule : int32_t { kPushWayPoints, kPushWayPointsWaitingForFriends, kPushNextWayPoint };
    // The path search of the MOVE_TO, MOVE_AT and travel thinks, from the destination to the unit:
    // 1 with the found path's way-points pushed by the rule, 0 when it failed, -1 when the finder was
    // busy (the think tries again later).
    int32_t FollowFoundPath(const float* destination, int32_t wayPointRule);
    // The A* search from a point to the unit, at most the bound of calls: 1 when it found a way
    // (its end within a cell of the unit), 0 when not, -1 when the finder was busy.
    int32_t SearchPathFrom(const float* from, Path* path, int32_t mostCalls);
    // Whether the path finder can join the point's cell to the unit's through free cells; never
    // asked while a search runs (it works on the search's grid).
    bool PathConnectsFrom(const float* from);
    static constexpr int32_t kMostSearchCalls = 20;

    // The spot search: the nearest of the eight directions at 32, 48 and 64 ticks of travel (the first
    // distance that has one) whose point, on the ground raised by the height, qualifies.
    template <typename Qualifies> bool FindSpot(float heightAbove, float* out, Qualifies qualifies);

private:
    void PushWayPoints(Path& path, int32_t wayPointRule);
    const UnitStatRecord* StatRecord();
    int32_t StatOf(int32_t stat, int32_t none);

    // Group and evaded-object ids between a load and the relink.
    int32_t m_savedLeaderId = 0;
    int32_t m_savedFollowerId = 0;
    int32_t m_savedEvadedId = 0;
};

// A tank or soldier that the level's grid file puts on a blocked cell ends the program, saying where.
// Only the grid file places units without looking for a free cell first; every other placement (a
// script's, a delivery's, a unit building's) finds its cell itself, and a point that may come from
// a saved game or a peer must never end the program.
void EndIfUnitOnBlockedCell(const BasicObject* unit, int32_t id, const float* position);
// Whether the unit's current order is an attack (ATTACK, ATTACK_RANGE or ATTACK_ROCK_HOP) with a
// target.
int32_t IsOrderAttack(const AI* unit);
// The terrain height under a point, by the terrain's own rule.
float GetUnitGroundHeight(float x, float z);
