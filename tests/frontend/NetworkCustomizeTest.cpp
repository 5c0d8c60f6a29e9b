// The customize panel over the network set-up screen, on the whole program over the sample data: the
// session goes on while the panel stands, and the set-up screen's own controls take nothing meant for
// the panel. Also what the host's set-up screen tells its player: the levels for network play, each
// chosen level's description, and why a launch was refused; and the lines the players type, as every
// set-up screen shows them. The other machines of the session are plain sessions of the headless
// network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BackFrame.h"
#include "FrontEndFixture.h"
#include "GoldenPicture.h"
#include "GraphicsListShown.h"
#include "audio/SoundList.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EditField.h"
#include "frame/ListBox.h"
#include "frame/Palettes.h"
#include "frame/TechButton.h"
#include "frame/TextLabel.h"
#include "frame/TextListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/MenuActions.h"
#include "frontend/MultiplayerScreens.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SetupLink.h"
#include "net/SetupMessages.h"
#include "platform/display2d/Surface8.h"
#include "platform/net/headless/LoopbackHub.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

namespace {

struct Arrived {
    uint32_t at; // ms into the run
    plat::PlayerId from;
    std::vector<uint8_t> bytes;
};

// Another machine of the session, with one player, keeping what reaches it.
struct Peer {
    std::unique_ptr<plat::SessionService> session;
    plat::PlayerId player = 0;
    std::vector<Arrived> heard;
    uint32_t start = plat::NowMs();

