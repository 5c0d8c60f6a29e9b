// The Wraith's hits, damage, death, revival, teleporter jump, citadel work and departure. All of it
// runs in lock step; only what the local player sees and hears depends on the machine.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/FatalError.h"
#include "frame/Palettes.h"
#include "frame/SineTable.h"
#include "objects/Citadel.h"
#include "objects/Explosion.h"
#include "objects/PowerUp.h"
#include "objects/Shot.h"
#include "objects/TeleportExplosion.h"
#include "objects/Teleporter.h"
#include "objects/Upgrade.h"
#include "objects/WeaponMount.h"
#include "objects/WeaponSpec.h"
#include "objects/WreckDebris.h"
#include "render/BinaryModels.h"
#include "render/DepthGrid.h"
#include "render/ModelArt.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudTarget.h"
#include "tank/MissionState.h"
#include "tank/OtherCameras.h"
#include "tank/OverheadMap.h"
#include "tank/VehicleCameras.h"
#include "tank/Wraith.h"
#include "world/Geometry.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kDepartureBlast = 93;
constexpr int32_t kDepartureEnd = 111;
// The overhead map selects the citadel under the Wraith when it next draws.
constexpr int32_t kMapFlagShowGrab = 2;
// The flash as the Wraith jumps or departs, shaped as a power-up's: it hurts nothing.
constexpr int32_t kBlastEffectType = 5;
constexpr float kBlastRadius = 100.0f;
constexpr int32_t kNoDent = -1;
constexpr float kNearGround = 80.0f;
constexpr float kRingStep = 1000.0f;
constexpr int32_t kRingPoints = 12;
// Rings past the world's extent hold no point inside it: the search ends there.
constexpr int32_t kRingsMost = 132;
constexpr float kWorldEdge = 131072.0f;
// The teleporter's landing search: rings 500 apart, 20 points each, up to the world's diagonal.
constexpr float kTeleportRingStep = 500.0f;
constexpr int32_t kTeleportRingPoints = 20;
constexpr int32_t kTeleportRingsMost = 371;
constexpr int32_t kWreckBodyFlags = 694, kWreckPartFlags = 1814, kWreckLooseFlags = 23;
// The death's debris: the upward push, one chunk for each fifth of the body's vertices, and no life.
constexpr float kDebrisLift = 40.0f;
constexpr int32_t kDebrisChunks = 5;
constexpr int32_t kNoDebrisLife = -1;
// The voice that tells a player where his Wraith came back: a pause, "at", then the overhead map's
// column and row.
constexpr int32_t kSayPause = 127, kSayAt = 93;

// The local player's overhead map closes when it is the screen shown.
void CloseShownOverheadMap() {
    if (gGameMode == kModeOverheadMap) CloseOverheadMap();
}

int32_t TableDraw(int32_t scale, int32_t offset) {
    return static_cast<int32_t>(NextRandomValue() * static_cast<float>(scale)) + offset;
}

void Post(const char* text) {
    if (gHudMessages) gHudMessages->Post(text, 1);
}

// What the HUD's hit reaction is told hit the Wraith: a weapon's shot by its weapon's shot kind, a
// satellite strike as itself, and anything else that hurts (a blast, a wreck piece, a building falling
// in) as a blast.
int32_t HitterKindForHud(const BasicObject* hitter) {
    if (hitter->m_flags & kFlagWeaponShot) {
        const auto* shot = dynamic_cast<const Shot*>(hitter);
        return shot && shot->m_spec ? shot->m_spec->m_shotKind : hitter->m_kind;
    }
    return hitter->m_kind == kKindKsatStrike ? kKindKsatStrike : kKindExplosion;
}

} // namespace

