#pragma once
#include <cstdint>

class CitadelPlayer;
class SaveStream;
struct Citadel;
struct Upgrade;

// What a side asks of the citadels: their number and places, their hard points and towers, their own
// saved records, and the buildings installed in and sold from them.
class CitadelPort {
public:
    virtual ~CitadelPort() = default;
    virtual int32_t SumUpgrades(Citadel* citadel);
    virtual void UpdateCitadel(Citadel* citadel);
    // The number of citadels of the mission, and the citadel of a number (null for none), from the
    // table the level's grid file hands over (SetMissionCitadels, objects/Citadel.h).
    virtual int32_t CitadelCount();
    virtual Citadel* CitadelByNumber(int32_t number);
    // The centre of a citadel's rectangle on the terrain, and the tick it was captured.
    virtual void CitadelCentre(Citadel* citadel, float* point);
    virtual int32_t CaptureTick(Citadel* citadel);
    // A citadel's own record. Loading gives the citadel to the side and reinstalls its items; 0 when
    // the record cannot be used.
    virtual void SaveCitadel(Citadel* citadel, SaveStream& stream);
    virtual int32_t LoadCitadel(Citadel* citadel, SaveStream& stream, CitadelPlayer& side);
    // Once every side is read: the citadel's arriving buildings find their carriers again.
    virtual void RelinkCitadel(Citadel* citadel);
    // Installs an upgrade of a type in a slot (-1 the first free one): 0 installed, 1 no free slot,
    // 2 not affordable, 3 no tower in slot 0, 4 prerequisite missing, -1 no such type.
    virtual int32_t InstallUpgrade(Citadel* citadel, int32_t type, int32_t slot);
    virtual void SellUpgrade(Citadel* citadel, int32_t slot);
    // A citadel's hard points: how many, and where one stands (x and z).
    virtual int32_t HardPointCount(Citadel* citadel);
    virtual void HardPointPosition(Citadel* citadel, int32_t index, float* xz);
    // The square in which a Wraith can call on the citadel (low x, low z, high x, high z); 0 for none.
    virtual int32_t CallInSquare(Citadel* citadel, float* bounds);
    // A tower's hard-point item is active and its turret has powered up.
    virtual int32_t IsTowerOnline(Upgrade* item);
};

// The port in use; null puts the defaults back.
CitadelPort& Citadels();
void SetCitadelPort(CitadelPort* port);