    bool Join(const char* name) {
        session = plat::HeadlessNetwork()->MakeSession();
        std::vector<plat::SessionInfo> found = session->Enumerate(kApplicationGuid);
        if (found.size() != 1 || !session->Join(found[0].instance, kApplicationGuid)) return false;
        const uint8_t options[plat::kPlayerDataSize] = {0xB0, 0x36, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        player = session->CreatePlayer(name, options);
        return player != 0;
    }
    void Take() {
        uint8_t buffer[plat::kMaxMessageSize];
        for (plat::ReceiveResult r;
             session && (r = session->Receive(buffer, sizeof buffer)).status == plat::ReceiveStatus::Ok;)
            heard.push_back({plat::NowMs() - start, r.from, std::vector<uint8_t>(buffer, buffer + r.size)});
    }
    // The game's messages of a type (the session's own come from player 0).
    std::vector<Arrived> OfType(uint8_t type) const {
        std::vector<Arrived> out;
        for (const Arrived& m : heard)
            if (m.from != plat::kSystemPlayer && !m.bytes.empty() && m.bytes[0] == type) out.push_back(m);
        return out;
    }
    std::vector<plat::SystemMessage> SystemMessages() const {
        std::vector<plat::SystemMessage> out;
        for (const Arrived& m : heard) {
            plat::SystemMessage s;
            if (m.from == plat::kSystemPlayer &&
                plat::DecodeSystemMessage(m.bytes.data(), m.bytes.size(), &s))
                out.push_back(s);
        }
        return out;
    }
    void Send(plat::PlayerId to, const std::vector<uint8_t>& bytes) {
        EXPECT_TRUE(session->Send(player, to, bytes.data(), bytes.size()));
    }
};

// The host's messages, as a host would build them.
std::vector<uint8_t> Record(uint8_t type, int32_t side, plat::PlayerId id, const char* name, bool ready) {
    std::vector<uint8_t> m(kSetupRecordBytes, 0);
    m[0] = type;
    std::snprintf(reinterpret_cast<char*>(&m[1]), 35, "%s", name);
    for (int32_t i = 0; i < 4; ++i) m[36 + i] = static_cast<uint8_t>(id >> (8 * i));
    m[40] = static_cast<uint8_t>(side);
    m[48] = 5;
    m[50] = ready ? 1 : 0;
    return m;
}

std::vector<uint8_t> Text(uint8_t type, size_t size, size_t at, const char* text) {
    std::vector<uint8_t> m(size, 0);
    m[0] = type;
    std::memcpy(&m[at], text, std::strlen(text));
    return m;
}

std::vector<uint8_t> SettingsMessage(int32_t funds) {
    std::vector<uint8_t> m(kSettingsBytes, 0);
    m[0] = kSetupSettings;
    for (int32_t i = 0; i < 10; ++i) m[4 + 4 * i] = 0xBB, m[5 + 4 * i] = m[6 + 4 * i] = m[7 + 4 * i] = 0xFF;
    m[44] = static_cast<uint8_t>(funds);
    return m;
}

HumanPlayer& Human(int32_t side) {
    return *static_cast<HumanPlayer*>(gPlayerTable[side]);
}

bool Holds(const std::vector<Arrived>& lines, const char* text) {
    for (const Arrived& m : lines)
        if (std::strstr(reinterpret_cast<const char*>(&m.bytes[2]), text)) return true;
    return false;
}

// Keys typed into whatever takes them, then Enter.
void Type(plat::HeadlessHarness* h, uint32_t at, const char* text) {
    for (const char* c = text; *c; ++c, at += 100) h->KeyAt(at, *c, false, static_cast<uint32_t>(*c));
    h->KeyAt(at, plat::VK_RETURN, false, '\r');
}

// A slot's message line on the set-up screen as the player sees it: the screen's pixels over the
// line's box are those of the text drawn by a line of its own (with or without the caret after it).
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kLineX = 265, kFirstLineY = 263, kLineStep = 29, kLineWidth = 277, kLineHeight = 15;
constexpr int32_t kLineFont = 2;

::testing::AssertionResult RowShows(const plat::Surface8* screen, int32_t slot, const std::string& text) {
    if (!screen) return ::testing::AssertionFailure() << "no screen";
    const int32_t top = kFirstLineY + kLineStep * slot;
    const ScreenBox whole{0, 0, kScreenWidth, kScreenHeight};
    for (const std::string& shown : {text, text + "_"}) {
        EditField own(-1, kLineX, top, kLineWidth, kLineHeight, kLineFont, shown.c_str());
        plat::Surface8 drawn(kScreenWidth, kScreenHeight);
        own.Draw(&drawn, 0, 0, &whole);
        bool same = true, written = false;
        for (int32_t y = top; y < top + kLineHeight; ++y)
            for (int32_t x = kLineX; x < kLineX + kLineWidth; ++x) {
                same = same && screen->At(x, y) == drawn.At(x, y);
                written = written || drawn.At(x, y) != drawn.At(kLineX, top);
            }
        if (!written) return ::testing::AssertionFailure() << "\"" << shown << "\" draws nothing";
        if (same) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "row " << slot << " does not show \"" << text << "\"";
}

struct NetworkCustomize : FrontEnd {
    // The host's level list drops open as its set-up screen first shows; a click off the list closes
    // it (the tests that choose the level by program close it first).
    void CloseLevelList(uint32_t ms) { ClickAt(ms, 600, 40); }
    void TearDown() override {
        plat::SetLobbyConnection(nullptr);
        FrontEnd::TearDown();
    }
};

// The panel is opened at 1 s and has slid in well before 4 s.
constexpr uint32_t kPanelOpenAt = 1000, kPanelInAt = 4000;

} // namespace

TEST_F(NetworkCustomize, TheHostWithThePanelOpenAdmitsAJoinerAndRepeatsLevelAndSettings) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::LobbyConnection create;
    create.sessionName = "Panel";
    plat::SetLobbyConnection(&create);
    Peer joiner;
    int32_t stateWithPanel = -1, stateAfter = -1;
    std::string lineWithPanel, side1;
    CloseLevelList(300);
    h->At(500, [] { ChooseSetupLevel("sahara.lfl"); });
    h->At(kPanelOpenAt, [] { SendShellState(kShellNetworkCustomize); });
    // Typed under the panel: the set-up's message line takes none of it.
    Type(h, kPanelInAt, "HI");
    h->At(5000, [&] { EXPECT_TRUE(joiner.Join("Joiner")); });
    for (uint32_t t = 5000; t <= 15000; t += 100) h->At(t, [&] { joiner.Take(); });
    h->At(10000, [&] {
        stateWithPanel = GetShellState();
        lineWithPanel = gMessageLines[0];
        if (Human(1).m_present) side1 = Human(1).m_name;
        SendShellState(kShellNetworkSetUp);
    });
    // Back on the set-up screen its line has the keyboard again.
    Type(h, 13000, "BYE");
    h->At(15000, [&] { stateAfter = GetShellState(); });
    RunFor({}, 15100);