void Wraith::TakeHit(BasicObject* hitter, float xSpeed, float, float zSpeed, const float* contact) {
    if (m_hitPoints < 1 || !hitter) return;
    const uint8_t k = hitter->m_kind;
    const bool damaging = IsFallingUpgrade(hitter) || (hitter->m_flags & kFlagWeaponShot) ||
                          k == kKindWreckPiece || k == kKindKsatStrike || k == kKindExplosion;
    if (damaging) {
        if (m_departureTick >= 0) return;
        const int32_t damage = ComputeDamage(this, hitter);
        TakeDamage(damage);
        if (IsLocal()) {
            // The jolt changes sign after every hit.
            m_lean = static_cast<int16_t>(m_lean + gTankMission.hitJolt);
            gTankMission.hitJolt = -gTankMission.hitJolt;
            // The gun camera shakes with the hit: drawing only, the tick never reads it.
            if (contact) ReactToHit(contact, HitterKindForHud(hitter), damage);
            const float h = std::sqrt(xSpeed * xSpeed + zSpeed * zSpeed);
            if (damage > 1 && h > 0.0f) {
                m_velocity[0] += static_cast<float>(damage) * 0.1f * xSpeed / h;
                m_velocity[2] += static_cast<float>(damage) * 0.1f * zSpeed / h;
            }
        }
        if (gCheatLevel != 0 && IsLocal()) m_hitPoints = GetMaxHitPoints();
        if (m_hitPoints < 1) {
            m_hitPoints = 0;
            Die(hitter);
            RemoveFromPlay();
        }
        return;
    }
    if (k == kKindPowerUp) TakePowerUp(hitter);
    // A teleporter takes the Wraith once, when it is on and serves the Wraith's side.
    if (k == kKindTeleporter && !(m_wraithFlags & kWraithTeleporting)) {
        const auto* teleporter = dynamic_cast<const Teleporter*>(hitter);
        if (teleporter && teleporter->Carries(Side())) {
            Teleport(teleporter->m_destination[0], teleporter->m_destination[2]);
            if (IsLocal()) StartWhitePaletteFlash();
        }
    }
}

// The sides keep no invulnerable mark (nothing in the game would set one), so every side takes its damage.
// The screen flashes only for the player driving this Wraith, not while a tower's turret is manned.
void Wraith::TakeDamage(int32_t amount) {
    if (amount <= 0) return;
    if (m_wraithFlags & kWraithShieldsFull) amount = amount > 7 ? amount >> 2 : 1;
    if (IsLocal()) {
        const HumanPlayer* side = OwningSide();
        if (side && side->m_vehicle == this) StartPaletteFlash();
        const int32_t most = GetMaxHitPoints();
        const int32_t before = m_hitPoints, after = m_hitPoints - amount;
        auto crosses = [&](int32_t quarters) {
            const int32_t mark = most * quarters / 4;
            return before > mark && after <= mark;
        };
        const int32_t row = crosses(1)   ? kSoundWarn25
                            : crosses(2) ? kSoundWarn50
                            : crosses(3) ? kSoundWarn75
                                         : -1;
        if (row >= 0) gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
    }
    m_hitPoints -= amount;
}

void Wraith::FillAmmo(int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        WeaponMount* m = m_mounts[i];
        if (m && m->m_ammo >= 0 && m->m_ammo < m->m_spec->m_ammo) m->m_ammo = m->m_spec->m_ammo;
    }
}

namespace {

// The side's call-in rows that count ready units of each free kind.
constexpr int32_t kReadySoldiersRow = 1, kReadyTanksRow = 2, kReadyAavsRow = 3, kReadyBombersRow = 4;
// Free tanks are given only while the side keeps fewer than this many.
constexpr int32_t kMostFreeTanksBefore = 10;

int32_t AddWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// "1 extra soldier." or "5 extra soldiers.".
void CountText(char* text, size_t size, int32_t n, const char* one, const char* many) {
    if (n == 1)
        std::snprintf(text, size, "%s", one);
    else
        std::snprintf(text, size, many, n);
}

} // namespace

