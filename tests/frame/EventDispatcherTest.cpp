/*
 * Drives an EventDispatcher through message, tick, keyboard and mouse routing, checking both the
 * values it returns and the order in which handlers run. Handlers note their calls in the shared
 * gLog, and the tests drain it with Take, so a comparison covers what happened since the last
 * drain. Probe supplies the handlers bound to an object, while the free functions serve as
 * handlers without an owner. The fixture installs the typed-words catcher and its probe before a
 * test and removes them afterwards, because these hooks are not part of the dispatcher it holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/EventDispatcher.h"
#include "frontend/TypedMenuWords.h"

namespace {

std::vector<std::string> gLog;

// Three numbers are logged whatever the handler takes, the missing ones as 0, so a call with the
// single parameter 5 reads "a.second(5,0,0)".
void Note(const std::string& who, int32_t a, int32_t b = 0, int32_t c = 0) {
    gLog.push_back(who + "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")");
}

// Results show which handler ran: First adds 100 and Second adds 200 to the parameter, so 205 can
// only be Second called with 5. Mouse and Key return 1 so that a routed event can be told from an
// unhandled one, which gives 0.
struct Probe : ScreenObject {
    explicit Probe(int32_t id, std::string name = "") : ScreenObject(id), m_name(std::move(name)) {}
    int32_t First(int32_t p) {
        Note(m_name + ".first", p);
        return 100 + p;
    }
    int32_t Second(int32_t p) {
        Note(m_name + ".second", p);
        return 200 + p;
    }
    // The parameter goes into the name because the numbers hold the position: parameter 1 at 5,5
    // logs "a.mouse1(5,5,0)".
    int32_t Mouse(int32_t x, int32_t y, uint32_t, int32_t p) {
        Note(m_name + ".mouse" + std::to_string(p), x, y);
        return 1;
    }
    int32_t Key(int32_t key, int32_t data, int32_t p) {
        Note(m_name + ".key", key, data, p);
        return 1;
    }
    int32_t OnTick(int32_t p) {
        Note(m_name + ".tick", p);
        return 0;
    }
    // Removes its own owner while the dispatcher is still walking the tick entries. m_dispatcher
    // must be set before the first tick.
    int32_t TickAndLeave(int32_t p) {
        Note(m_name + ".tick", p);
        m_dispatcher->RemoveOwner(this, 0);
        return 0;
    }
    // Adds an entry for m_other in the middle of a walk. The parameter is one higher, so an adder
    // running with 10 registers its partner with 11.
    int32_t TickAndRegister(int32_t p) {
        Note(m_name + ".tick", p);
        m_dispatcher->AddTickMethod(m_other, static_cast<TickMethod>(&Probe::OnTick), p + 1);
        return 0;
    }
    std::string m_name;
    EventDispatcher* m_dispatcher = nullptr;
    Probe* m_other = nullptr;
};

// The name depends on the owner, so an expected plain "A" also checks that a function entry is
// called with a null owner.
int32_t TickA(ScreenObject* owner, int32_t message, int32_t p) {
    Note(owner ? "A-with-owner" : "A", message, p);
    return 0;
}
int32_t TickB(ScreenObject*, int32_t message, int32_t p) {
    Note("B", message, p);
    return 0;
}
int32_t KeyFn(int32_t key, int32_t data, int32_t p) {
    Note("fn", key, data, p);
    return 0;
}
void TypedWords(int32_t key, int32_t data, int32_t p) {
    Note("words", key, data, p);
}

// The casts turn Probe members into the base class's method types, so the object such a pointer is
// called on must really be a Probe.
const MessageMethod kFirst = static_cast<MessageMethod>(&Probe::First);
const MessageMethod kSecond = static_cast<MessageMethod>(&Probe::Second);
const MouseMethod kMouse = static_cast<MouseMethod>(&Probe::Mouse);
const KeyMethod kKey = static_cast<KeyMethod>(&Probe::Key);
const TickMethod kTick = static_cast<TickMethod>(&Probe::OnTick);

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        SetUnclaimedKeyCatcher(CheckTypedMenuWords); // as the shell's start does
        SetTypedMenuWordsProbe(TypedWords);
    }
    void TearDown() override {
        SetTypedMenuWordsProbe(nullptr);
        SetUnclaimedKeyCatcher(nullptr);
    }
    // Swapping leaves gLog empty, so a bare call to Take also serves to discard entries that a
    // test does not compare.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(gLog);
        return out;
    }
    EventDispatcher d;
};

using Log = std::vector<std::string>;

TEST_F(DispatcherTest, SendReachesTheRightHandler) {
    Probe a(7, "a"), b(8, "b"), twin(7, "twin");
    // A null method is refused with 0 and registers nothing.
    EXPECT_EQ(d.AddHandler(&a, 1001, nullptr), 0);
    EXPECT_EQ(d.AddHandler(&a, 1001, kFirst), 1);
    EXPECT_EQ(d.AddHandler(&a, 1001, kSecond), 1); // replaces, keeps one handler
    EXPECT_EQ(d.AddHandler(&b, 1002, kFirst), 1);
    struct Case {
        int32_t id, message;
        int32_t result;
        Log log;
    } cases[] = {
        {7, 1001, 205, {"a.second(5,0,0)"}},
        {9, 1001, 0, {}}, // no receiver with that id, though others take 1001
        {8, 1001, 0, {}}, // receiver without a handler for the message
        {8, 1002, 105, {"b.first(5,0,0)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.Send(c.id, c.message, 5), c.result) << c.id << " " << c.message;
        EXPECT_EQ(Take(), c.log) << c.id << " " << c.message;
    }
    d.AddHandler(&twin, 1001, kFirst); // two receivers with id 7: the newer one is reached
    EXPECT_EQ(d.Send(7, 1001, 1), 101);
    EXPECT_EQ(Take(), Log{"twin.first(1,0,0)"});
    // A broadcast goes by message alone, newest receiver first. b stays silent because it only
    // handles 1002.
    d.Broadcast(1001, 3);
    EXPECT_EQ(Take(), (Log{"twin.first(3,0,0)", "a.second(3,0,0)"}));
    // Removing the newer receiver uncovers the older one with the same id: 201 is a's Second
    // called with 1.
    d.RemoveOwner(&twin, 0);
    EXPECT_EQ(d.Send(7, 1001, 1), 201);
    d.RemoveOwner(&a, 0);
    d.RemoveOwner(&b, 0);
}

// Tick entries run newest first. The same owner, method and parameter are refused a second time,
// but one function may stand twice with different parameters.
TEST_F(DispatcherTest, TickEntries) {
    Probe a(1, "a");
    EXPECT_EQ(d.AddTickMethod(&a, kTick, 4), 1);
    EXPECT_EQ(d.AddTickMethod(&a, kTick, 4), 0);
    EXPECT_EQ(d.AddTickMethod(&a, nullptr, 4), 0);
    EXPECT_EQ(d.AddTickFunction(TickA, 1), 1);
    EXPECT_EQ(d.AddTickFunction(TickA, 2), 1);
    EXPECT_EQ(d.AddTickFunction(TickB, 3), 1);
    d.Tick();
    EXPECT_EQ(Take(), (Log{"B(1010,3,0)", "A(1010,2,0)", "A(1010,1,0)", "a.tick(4,0,0)"}));
    // One call removes one entry, so TickA, registered twice, needs two calls before the third
    // returns 0.
    EXPECT_EQ(d.RemoveTickFunction(TickA), 1); // the newer one
    d.Tick();
    EXPECT_EQ(Take(), (Log{"B(1010,3,0)", "A(1010,1,0)", "a.tick(4,0,0)"}));
    EXPECT_EQ(d.RemoveTickFunction(TickA), 1);
    EXPECT_EQ(d.RemoveTickFunction(TickA), 0);
    d.RemoveOwner(&a, 0);
    d.Tick();
    EXPECT_EQ(Take(), Log{"B(1010,3,0)"});
}

TEST_F(DispatcherTest, TickEntriesMayRemoveThemselvesAndAddNewOnes) {
    Probe leaver(1, "leaver"), adder(2, "adder"), late(3, "late"), last(4, "last");
    leaver.m_dispatcher = adder.m_dispatcher = &d;
    adder.m_other = &late;
    d.AddTickMethod(&last, kTick, 0);
    d.AddTickMethod(&adder, static_cast<TickMethod>(&Probe::TickAndRegister), 10);
    d.AddTickMethod(&leaver, static_cast<TickMethod>(&Probe::TickAndLeave), 0);
    d.Tick();
    // The leaver goes away during its own call, yet the walk must still reach adder and last. The
    // late entry is not run in the walk that added it.
    EXPECT_EQ(Take(), (Log{"leaver.tick(0,0,0)", "adder.tick(10,0,0)", "last.tick(0,0,0)"}));
    d.Tick(); // the entry added during the walk runs from this call on; the leaver is gone
    EXPECT_EQ(Take(), (Log{"late.tick(11,0,0)", "adder.tick(10,0,0)", "last.tick(0,0,0)"}));
    d.RemoveOwner(&adder, 0);
}

TEST_F(DispatcherTest, KeyboardRouting) {
    Probe a(1, "a"), b(2, "b");
    // Nobody holds the keyboard: every key ends in the menu words.
    EXPECT_EQ(d.RouteKey(65, 9), 0);
    EXPECT_EQ(Take(), Log{"words(65,9,0)"});

    // Loss of the keyboard is told as key 0 with data -1, along with the loser's own parameter.
    EXPECT_EQ(d.SetKeyboardFunction(KeyFn, 6), 1); // the old receiver (the words) hears the loss first
    EXPECT_EQ(d.RouteKey(66, 0), 0);
    EXPECT_EQ(Take(), (Log{"words(0,-1,0)", "fn(66,0,6)"}));

    EXPECT_EQ(d.SetKeyboardFocus(&a, kKey, 7), 1); // the function hears the loss once
    EXPECT_EQ(d.RouteKey(67, 1), 1);
    EXPECT_EQ(Take(), (Log{"fn(0,-1,6)", "a.key(67,1,7)"}));

    d.SetKeyboardFocus(&b, kKey, 8);
    EXPECT_EQ(Take(), Log{"a.key(0,-1,7)"});
    d.RemoveOwner(&b, 0); // focus cleared without telling it; the function is still set
    EXPECT_EQ(Take(), Log{});
    // The function gets keys again, but with parameter 0 instead of the 6 it was set with.
    EXPECT_EQ(d.RouteKey(68, 0), 0);
    EXPECT_EQ(Take(), Log{"fn(68,0,0)"});

    d.SetKeyboardFocus(&b, kKey, 9);
    Take();
    // With 1 as the second argument the owner hears the loss, unlike the removal with 0 above.
    d.RemoveOwner(&b, 1);
    EXPECT_EQ(Take(), Log{"b.key(0,-1,9)"});

    // Clearing with 0 is silent: the log is not drained before the next key, and it holds only
    // that key's entry.
    EXPECT_EQ(d.ClearKeyboardFunction(0), 0);
    EXPECT_EQ(d.RouteKey(69, 0), 0);
    EXPECT_EQ(Take(), Log{"words(69,0,0)"});
}

TEST_F(DispatcherTest, MouseRegions) {
    Probe a(1, "a"), b(2, "b");
    // The boxes share the edge x = 10. Left and top edges count as inside, right and bottom as
    // outside, so a point at x = 10 belongs to b alone.
    ScreenBox ra{0, 0, 10, 10}, rb{10, 0, 20, 10};
    EXPECT_EQ(d.AddMouseRegion(&a, &ra, 0x201, nullptr, 0), 0);
    // Message 522 is called on entering a region and 523 on leaving it. The parameters 1, 2 and 3
    // only tell the three kinds apart in the log.
    d.AddMouseRegion(&a, &ra, 522, kMouse, 1);
    d.AddMouseRegion(&a, &ra, 523, kMouse, 2);
    d.AddMouseRegion(&a, &ra, 0x201, kMouse, 3);
    d.AddMouseRegion(&b, &rb, 522, kMouse, 1);
    d.AddMouseRegion(&b, &rb, 523, kMouse, 2);
    // Moves return 0 even when an enter or leave handler ran and returned 1; only the click passes
    // its handler's result on. When the pointer crosses from one box to the other, the leave comes
    // before the enter.
    struct Case {
        uint32_t message;
        int32_t x, y;
        int32_t result;
        Log log;
    } cases[] = {
        {0x200, 30, 30, 0, {}},
        {0x200, 5, 5, 0, {"a.mouse1(5,5,0)"}},                       // enter a
        {0x200, 6, 5, 0, {}},                                        // still inside: no second enter
        {0x201, 6, 5, 1, {"a.mouse3(6,5,0)"}},                       // the click itself
        {0x200, 10, 5, 0, {"a.mouse2(10,5,0)", "b.mouse1(10,5,0)"}}, // right edge is outside a
        {0x201, 10, 5, 0, {}},
        {0x200, 9, 9, 0, {"b.mouse2(9,9,0)", "a.mouse1(9,9,0)"}},
        {0x200, 9, 10, 0, {"a.mouse2(9,10,0)"}}, // bottom edge is outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.RouteMouse(c.message, c.x, c.y, 0), c.result) << c.x << "," << c.y;
        EXPECT_EQ(Take(), c.log) << c.x << "," << c.y;
    }
    d.RemoveOwner(&a, 0);
    EXPECT_EQ(d.RouteMouse(0x201, 5, 5, 0), 0);
    EXPECT_EQ(Take(), Log{});
    d.RemoveOwner(&b, 0);
}

TEST_F(DispatcherTest, OverlappingEnterRegionsGiveOneEnter) {
    Probe older(1, "older"), newer(2, "newer");
    ScreenBox r1{0, 0, 10, 10}, r2{5, 5, 15, 15};
    d.AddMouseRegion(&older, &r1, 522, kMouse, 0);
    d.AddMouseRegion(&newer, &r2, 522, kMouse, 0);
    d.RouteMouse(0x200, 7, 7, 0);
    EXPECT_EQ(Take(), Log{"newer.mouse0(7,7,0)"});
    d.RouteMouse(0x200, 8, 8, 0); // the older one was marked inside in the same call
    EXPECT_EQ(Take(), Log{});
    // Leaving both regions logs nothing, since neither has a 523 handler, but it resets their
    // inside marks. The move to 2,2, which lies only in r1, can then enter the older one again.
    d.RouteMouse(0x200, 20, 20, 0);
    d.RouteMouse(0x200, 2, 2, 0);
    EXPECT_EQ(Take(), Log{"older.mouse0(2,2,0)"});
}

// The handler deletes the dispatcher that is calling it, so after the handler returns, Send must
// hand back the 42 without touching its own members.
TEST_F(DispatcherTest, HandlerMayEndItsOwnDispatcher) {
    struct Closer : ScreenObject {
        Closer() : ScreenObject(5) {}
        int32_t Close(int32_t) {
            delete gDispatcher;
            gDispatcher = nullptr;
            return 42;
        }
    } closer;
    gDispatcher = new EventDispatcher;
    ASSERT_NE(gDispatcher, nullptr);
    gDispatcher->AddHandler(&closer, 1003, static_cast<MessageMethod>(&Closer::Close));
    gDispatcher->AddTickFunction(TickA, 0);
    ScreenBox r{0, 0, 5, 5};
    gDispatcher->AddMouseRegion(&closer, &r, 523, kMouse, 0);
    EXPECT_EQ(gDispatcher->Send(5, 1003, 0), 42);
    EXPECT_EQ(gDispatcher, nullptr);
}

} // namespace