    EXPECT_EQ(stateWithPanel, kShellNetworkCustomize);
    EXPECT_EQ(stateAfter, kShellNetworkSetUp);
    ASSERT_NE(joiner.player, 0u);
    // Admitted to side 1 while the panel stood.
    EXPECT_EQ(side1, "Joiner");
    bool admitted = false;
    for (const Arrived& m : joiner.OfType(kSetupAdmitted))
        admitted = admitted || (m.at < 10000 && m.bytes[40] == 1 && m.bytes[36] == joiner.player);
    EXPECT_TRUE(admitted);
    // The level once a second, and the settings.
    int32_t levels = 0;
    for (const Arrived& m : joiner.OfType(kSetupLevel))
        if (m.at < 10000 && std::strcmp(reinterpret_cast<const char*>(&m.bytes[1]), "sahara.lfl") == 0)
            ++levels;
    EXPECT_GE(levels, 3);
    EXPECT_FALSE(joiner.OfType(kSetupSettings).empty());
    EXPECT_FALSE(joiner.OfType(kSetupMasks).empty());
    // Nothing typed under the panel reached the line; what was typed after it did.
    EXPECT_EQ(lineWithPanel.find("HI"), std::string::npos);
    EXPECT_FALSE(Holds(joiner.OfType(kSetupMessageLine), "HI"));
    EXPECT_TRUE(Holds(joiner.OfType(kSetupMessageLine), "BYE"));
}

TEST_F(NetworkCustomize, AClientWithThePanelOpenSeesTheOthersRecordsAndLeavesTheSessionWhenKicked) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    Peer host, third;
    host.session = plat::HeadlessNetwork()->MakeSession();
    ASSERT_TRUE(host.session->Create("Panel", plat::kSessionMaxPlayers, true, kApplicationGuid));
    host.player = host.session->CreatePlayer("Boss", nullptr);
    plat::LobbyConnection join;
    join.create = false;
    join.address = "10.0.0.1"; // the hub's first machine
    plat::SetLobbyConnection(&join);

    // The host admits the program's player to side 1 as soon as it hears of it.
    plat::PlayerId client = 0;
    plat::VirtualClock& clock = h->m_clock;
    auto before = clock.m_onAdvance;
    clock.m_onAdvance = [&, before](uint32_t now) {
        if (before) before(now);
        if (client) return;
        host.Take();
        for (const plat::SystemMessage& s : host.SystemMessages())
            if (s.type == plat::kSystemCreatePlayer) client = s.player;
        if (!client) return;
        host.Send(client, Record(kSetupAdmitted, 0, host.player, "BOSS", false));
        host.Send(client, Record(kSetupAdmitted, 1, client, "CLIENT", false));
        host.Send(client, {kSetupMasks, 0x03 | 0xF0});
        host.Send(client, Text(kSetupLevel, kLevelMessageBytes, 1, "sahara.lfl"));
        host.Send(client, SettingsMessage(100));
    };
    h->At(0, [&, before] { clock.m_onAdvance = before; });
    h->At(kPanelOpenAt, [] { SendShellState(kShellNetworkCustomize); });
    // A third player comes and the host passes on its record, ready, and its message line.
    h->At(kPanelInAt, [&] {
        ASSERT_TRUE(third.Join("Third"));
        host.Send(client, Record(kSetupAdmitted, 2, third.player, "THIRD", false));
        host.Send(client, {kSetupMasks, 0x07 | 0xF0});
        host.Send(client, Record(kSetupRecord, 2, third.player, "THIRD", true));
        std::vector<uint8_t> line = Text(kSetupMessageLine, kMessageLineMessageBytes, 2, "HELLO THERE");
        line[1] = 2; // the side
        host.Send(client, line);
    });
    int32_t stateWithPanel = -1, stateAfter = -1, phaseAfter = -1;
    bool thirdSeen = false, thirdReady = false;
    std::string thirdLine;
    h->At(6000, [&] {
        stateWithPanel = GetShellState();
        thirdSeen = Human(2).m_present && std::strcmp(Human(2).m_name, "THIRD") == 0;
        thirdReady = Human(2).m_setupFlag != 0;
        thirdLine = gMessageLines[2];
        // The host shows side 1 no more: the client was kicked.
        host.Send(client, {kSetupMasks, 0x05 | 0xF0});
    });
    h->At(9000, [&] {
        stateAfter = GetShellState();
        phaseAfter = gGamePhase;
        host.Take();
    });
    RunFor({}, 9100);

    ASSERT_NE(client, 0u);
    EXPECT_EQ(stateWithPanel, kShellNetworkCustomize);
    EXPECT_TRUE(thirdSeen);
    EXPECT_TRUE(thirdReady);
    EXPECT_EQ(thirdLine, "HELLO THERE");
    // Kicked from under the panel: on to the available games, the session left.
    EXPECT_EQ(stateAfter, kShellAvailableGames);
    EXPECT_EQ(phaseAfter, kPhaseNotConnected);
    bool left = false;
    for (const plat::SystemMessage& s : host.SystemMessages())
        left = left || (s.type == plat::kSystemDestroyPlayer && s.player == client);
    EXPECT_TRUE(left);
}

// Where the host's level drop-down is: the face that shows the chosen level, the handle that drops the
// list, and the rows of the open list under the face.
constexpr int32_t kFaceX = 98, kFaceY = 129, kFaceWidth = 108, kFaceHeight = 18;
constexpr int32_t kHandleX = 215, kHandleY = 136;
constexpr int32_t kRowX = 138, kFirstRowY = 162, kRowHeight = 18;

