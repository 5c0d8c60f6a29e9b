/*
 * Fills the two list controls of the connection screens, one with sessions and one with providers,
 * and stores the player's pick in the globals the session layer reads. Each row button carries its
 * row number; a click hands that number back, and it is resolved against the stored rows, so the
 * control and those rows must be refilled together. RefreshSessionList enumerates the sessions,
 * sorts them by name and shows them. The chosen session is kept as an instance id, not a row,
 * because rows move when the list is refreshed.
 */
#include "net/SessionList.h"

#include <algorithm>

#include "frame/BitmapButton.h"
#include "frame/ListBox.h"
#include "frame/TextLabel.h"
#include "net/SessionLayer.h"

SessionList* gSessionList = nullptr;

namespace {

constexpr int32_t kRowFont = 2;
constexpr int32_t kRowWidth = 420;
constexpr int32_t kRowHeight = 14;
struct RowColour {
    int32_t red, green, blue;
};
constexpr RowColour kRowText{148, 156, 82};
constexpr RowColour kRowChosen{0, 255, 0};

// The providers shown last, so that a click can name the one it chose.
std::vector<ProviderRow> gProviderRows;

Picture* RowText(const std::string& text, RowColour colour) {
    // A name from another machine is shown as text, never read as a format.
    return new TextLabel(text.c_str(), colour.red, colour.green, colour.blue, kRowFont, kRowWidth, kRowHeight,
                         0, 0, 0);
}

// The row's pictures are its own: they go when the list drops the row.
BitmapButton* RowButton(const std::string& text, ButtonCallback click, int32_t row) {
    auto* button = new BitmapButton(kNoId, RowText(text, kRowText), RowText(text, kRowChosen),
                                    RowText(text, kRowChosen), nullptr, click, row, nullptr, 0, nullptr);
    button->m_sharedPictures = 0;
    return button;
}

int32_t OnSessionRow(BitmapButton*, int32_t, int32_t row) {
    ChooseSessionRow(row);
    return 1;
}

int32_t OnProviderRow(BitmapButton*, int32_t, int32_t row) {
    if (row >= 0 && static_cast<size_t>(row) < gProviderRows.size()) ChooseProviderRow(gProviderRows[row]);
    return 1;
}

} // namespace

void SessionList::Clear() {
    m_instances.clear();
    m_rows.clear();
}

// The capacity is counted apart from the vector's own, so that it grows 20, 40, 80: the 21st
// session doubles it before the insert. Clear leaves it as it is.
void SessionList::Add(const plat::Guid& instance, const std::string& name) {
    if (m_capacity == 0) m_capacity = kFirstCapacity;
    if (m_instances.size() == m_capacity) m_capacity *= 2;
    m_instances.reserve(m_capacity);
    m_instances.push_back(instance);
    // A peer's name is cut to the row and ends at its first zero byte.
    std::string cut = name.substr(0, std::min(name.find('\0'), kRowNameLength));
    // The instance was pushed just above, so its index is the size less one.
    Row row{std::move(cut), m_instances.size() - 1};
    // Equal names keep the order they were found in, as upper_bound inserts after them.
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

static void ShowSessionRows(ListBox* list) {
    if (!list || !gSessionList) return;
    list->Clear();
    Control* chosen = nullptr;
    for (size_t row = 0; row < gSessionList->Rows().size(); ++row) {
        BitmapButton* button =
            RowButton(gSessionList->Rows()[row].name, OnSessionRow, static_cast<int32_t>(row));
        list->AddItem(button);
        // Found by id, since the same session can have another row after a refresh.
        if (gSessionChosen && gSessionList->InstanceOfRow(row) == gSelectedSession) chosen = button;
    }
    if (chosen) list->Select(chosen);
}

void RefreshSessionList(ListBox* list) {
    if (!gSessionList) return;
    gSessionList->Clear();
    if (gDirectPlay)
        for (const plat::SessionInfo& session : gDirectPlay->Enumerate(kApplicationGuid))
            gSessionList->Add(session.instance, session.name);
    // A session that is gone must not stay chosen, or the join would go to its old id. This comes
    // before the rows are shown because they mark the choice.
    if (gSessionChosen && gSessionList->RowOf(gSelectedSession) < 0) gSessionChosen = false;
    ShowSessionRows(list);
}

void ChooseSessionRow(int32_t row) {
    if (!gSessionList || row < 0 || static_cast<size_t>(row) >= gSessionList->Rows().size()) return;
    gSelectedSession = gSessionList->InstanceOfRow(static_cast<size_t>(row));
    gSessionChosen = true;
}

std::vector<ProviderRow> ServiceProviderRows() {
    // Starts with the blank first row; one provider gives blank, provider, blank, and without a
    // session service there are two blanks.
    std::vector<ProviderRow> rows(1);
    if (plat::Sessions())
        for (const plat::ProviderInfo& provider : plat::Sessions()->Providers())
            rows.push_back(ProviderRow{provider.name, true, provider.id});
    rows.emplace_back();
    return rows;
}

void FillServiceProviderList(ListBox* list) {
    // Stored first, as OnProviderRow looks the clicked number up here.
    gProviderRows = ServiceProviderRows();
    if (!list) return;
    list->Clear();
    for (size_t row = 0; row < gProviderRows.size(); ++row)
        list->AddItem(RowButton(gProviderRows[row].name.empty() ? " " : gProviderRows[row].name,
                                OnProviderRow, static_cast<int32_t>(row)));
}

void ChooseProviderRow(const ProviderRow& row) {
    gProviderChosen = row.hasProvider;
    gSelectedProvider = row.provider;
}