// The reward of a power-up: its type and amount act on the Wraith's side in lock step; the flash, the
// sound and the text are the local player's alone.
void Wraith::TakePowerUp(BasicObject* hitter) {
    const auto* powerUp = dynamic_cast<const PowerUp*>(hitter);
    HumanPlayer* side = OwningSide();
    if (!powerUp || !side) return;
    const bool local = IsLocal();
    if (local) {
        gSoundManager.Play(kSoundBeep, 0.0f, 1.0f, 0.0f, 0, 0);
        StartWhitePaletteFlash();
    }
    const int32_t n = powerUp->m_amount;
    char text[80];
    switch (powerUp->m_type) {
    case 0:
        side->m_lives = AddWrapping(side->m_lives, n);
        CountText(text, sizeof text, n, "1 extra life.", "%d extra lives.");
        break;
    case 1: {
        const int32_t share = n < 1 ? 1 : n > 99 ? 100 : n;
        const int64_t most = GetMaxHitPoints();
        const int64_t healed = m_hitPoints + most * share / 100;
        m_hitPoints = static_cast<int32_t>(healed < most ? healed : most);
        if (share == 25)
            std::snprintf(text, sizeof text, "quarter health");
        else if (share == 50)
            std::snprintf(text, sizeof text, "half health");
        else if (share == 100)
            std::snprintf(text, sizeof text, "full health.");
        else
            std::snprintf(text, sizeof text, "%d%% health", share);
        break;
    }
    case 2:
        side->m_credits = AddWrapping(side->m_credits, n);
        std::snprintf(text, sizeof text, "%d extra power.", n);
        break;
    case 3:
        FillAmmo(kSlotLaser, kSlotAnvil);
        std::snprintf(text, sizeof text, "Full Weapon Refresh");
        break;
    case 4: {
        const int32_t slot = SpecialWeaponPowerUp(side, n);
        if (slot < 0)
            std::snprintf(text, sizeof text, "Full Weapon Refresh");
        else if (slot == kSlotRemoteHealth)
            std::snprintf(text, sizeof text, "%d extra Remote Health Kits", n);
        else
            std::snprintf(text, sizeof text, "%d ammo for %s", n, kWraithSlotNames[slot]);
        break;
    }
    case 5:
        side->m_freeSoldiers = AddWrapping(side->m_freeSoldiers, n);
        side->m_callInCounts[kReadySoldiersRow] = AddWrapping(side->m_callInCounts[kReadySoldiersRow], n);
        CountText(text, sizeof text, n, "1 extra soldier.", "%d extra soldiers.");
        break;
    case 6:
        if (side->m_freeTanks < kMostFreeTanksBefore) side->m_freeTanks = AddWrapping(side->m_freeTanks, n);
        side->m_callInCounts[kReadyTanksRow] = AddWrapping(side->m_callInCounts[kReadyTanksRow], n);
        CountText(text, sizeof text, n, "1 extra tank.", "%d extra tanks.");
        break;
    case 7:
        side->m_freeAavs = AddWrapping(side->m_freeAavs, n);
        side->m_callInCounts[kReadyAavsRow] = AddWrapping(side->m_callInCounts[kReadyAavsRow], n);
        CountText(text, sizeof text, n, "1 extra aav.", "%d extra aavs.");
        break;
    case 8:
        side->m_freeBombers = AddWrapping(side->m_freeBombers, n);
        side->m_callInCounts[kReadyBombersRow] = AddWrapping(side->m_callInCounts[kReadyBombersRow], n);
        CountText(text, sizeof text, n, "1 extra bomber.", "%d extra bombers.");
        break;
    default:
        std::snprintf(text, sizeof text, "%d unsupported.", powerUp->m_type);
        break;
    }
    if (local) Post(text);
}

// The slot that took the ammunition, or -1 when the side owns no special weapon (the laser and the
// missile are filled instead).
int32_t Wraith::SpecialWeaponPowerUp(HumanPlayer*, int32_t amount) {
    static const int32_t kAmmoPerUnit[kWraithSlotCount] = {100, 100, 3,  200, 200, 200, 50, 100,
                                                           75,  150, 20, 30,  100, 10,  10};
    const int32_t start = TableDraw(13, 0);
    const int32_t step = TableDraw(12, 1);
    int32_t i = start;
    do {
        i = (i + step) % 13;
    } while (!m_mounts[i + 2] && i != start);
    if (WeaponMount* m = m_mounts[i + 2]) {
        m->m_ammo = AddWrapping(m->m_ammo, kAmmoPerUnit[i + 2] * amount);
        return i + 2;
    }
    FillAmmo(kSlotLaser, kSlotMissile);
    return -1;
}

