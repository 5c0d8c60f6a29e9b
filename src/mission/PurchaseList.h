#pragma once
#include <cstdint>

// The stored purchase list: 84 rows bought in order with whatever funds are left when a single
// mission starts without the customize screen, and by that screen's auto-buy button. A row raises a
// tech level of the local side's set-up record to its level, or buys lives or free units.

// Row targets besides the tech-level indexes 0-31.
enum PurchaseTarget : int32_t {
    kPurchaseLife = -90,
    kPurchaseSoldiers = -91,
    kPurchaseTanks = -92,
    kPurchaseAavs = -93,
    kPurchaseBombers = -94,
};
// A unit or life row's count that buys as many as there is room for.
constexpr int32_t kBuyAllThereIsRoomFor = -1;

struct PurchaseRow {
    int32_t m_target;
    int32_t m_level; // the tech level, or the count of lives or units
};

// The row, or null outside 0 to GetPurchaseItemCount() - 1.
const PurchaseRow* GetPurchaseRow(int32_t row);

// Row operations on the local side's set-up record. A row outside the list, or a local side
// without a record, owns nothing, costs 0 and cannot be bought.
int32_t IsPurchaseOwned(int32_t row);
// The price at the row's level from the side's stat table; 0 for a row with no table.
int32_t PurchasePrice(int32_t row);
int32_t CanAffordPurchase(int32_t row, int32_t funds);
// Subtracts the price and sets the target to the row's level; 0 when the row cannot be bought.
int32_t BuyPurchase(int32_t row, int32_t& funds);

// Spends the funds on the list, with caps and unit prices by the shell's current state.
void BuyStoredUnits(int32_t& funds);
void BuyStoredUnits(int32_t& funds, int32_t shellState);
// A life's or free unit's price and the most a record may hold, by the shell's state: the single
// player's screens (9, 11), the network set-ups (15, 22) and the technology screens differ.
int32_t UnitPurchasePrice(int32_t target, int32_t shellState);
int32_t UnitPurchaseCap(int32_t target, int32_t shellState);