// The face shows a level's name as its list item shows it under the pointer: every pixel the item draws
// (it leaves its see-through ones to what lies under it) is on the screen.
::testing::AssertionResult FaceShows(const plat::Surface8* screen, const char* level) {
    if (!screen) return ::testing::AssertionFailure() << "no screen";
    CaptionButton item(-1, 3, level, 3, kFaceWidth, kFaceHeight, 1, 1, nullptr, 0, nullptr, 0, nullptr);
    item.MoveTo(kFaceX, kFaceY, 0);
    item.m_state = kStateRollover;
    const ScreenBox whole{0, 0, kScreenWidth, kScreenHeight};
    const plat::Rect all{0, 0, kScreenWidth, kScreenHeight};
    plat::Surface8 onBlack(kScreenWidth, kScreenHeight), onWhite(kScreenWidth, kScreenHeight);
    onWhite.Fill(&all, 255);
    item.Draw(&onBlack, 0, 0, &whole);
    item.Draw(&onWhite, 0, 0, &whole);
    int32_t drawn = 0, differing = 0;
    for (int32_t y = kFaceY; y < kFaceY + kFaceHeight; ++y)
        for (int32_t x = kFaceX; x < kFaceX + kFaceWidth; ++x) {
            if (onBlack.At(x, y) != onWhite.At(x, y)) continue;
            ++drawn;
            differing += screen->At(x, y) != onBlack.At(x, y);
        }
    if (drawn == 0) return ::testing::AssertionFailure() << "\"" << level << "\" draws nothing";
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " of " << drawn << " pixels of \"" << level << "\" are not on the face";
}

// The host's set-up screen drops its level list open as it first shows, with the levels for network
// play (the sample's one-player levels are none). A click on a level chooses it: the list closes, the
// level shows on the face and its own description beside it. The handle drops the list again; a click
// off the list closes it, the choice kept. The level a quick start left is no choice of the session.
TEST_F(NetworkCustomize, TheHostsLevelDropDownChoosesEachLevelWithItsOwnDescription) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    // In this copy of the sample the four-player level's map text says something else, and a second
    // level for network play on its ground has a map text of its own.
    {
        std::ifstream in(root / "grids" / "twinholds.lfl");
        std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t text = level.find("MAP_TEXT: twinholds.txt");
        ASSERT_NE(text, std::string::npos);
        level.replace(text, std::strlen("MAP_TEXT: twinholds.txt"), "MAP_TEXT: crossing.txt");
        std::ofstream(root / "grids" / "crossing.lfl") << level;
        std::ofstream(root / "grids" / "twinholds.txt")
            << "CAMPAIGN_RANKING\n1\nOBJECTIVE_BEGIN\nHold both citadels.\nOBJECTIVE_END\n";
        std::ofstream(root / "grids" / "crossing.txt")
            << "CAMPAIGN_RANKING\n1\nOBJECTIVE_BEGIN\nTake the crossing first.\nOBJECTIVE_END\n";
    }
    std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", "crossing.lfl"); // a quick start's
    plat::LobbyConnection create;
    create.sessionName = "Levels";
    plat::SetLobbyConnection(&create);
    std::vector<std::string> levels;
    struct Seen {
        std::string description, level;
        ::testing::AssertionResult face = ::testing::AssertionFailure();
    };
    std::vector<Seen> seen;
    const char* const names[2] = {"CROSSING", "TWINHOLDS"};
    h->At(500, [&] {
        ListBox list(522, 0, nullptr, nullptr);
        FillLevelList(&list, 0, kShellNetworkSetUp);
        for (Control* c = list.m_first; c; c = c->m_nextItem)
            levels.push_back(GetButtonText(static_cast<BitmapButton*>(c)));
    });
    // CROSSING from the list as it dropped; TWINHOLDS after the handle; a click off the list; CROSSING.
    struct Step {
        bool handle;
        int32_t row; // -1: a click off the list
        int32_t shown;
    } steps[] = {{false, 0, 0}, {true, 1, 1}, {true, -1, 1}, {true, 0, 0}};
    uint32_t at = 1000;
    for (const Step& step : steps) {
        if (step.handle) ClickAt(at, kHandleX, kHandleY);
        if (step.row >= 0)
            ClickAt(at + 300, kRowX, kFirstRowY + kRowHeight * step.row);
        else
            CloseLevelList(at + 300);
        h->At(at + 800, [&, step] {
            const TextLabel* information = Shared().information;
            gFullRedraw = 1;
            gAppWindow->Redraw();
            seen.push_back({information && information->Text() ? information->Text() : "",
                            SetupLink().LevelName(), FaceShows(GetBackSurface(), names[step.shown])});
        });
        at += 1000;
    }
    RunFor({}, at);

    EXPECT_EQ(levels, (std::vector<std::string>{"CROSSING", "TWINHOLDS"}));
    ASSERT_EQ(seen.size(), 4u);
    const char* const descriptions[2] = {"Take the crossing first.", "Hold both citadels."};
    // The chosen level is named by its caption; the file is found whatever its letters' case.
    const char* const files[2] = {"CROSSING.lfl", "TWINHOLDS.lfl"};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const int32_t shown = steps[i].shown;
        EXPECT_NE(seen[i].description.find(descriptions[shown]), std::string::npos) << seen[i].description;
        EXPECT_EQ(seen[i].description.find(descriptions[1 - shown]), std::string::npos)
            << seen[i].description;
        EXPECT_EQ(seen[i].level, files[shown]);
        EXPECT_TRUE(seen[i].face);
    }
}