// Three pieces fly apart: the hull (or its fragments when airborne), the turret and the gun; twelve
// draws of the shared table in that order.
void Wraith::Die(BasicObject* killer) {
    gSoundManager.Play(kSoundBomb, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    CreditKill(killer);
    const auto* body = dynamic_cast<const ModelArt*>(m_art);
    const ModelMesh* bodyMesh = body ? body->m_mesh : nullptr;
    if (bodyMesh)
        SpawnDebris(bodyMesh, &m_orientation, 0.0f, kDebrisLift, 0.0f,
                    bodyMesh->m_vertexCount / kDebrisChunks, kNoDebrisLife);
    Player* side = SideOfId(m_id);
    const int32_t model = side ? side->GetStat(kKindWraith, kStatModel, 0) : 0;
    const WreckList* wreck = ObjectBank::WreckPieces(kKindWraith, static_cast<int16_t>(model));
    const int32_t fragments = wreck ? wreck->count : 0;
    const FragmentRecord* records = wreck ? wreck->pieces : nullptr;
    const bool near = IsNearGround();

    auto piece = [&](const ModelMesh* mesh) -> WreckDebris* {
        if (!mesh) return nullptr;
        const int32_t sizeClass = WreckPieceSizeClass(mesh->m_vertexCount, mesh->m_faceCount);
        if (sizeClass >= kWreckSizeClasses) return nullptr;
        auto* p =
            static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, static_cast<int16_t>(sizeClass)));
        if (p) p->Start(mesh, nullptr, 0);
        return p;
    };
    auto launch = [&](WreckDebris* p, const Matrix34& m, float vx, float vy, float vz, int32_t fires,
                      int32_t life, int32_t flags, int32_t extra) {
        if (!p || !side) return;
        int32_t yaw = 0, pitch = 0, roll = 0;
        MatrixToAngles(&m, &yaw, &pitch, &roll);
        const float at[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
        p->Launch(side->NewObjectId(), at, yaw, pitch, roll, vx, vy, vz, fires, life, flags, m_id, extra);
        side->AddObject(p);
    };

    const int32_t u = TableDraw(20, 50);
    if (near) {
        WreckDebris* hull = piece(bodyMesh);
        if (hull) hull->SetSource(fragments, records, kSoundBomb, 0.0f, static_cast<float>(u), 0.0f);
        launch(hull, m_orientation, 0.0f, 0.0f, 0.0f, 0, 145, kWreckBodyFlags, 0);
    } else {
        SpawnFragments(fragments, records, 0.0f, static_cast<float>(u), 0.0f);
    }
    Matrix34 turretWorld, gunWorld;
    MultiplyMatrix34(&turretWorld, &m_orientation, &m_turretMatrix);
    MultiplyMatrix34(&gunWorld, &turretWorld, &m_gunMatrix);
    const ModelArt* turretPart = body ? body->m_firstChild : nullptr;
    const ModelArt* gunPart = turretPart ? turretPart->m_firstChild : nullptr;
    const bool moleKill = killer && killer->m_kind == kKindMoleTorpedo;
    for (int32_t part = 0; part < 2; ++part) {
        int32_t a = TableDraw(10, 20);
        int32_t b = TableDraw(20, 50);
        int32_t c = TableDraw(10, 20);
        if (TableDraw(2, 0) == 1) a = -a;
        if (TableDraw(2, 0) == 1) c = -c;
        if (moleKill) b += 60;
        if (part == 0) {
            const int32_t life = TableDraw(180, 60);
            launch(piece(turretPart ? turretPart->m_mesh : nullptr), turretWorld, static_cast<float>(a),
                   static_cast<float>(b), static_cast<float>(c), 3, life,
                   near ? kWreckPartFlags : kWreckLooseFlags, near ? 80 : 0);
        } else {
            launch(piece(gunPart ? gunPart->m_mesh : nullptr), gunWorld, static_cast<float>(a),
                   static_cast<float>(b + 20), static_cast<float>(c), 0, 0,
                   near ? kWreckPartFlags : kWreckLooseFlags, near ? 74 : 0);
        }
    }
}

