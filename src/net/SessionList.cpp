#include "net/SessionList.h"

#include <algorithm>

#include "net/SessionLayer.h"

SessionList* gSessionList = nullptr;

void SessionList::Clear() {
    m_instances.clear();
    m_rows.clear();
}

void SessionList::Add(const plat::Guid& instance, const std::string& name) {
    if (m_capacity == 0) m_capacity = kFirstCapacity;
    if (m_instances.size() == m_capacity) m_capacity *= 2;
    m_instances.reserve(m_capacity);
    m_instances.push_back(instance);
    // A peer's name is cut to the row and ends at its first zero byte.
    std::string cut = name.substr(0, std::min(name.find('\0'), kRowNameLength));
    Row row{std::move(cut), m_instances.size() - 1};
    auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                               [](const Row& a, const Row& b) { return a.name < b.name; });
    m_rows.insert(at, std::move(row));
}

int32_t SessionList::RowOf(const plat::Guid& instance) const {
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_instances[m_rows[row].instance] == instance) return static_cast<int32_t>(row);
    return -1;
}

void CreateSessionList() {
    DestroySessionList();
    gSessionList = new SessionList;
}

void DestroySessionList() {
    delete gSessionList;
    gSessionList = nullptr;
}

// Stand-in: built with the multiplayer screens, which make the rows' controls.
static void ShowSessionRows(ListBox*) {}

void RefreshSessionList(ListBox* list) {
    if (!gSessionList) return;
    gSessionList->Clear();
    if (gDirectPlay)
        for (const plat::SessionInfo& session : gDirectPlay->Enumerate(kApplicationGuid))
            gSessionList->Add(session.instance, session.name);
    if (gSessionChosen && gSessionList->RowOf(gSelectedSession) < 0) gSessionChosen = false;
    ShowSessionRows(list);
}

void ChooseSessionRow(int32_t row) {
    if (!gSessionList || row < 0 || static_cast<size_t>(row) >= gSessionList->Rows().size()) return;
    gSelectedSession = gSessionList->InstanceOfRow(static_cast<size_t>(row));
    gSessionChosen = true;
}

std::vector<ProviderRow> ServiceProviderRows() {
    std::vector<ProviderRow> rows(1);
    if (plat::Sessions())
        for (const plat::ProviderInfo& provider : plat::Sessions()->Providers())
            rows.push_back(ProviderRow{provider.name, true, provider.id});
    rows.emplace_back();
    return rows;
}

// Stand-in: built with the multiplayer screens, which make the rows' controls.
void FillServiceProviderList(ListBox*) {}

void ChooseProviderRow(const ProviderRow& row) {
    gProviderChosen = row.hasProvider;
    gSelectedProvider = row.provider;
}