// A level file whose name is too long for the level message would reach no other machine whole (each
// would leave the session for a level it cannot find): the host's click on it chooses nothing, and the
// next level of the list is chosen as ever.
TEST_F(NetworkCustomize, TheHostsLevelListChoosesNoLevelTheOthersCouldNotBeSent) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const std::string longName(kLevelNameField, 'A'); // with ".lfl", past the message's 64 bytes
    std::filesystem::copy_file(root / "grids" / "twinholds.lfl", root / "grids" / (longName + ".lfl"));
    plat::LobbyConnection create;
    create.sessionName = "Names";
    plat::SetLobbyConnection(&create);
    std::string afterLong, afterNext;
    ClickAt(500, kRowX, kFirstRowY); // the long name sorts first
    h->At(1000, [&] { afterLong = SetupLink().LevelName(); });
    ClickAt(1500, kHandleX, kHandleY);
    ClickAt(2000, kRowX, kFirstRowY + kRowHeight);
    h->At(2500, [&] { afterNext = SetupLink().LevelName(); });
    RunFor({}, 2600);

    EXPECT_EQ(afterLong, "");
    EXPECT_EQ(afterNext, "TWINHOLDS.lfl");
}

// The sample's level for network play tells its mission and gives every player funds to buy with: the
// host's choice shows its objectives and funds, and a unit bought on the customize panel is paid.
TEST_F(NetworkCustomize, TheNetworkLevelTellsItsMissionAndGivesFundsToBuyWith) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::LobbyConnection create;
    create.sessionName = "Funds";
    plat::SetLobbyConnection(&create);
    std::string level, description, fundsShown;
    int32_t funds = -1, fundsAfterBuy = -1, bought = -1;
    ClickAt(500, kRowX, kFirstRowY); // TWINHOLDS, the list's one level
    h->At(kPanelOpenAt, [&] {
        level = SetupLink().LevelName();
        description = Shared().information ? Shared().information->Text() : "";
        fundsShown = Shared().startingFunds ? Shared().startingFunds->Text() : "";
        funds = gFunds;
        SendShellState(kShellNetworkCustomize);
    });
    h->At(kPanelInAt, [] { ShowBuysTab(nullptr, kEventButtonUp, 0); });
    h->At(kPanelInAt + 300, [&] {
        Control* soldiers = Shared().itemList ? Shared().itemList->GetItem(1) : nullptr;
        if (auto* item = dynamic_cast<TechButton*>(soldiers)) bought = item->Step(1) ? *item->m_value : -1;
        fundsAfterBuy = gFunds;
    });
    RunFor({}, kPanelInAt + 400);

    EXPECT_EQ(level, "TWINHOLDS.lfl");
    EXPECT_NE(description.find("Four Wraiths"), std::string::npos) << description;
    EXPECT_GT(funds, 0);
    EXPECT_EQ(fundsShown, std::to_string(funds));
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(fundsAfterBuy, funds - 6); // a soldier's network price
}