void Wraith::RemoveFromPlay() {
    m_status = 0;
    m_hitPoints = 0;
    Unregister(this);
    for (int32_t i = 0; i < kWraithSlotCount; ++i) m_savedAmmo[i] = m_mounts[i] ? m_mounts[i]->m_ammo : 0;
    ReleaseContinuousShot(m_primaryMount);
    ReleaseContinuousShot(m_secondaryMount);
    m_splineShot = m_flameShot = nullptr;
    DeleteMounts();
    FlushCommands();
    HumanPlayer* side = OwningSide();
    if (side && side->m_vehicle != this) side->ReturnToWraith();
    m_id &= kIdSideMask;
    ReleaseContacts();
    ClearOrdersUpTo(255);
    // The side's map flag gates its commands and the scripts: it is cleared on every machine; the map
    // itself is the local player's screen.
    if (side) side->m_overheadMapOpen = 0;
    if (IsLocal() && gGameMode != kModeDeparture) {
        CloseShownOverheadMap();
        SetGameMode(kModeWraithDestroyed);
        FollowFromBehind();
    }
}

// The chase camera flies round the spot where the Wraith was lost, starting from the view the player
// had when that was a driving camera, else from the Wraith itself.
void Wraith::FollowFromBehind() {
    if (!gChaseView) return;
    const bool driving =
        gCurrentCamera && (gCurrentCamera->m_kind == kMountedView || gCurrentCamera->m_kind == kObjectView);
    const float* start = driving ? gCurrentCamera->m_eye : m_drawnPosition;
    const int16_t heading = driving ? gCurrentCamera->m_yaw : m_drawnYaw;
    gChaseView->Follow(start, m_position, heading, m_halfExtents[1]);
    SetCurrentCamera(gChaseView);
}

void Wraith::Revive(const float* point, int32_t yaw) {
    const float ey = m_halfExtents[1];
    auto ground = [ey](float x, float z) { return GetUnitGroundHeight(x, z) + GetGroundDepth(x, z) + ey; };
    float at[3] = {point[0], ground(point[0], point[2]), point[2]};
    // Ring after ring round the point until one holds room; past the world's extent there is none.
    bool found = IsSpaceFreeOnLand(at) != 0;
    for (int32_t k = 1; !found && k <= kRingsMost; ++k) {
        const float radius = kRingStep * static_cast<float>(k);
        const int32_t count = kRingPoints * k;
        for (int32_t i = 0; i < count && !found; ++i) {
            const int32_t a = 2048 * i / count;
            const float x = point[0] + SinOf(a) * radius, z = point[2] + CosOf(a) * radius;
            if (x <= 0.0f || z <= 0.0f || x >= kWorldEdge || z >= kWorldEdge) continue;
            float candidate[3] = {x, ground(x, z), z};
            if (IsSpaceFreeOnLand(candidate)) {
                for (int c = 0; c < 3; ++c) at[c] = candidate[c];
                found = true;
            }
        }
    }
    if (!found) {
        FatalError(kExitNoRevivalPoint, "The Wraith found no free point to come back at near (%d, %d)\n",
                   static_cast<int32_t>(point[0]), static_cast<int32_t>(point[2]));
    }
    Player* side = SideOfId(m_id);
    Place(side ? side->NewObjectId() : m_id, at, yaw & 0x7ff, 0, 0);
    for (int32_t i = kSlotRemoteHealth; i < kWraithSlotCount; ++i)
        if (m_mounts[i]) m_mounts[i]->m_ammo = m_savedAmmo[i];
    if (IsLocal()) {
        // The gun camera first: the driving mode and the tank HUD fit the view to it.
        if (gMountedView) SetCurrentCamera(gMountedView);
        SetGameMode(kModeDriving);
        SetHudSize(0);
        AnnounceRevival();
    }
}

// The voice says where the Wraith came back, cutting off whatever it was saying.
void Wraith::AnnounceRevival() {
    HumanPlayer* side = OwningSide();
    if (!side) return;
    int32_t column = 0, row = 0;
    WorldToOverheadCell(this, &column, &row);
    gSoundManager.StopSpeech();
    if (gSoundManager.StartSpeech(kSayPause, kSayAt, column, row)) {
        side->m_lastSpeech = static_cast<int16_t>(kSayPause);
        side->m_lastSpeechTick = gCurrentTick;
    }
}

