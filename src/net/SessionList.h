#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/SessionService.h"

class ListBox;

// The sessions the available-games screen shows: the instance ids in the order they were found, in
// an array that starts with room for 20 and doubles when full, and the rows kept sorted by name.
class SessionList {
public:
    static constexpr size_t kFirstCapacity = 20;
    static constexpr size_t kRowNameLength = 128;

    struct Row {
        std::string name;
        size_t instance; // index into the instance array
    };

    void Clear();
    void Add(const plat::Guid& instance, const std::string& name);
    size_t Capacity() const { return m_capacity; }
    const std::vector<Row>& Rows() const { return m_rows; }
    const plat::Guid& InstanceOfRow(size_t row) const { return m_instances[m_rows[row].instance]; }
    // The row of that session, -1 when it is not listed.
    int32_t RowOf(const plat::Guid& instance) const;

private:
    std::vector<plat::Guid> m_instances;
    size_t m_capacity = 0;
    std::vector<Row> m_rows;
};

// Made when the available-games screen is entered, freed when it is left.
extern SessionList* gSessionList;
void CreateSessionList();
void DestroySessionList();
// Asks for the sessions again and lists them; the session chosen before stays chosen when it is
// still there. The list control, when given, shows the rows.
void RefreshSessionList(ListBox* list);
// The row the player picks on the screen.
void ChooseSessionRow(int32_t row);

// The providers the connection screen offers, between a blank first and last row.
struct ProviderRow {
    std::string name;
    bool hasProvider = false;
    plat::Guid provider;
};
std::vector<ProviderRow> ServiceProviderRows();
void FillServiceProviderList(ListBox* list);
// The row the player picks: its provider becomes the chosen one (none for a blank row).
void ChooseProviderRow(const ProviderRow& row);