// The host's set-up screen as its player sees it: the levels dropped open as it first shows, a joiner
// arriving meanwhile, and the punt box opened on a player's row once a level is chosen. At each step the
// screen shows what a repaint of the whole screen shows: the open list over the rows that change under
// it, nothing of the box once a click off it or its PUNT has closed it. Its CLOSE closes the slot.
TEST_F(NetworkCustomize, TheHostsSetUpScreenShowsEachStepWhole) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::LobbyConnection create;
    create.sessionName = "Pictures";
    plat::SetLobbyConnection(&create);
    Peer joiner;
    std::vector<plat::PaletteEntry> colours;
    struct Frames {
        std::vector<uint8_t> shown, whole;
    };
    Frames dropped, chosen, punt, puntGone, kicked;
    const auto take = [&](Frames* frames) {
        return [frames] {
            frames->shown = ShownFrame();
            gFullRedraw = 1;
            gAppWindow->Redraw();
            frames->whole = ShownFrame();
        };
    };
    h->At(500, [&] { ASSERT_TRUE(joiner.Join("Joiner")); });
    for (uint32_t t = 500; t <= 7000; t += 100) h->At(t, [&] { joiner.Take(); });
    h->At(1000, [&] {
        take (&dropped)();
        if (gDisplayPalette) colours.assign(gDisplayPalette->Entries(), gDisplayPalette->Entries() + 256);
    });
    ClickAt(1500, kRowX, kFirstRowY);
    h->At(2000, take(&chosen));
    constexpr int32_t kPuntX = 190, kFirstPuntY = 263 + 6, kRowStep = 29;
    ClickAt(2500, kPuntX, kFirstPuntY + 2 * kRowStep); // the third row's: an empty slot
    h->At(3000, take(&punt));
    ClickAt(3500, 600, 40); // off the punt box
    h->At(4000, take(&puntGone));
    constexpr int32_t kBoxButtonX = 270, kPuntY = 206, kCloseY = 227; // the box's first and second buttons
    ClickAt(4500, kPuntX, kFirstPuntY + kRowStep);                    // the joiner's row
    ClickAt(5000, kBoxButtonX, kPuntY);
    h->At(5500, take(&kicked));
    ClickAt(6000, kPuntX, kFirstPuntY + kRowStep);
    ClickAt(6500, kBoxButtonX, kCloseY);
    int32_t present = -1, slotOpen = -1;
    h->At(7000, [&] {
        present = Human(1).m_present;
        slotOpen = Human(1).m_seatOpen;
    });
    RunFor({}, 7100);

    const struct {
        const char* step;
        const Frames& frames;
    } steps[] = {{"the list dropped, a joiner come", dropped},
                 {"a level chosen", chosen},
                 {"the punt box opened", punt},
                 {"a click off the punt box", puntGone},
                 {"PUNT", kicked}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_EQ(s.frames.shown.size(), size_t{kScreenWidth} * kScreenHeight);
        int32_t differing = 0;
        for (size_t i = 0; i < s.frames.shown.size(); ++i)
            differing += s.frames.shown[i] != s.frames.whole[i];
        EXPECT_EQ(differing, 0) << "pixels that differ from the whole screen repainted";
    }
    EXPECT_TRUE(puntGone.shown == chosen.shown) << "the punt box stays after a click off it";
    EXPECT_FALSE(punt.shown == chosen.shown);
    ASSERT_EQ(colours.size(), 256u);
    golden::ExpectPicture("setup-levels.bmp", dropped.shown, kScreenWidth, kScreenHeight, colours.data());
    golden::ExpectPicture("setup-punt.bmp", punt.shown, kScreenWidth, kScreenHeight, colours.data());
    EXPECT_EQ(present, 0); // punted
    EXPECT_EQ(slotOpen, 0);
}

// The customize panel shows what a player can buy and how: every item of each tab as its picture, with
// its arrows where they take the clicks, in the single player's customize screen and over the network
// host's set-up screen.
TEST_F(NetworkCustomize, EveryCustomizeItemShowsItsPictureAndItsArrows) {
    int32_t (*const tabs[])(BitmapButton*, int32_t, int32_t) = {ShowWraithTab, ShowSupportsTab, ShowBuysTab,
                                                                ShowMapTab};
    plat::LobbyConnection create;
    create.sessionName = "Items";
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network set-up" : "single player");
        SetUp();
        if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
        if (network) {
            plat::SetLobbyConnection(&create);
            CloseLevelList(300);
            h->At(500, [] { ChooseSetupLevel("twinholds.lfl"); });
            h->At(kPanelOpenAt, [] { SendShellState(kShellNetworkCustomize); });
        } else {
            h->At(100, [] { SendShellState(kShellQuickStart); });
            h->At(kPanelOpenAt, [] { SendShellState(kShellCustomize); });
        }
        std::vector<ListShown> shown;
        uint32_t at = kPanelInAt;
        for (auto* tab : tabs) {
            h->At(at, [tab] { tab(nullptr, kEventButtonUp, 0); });
            h->At(at + 300, [&] { shown.push_back(ValueListAsShown(Shared().itemList, ShownFrame())); });
            at += 500;
        }
        RunFor({"-dontshowintro"}, at);
        ASSERT_EQ(shown.size(), std::size(tabs));
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(shown[i].shown, 4);
            EXPECT_EQ(shown[i].faults, "");
        }
    }
}