// The blast and the teleport's sound where the Wraith stands, as it jumps or departs.
void Wraith::TeleportBlast() {
    Player* side = SideOfId(m_id);
    auto* blast = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    if (blast && side) {
        const float size = 3.0f * m_radius;
        blast->Detonate(side->NewObjectId(), m_position,
                        {.source = this,
                         .sourceKind = m_kind,
                         .sizeType = kBlastEffectType,
                         .width = size,
                         .secondSize = size,
                         .radius = kBlastRadius,
                         .dentRadius = kNoDent});
        side->AddObject(blast);
    } else if (blast) {
        ObjectBank::Return(blast);
    }
    gSoundManager.Play(kSoundTeleport, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
}

// The teleporter's jump: a blast where the Wraith stands, and the teleport effect at the landing point
// (the nearest free point found on rings round the destination, at the Wraith's height above the
// ground), which hands the Wraith its arrival 18 ticks later. The controls stay held meanwhile.
void Wraith::Teleport(float x, float z) {
    TeleportBlast();
    Player* side = SideOfId(m_id);
    auto* effect = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));

    const float above = m_position[1] - GetUnitGroundHeight(m_position[0], m_position[2]);
    float at[3] = {m_position[0], m_position[1], m_position[2]};
    if (x > 0.0f && z > 0.0f && x < kWorldEdge && z < kWorldEdge) {
        at[0] = x;
        at[1] = GetUnitGroundHeight(x, z) + above;
        at[2] = z;
        // Ring after ring, each point drawn from the shared table; a ring wider than the world's
        // diagonal holds no point inside it, and the search ends where the Wraith stands.
        bool found = IsSpaceFree(at) != 0;
        for (int32_t k = 1; !found && k <= kTeleportRingsMost; ++k) {
            const float radius = kTeleportRingStep * static_cast<float>(k);
            for (int32_t i = 0; i < kTeleportRingPoints && !found; ++i) {
                float point[3] = {0.0f, 0.0f, 0.0f};
                if (!RandomPointOnCircle(x, z, radius, &point[0], &point[2])) continue;
                point[1] = GetUnitGroundHeight(point[0], point[2]) + above;
                if (IsSpaceFree(point)) {
                    for (int c = 0; c < 3; ++c) at[c] = point[c];
                    found = true;
                }
            }
        }
        if (!found)
            for (int c = 0; c < 3; ++c) at[c] = m_position[c];
    }
    m_wraithFlags |= kWraithTeleporting;
    if (effect && side) {
        effect->BeginMove(side->NewObjectId(), at, this);
        side->AddObject(effect);
        return;
    }
    // Without an effect to carry it the Wraith arrives at once.
    if (effect) ObjectBank::Return(effect);
    ArriveByTeleport(at);
}

// On the owner's machine the drawn pose goes to the landing point; the snap command it sends moves the
// Wraith there on every machine and gives the controls back.
void Wraith::ArriveByTeleport(const float* point) {
    if (IsLocal()) PlaceDrawnPose(point);
}