// The host's funds figures stand whole on the screen, clear of the funds buttons that lie over the right
// of their boxes: every pixel of the figures' text is shown, none under a button.
TEST_F(NetworkCustomize, TheHostsFundsFiguresShowWholeBesideTheirButtons) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::LobbyConnection create;
    create.sessionName = "Funds";
    plat::SetLobbyConnection(&create);
    ClickAt(500, kRowX, kFirstRowY); // TWINHOLDS, the list's one level
    h->At(kPanelOpenAt, [] { SendShellState(kShellNetworkCustomize); });
    struct Figure {
        std::string text;
        int32_t drawn = 0, shown = 0, underButtons = 0;
    };
    std::vector<Figure> figures;
    h->At(kPanelInAt, [&] {
        const std::vector<uint8_t> frame = ShownFrame();
        const SharedControlSet& s = Shared();
        if (frame.size() != 640u * 480u || !s.fundsUp || !s.fundsDown) return;
        const int32_t buttonsFrom = std::min(s.fundsUp->m_rect.left, s.fundsDown->m_rect.left);
        for (TextLabel* label : {s.startingFunds, s.funds}) {
            plat::Surface8::Locked text{};
            if (!label || !label->m_surface || !label->m_surface->Lock(&text)) continue;
            Figure f;
            f.text = label->m_text ? label->m_text : "";
            for (int32_t y = 0; y < text.height; ++y)
                for (int32_t x = 0; x < text.width; ++x) {
                    const uint8_t pixel = text.px[y * text.pitch + x];
                    if (pixel == 0) continue; // the keyed background
                    ++f.drawn;
                    const int32_t sx = label->m_rect.left + x, sy = label->m_rect.top + y;
                    f.shown += frame[static_cast<size_t>(sy) * 640 + sx] == pixel;
                    f.underButtons += sx >= buttonsFrom;
                }
            label->m_surface->Unlock();
            figures.push_back(f);
        }
    });
    RunFor({}, kPanelInAt + 100);
    ASSERT_EQ(figures.size(), 2u) << "no panel with its funds buttons";
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(f.text, "320");
        EXPECT_GT(f.drawn, 0);
        EXPECT_EQ(f.underButtons, 0);
        EXPECT_EQ(f.shown, f.drawn);
    }
}

// The pointer over the set-up screen's buttons: customize and cancel sound as it comes onto them, launch
// does not (its own sound is the launch's, or the refusal's).
TEST_F(NetworkCustomize, OnlyTheSetUpScreensCustomizeAndCancelSoundUnderThePointer) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::LobbyConnection create;
    create.sessionName = "Sounds";
    plat::SetLobbyConnection(&create);
    CloseLevelList(300);
    const struct {
        const char* button;
        int32_t x, y;
        bool sounds;
    } buttons[] = {{"launch", 105, 396, false}, {"customize", 273, 396, true}, {"cancel", 440, 396, true}};
    std::vector<std::vector<std::string>> heard(std::size(buttons));
    uint32_t at = 1000;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        h->MouseAt(at, plat::WM_MOUSEMOVE, 600, 40); // off every button
        h->At(at + 200, [&] { Heard(); });
        h->MouseAt(at + 300, plat::WM_MOUSEMOVE, buttons[i].x, buttons[i].y);
        h->At(at + 500, [&, i] { heard[i] = Heard(); });
        at += 600;
    }
    RunFor({}, at);

    const std::string rollover = gSoundList[kSoundRollover].name;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        SCOPED_TRACE(buttons[i].button);
        EXPECT_EQ(std::count(heard[i].begin(), heard[i].end(), rollover), buttons[i].sounds ? 1 : 0);
    }
}

// A launch refused for a level with fewer start slots than players says why on the host's own message
// line, where the host sees it, as well as on every other machine's.
TEST_F(NetworkCustomize, ARefusedLaunchSaysWhyOnTheHostsOwnLine) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::LobbyConnection create;
    create.sessionName = "Launch";
    plat::SetLobbyConnection(&create);
    Peer joiner;
    CloseLevelList(300);
    h->At(500, [&] { ASSERT_TRUE(joiner.Join("Joiner")); });
    h->At(1000, [&] {
        ASSERT_TRUE(Human(1).m_present);
        joiner.Send(static_cast<plat::PlayerId>(Human(0).m_netId),
                    Record(kSetupRecord, 1, joiner.player, "JOINER", true));
        ChooseSetupLevel("sahara.lfl"); // one start slot for people
    });
    constexpr int32_t kLaunchX = 105, kLaunchY = 396;
    ClickAt(2000, kLaunchX, kLaunchY);
    int32_t state = -1;
    bool ready = false;
    std::string hostLine, sentLine;
    h->At(3000, [&] {
        state = GetShellState();
        sentLine = gMessageLines[0];
        ready = Human(1).m_setupFlag != 0;
        hostLine = SetupLineText(0) ? SetupLineText(0) : "(no screen)";
    });
    RunFor({}, 3100);

    EXPECT_TRUE(ready);
    EXPECT_EQ(state, kShellNetworkSetUp);
    EXPECT_EQ(sentLine, "sahara.lfl is 1 player - you have 2!");
    EXPECT_NE(hostLine.find("SAHARA.LFL IS 1 PLAYER - YOU HAVE 2!"), std::string::npos) << hostLine;
}