void Wraith::GrabCitadel() {
    Citadel* citadel = nullptr;
    for (int32_t n = 0; n < CitadelCount() && !citadel; ++n) {
        Citadel* c = CitadelByNumber(n);
        float b[4];
        if (c && CallInSquare(c, b) && m_position[0] >= b[0] && m_position[2] >= b[1] &&
            m_position[0] <= b[2] && m_position[2] <= b[3])
            citadel = c;
    }
    // The capture runs on every machine alike; only the local player is told how it went.
    Player* side = SideOfId(m_id);
    const int16_t result = citadel && side ? citadel->Capture(side, 1) : -1;
    if (!IsLocal()) return;
    if (!citadel) {
        Post("WRAITH NOT IN CALL-IN SQUARE");
        return;
    }
    switch (result) {
    case kCaptureDone:
        SetMapFlags(kMapFlagShowGrab);
        Post("CITADEL GRAB SUCCESSFUL");
        Post("CITADEL TOWER IN TRANSIT");
        gSoundManager.Play(kSoundAccept, 0.0f, 1.0f, 0.0f, 0, 0);
        break;
    case kCaptureCannotPay: {
        const auto* payer = dynamic_cast<const CitadelPlayer*>(side);
        char text[80];
        std::snprintf(text, sizeof text, "GRAB FAILED: YOU NEED $%d  YOU HAVE $%d!",
                      side->GetStat(kKindCitadelTurret, kStatPrice, 0), payer ? payer->m_credits : 0);
        Post(text);
        break;
    }
    case kCaptureAlreadyOwned:
        Post("YOU OWN THIS CITADEL");
        break;
    case kCaptureOwnedByOther:
        Post("YOU FIRST MUST \aDESTROY\n ALL BUILDINGS ON CITADEL PLATFORM");
        break;
    default:
        break;
    }
}

void Wraith::Repair() {
    HumanPlayer* side = OwningSide();
    if (!side) return;
    Citadel* own = nullptr;
    for (Citadel* c : side->OwnedCitadels()) {
        float b[4];
        if (!own && CallInSquare(c, b) && m_position[0] >= b[0] && m_position[2] >= b[1] &&
            m_position[0] <= b[2] && m_position[2] <= b[3])
            own = c;
    }
    if (!own) {
        Post("wraith not in owned call-in square");
        return;
    }
    const int32_t most = GetMaxHitPoints();
    if (most <= 0) return;
    const float price =
        static_cast<float>(side->GetStat(kKindWraith, kStatPrice, 0)) / static_cast<float>(most) * 0.6f;
    if (m_hitPoints >= most) {
        if (IsLocal()) Post("wraith armor 100%");
        return;
    }
    int32_t repair = most - m_hitPoints;
    if (price > 0.0f)
        repair =
            std::min(repair, static_cast<int32_t>(std::round(static_cast<float>(side->m_credits) / price)));
    if (repair <= 0) return;
    m_hitPoints += repair;
    const int32_t cost = static_cast<int32_t>(std::round(price * static_cast<float>(repair)));
    side->Spend(cost);
    if (IsLocal()) {
        char text[64];
        std::snprintf(text, sizeof text, "wraith repaired for $%d", cost);
        Post(text);
    }
}

void Wraith::BeginDeparture() {
    m_departureTick = gCurrentTick;
    if (HumanPlayer* side = OwningSide()) side->m_overheadMapOpen = 0;
    if (!IsLocal()) return;
    CloseShownOverheadMap();
    SetGameMode(kModeDeparture);
    FollowFromBehind();
}

void Wraith::Departure() {
    if (gCurrentTick == m_departureTick + kDepartureBlast) TeleportBlast();
    if (gCurrentTick == m_departureTick + kDepartureEnd) RemoveFromPlay();
}

void Wraith::StopAll() {
    ReleaseContinuousShot(m_primaryMount);
    ReleaseContinuousShot(m_secondaryMount);
    m_axis2 = m_axis3 = 0;
    m_turretYaw = m_drawnTurretYaw = 0;
    m_latched &= 0x3f;
    m_held &= 0x3f;
}

void Wraith::PlaceDrawnPose(const float* position) {
    for (int a = 0; a < 3; ++a) m_drawnPosition[a] = position[a];
    UpdateModelMatrix();
    UpdateModelSpheres();
    m_wraithFlags |= kWraithSnapPending;
}

int32_t Wraith::IsNearGround() {
    const float cy = CosOf(m_yaw), sy = SinOf(m_yaw);
    float lowest = 1e30f;
    for (const auto& corner : m_hullCorners) {
        const float x = m_position[0] + corner[0] * cy + corner[2] * sy;
        const float z = m_position[2] - corner[0] * sy + corner[2] * cy;
        const float gap = m_position[1] + corner[1] - (GetUnitGroundHeight(x, z) + GetGroundDepth(x, z));
        lowest = std::min(lowest, gap);
    }
    return lowest < kNearGround ? 1 : 0;
}