// Each player types a line on the set-up screen; every screen shows both, each in its player's row, also
// after the whole screen is drawn afresh. The program plays the host (the other machine joins it) or
// the joiner (the other machine hosts); the other machine's line comes as its program sends it.
class SetupScreenLines : public NetworkCustomize, public ::testing::WithParamInterface<bool> {};

TEST_P(SetupScreenLines, EveryScreenShowsEveryPlayersLineInItsRow) {
    if (!UseFixtures()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const bool programHosts = GetParam();
    const char* const lines[2] = {"FROM THE HOST", "FROM THE JOINER"};
    const int32_t local = programHosts ? 0 : 1, other = 1 - local;
    auto line = [&](int32_t side) {
        std::vector<uint8_t> m = Text(kSetupMessageLine, kMessageLineMessageBytes, 2, lines[side]);
        m[1] = static_cast<uint8_t>(side);
        return m;
    };
    Peer peer;
    plat::LobbyConnection lobby;
    plat::VirtualClock& clock = h->m_clock;
    auto before = clock.m_onAdvance;
    plat::PlayerId client = 0;
    if (programHosts) {
        lobby.sessionName = "Lines";
        CloseLevelList(300);
        h->At(500, [&] { ASSERT_TRUE(peer.Join("Joiner")); });
        h->At(1500, [&] {
            ASSERT_TRUE(Human(1).m_present);
            peer.Send(static_cast<plat::PlayerId>(Human(0).m_netId), line(1));
        });
    } else {
        peer.session = plat::HeadlessNetwork()->MakeSession();
        ASSERT_TRUE(peer.session->Create("Lines", plat::kSessionMaxPlayers, true, kApplicationGuid));
        peer.player = peer.session->CreatePlayer("Boss", nullptr);
        lobby.create = false;
        lobby.address = "10.0.0.1"; // the hub's first machine
        // The host admits the program's player to side 1 as soon as it hears of it.
        clock.m_onAdvance = [&, before](uint32_t now) {
            if (before) before(now);
            if (client) return;
            peer.Take();
            for (const plat::SystemMessage& s : peer.SystemMessages())
                if (s.type == plat::kSystemCreatePlayer) client = s.player;
            if (!client) return;
            peer.Send(client, Record(kSetupAdmitted, 0, peer.player, "BOSS", false));
            peer.Send(client, Record(kSetupAdmitted, 1, client, "JOINER", false));
            peer.Send(client, {kSetupMasks, 0x03 | 0xF0});
            peer.Send(client, Text(kSetupLevel, kLevelMessageBytes, 1, "twinholds.lfl"));
            peer.Send(client, SettingsMessage(100));
        };
        h->At(0, [&, before] { clock.m_onAdvance = before; });
        h->At(1500, [&] { peer.Send(client, line(0)); });
    }
    plat::SetLobbyConnection(&lobby);
    Type(h, 1000, lines[local]);
    for (uint32_t t = 1000; t <= 4000; t += 100) h->At(t, [&] { peer.Take(); });
    ::testing::AssertionResult shownLocal = ::testing::AssertionFailure(), shownOther = shownLocal;
    ::testing::AssertionResult redrawnLocal = shownLocal, redrawnOther = shownLocal;
    h->At(4000, [&] {
        shownLocal = RowShows(GetPrimarySurface(), local, lines[local]);
        shownOther = RowShows(GetPrimarySurface(), other, lines[other]);
        gFullRedraw = 1;
        gAppWindow->Redraw();
        redrawnLocal = RowShows(GetPrimarySurface(), local, lines[local]);
        redrawnOther = RowShows(GetPrimarySurface(), other, lines[other]);
    });
    RunFor({}, 4100);

    EXPECT_TRUE(shownLocal);
    EXPECT_TRUE(shownOther);
    EXPECT_TRUE(redrawnLocal);
    EXPECT_TRUE(redrawnOther);
    // The program's own line went out for its side.
    bool sent = false;
    for (const Arrived& m : peer.OfType(kSetupMessageLine))
        sent = sent || (m.bytes[1] == local &&
                        std::strcmp(reinterpret_cast<const char*>(&m.bytes[2]), lines[local]) == 0);
    EXPECT_TRUE(sent);
}

INSTANTIATE_TEST_SUITE_P(HostAndJoiner, SetupScreenLines, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnTheHost" : "OnTheJoiner";
                         });
