// The object bank's table of makers as the game's start-up files it: every kind the bank makes has
// the maker of its class, and a plain prototype (no model files) of a kind whose behaviour lives in a
// class of its own is made of that class.
#include <gtest/gtest.h>

#include "WorldTestBase.h"
#include "objects/Bomb.h"
#include "objects/GroundMine.h"
#include "units/AI.h"
#include "units/Bomber.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectMakers.h"
#include "world/StaticObject.h"

namespace {

TEST(ObjectMakers, EveryKindOfTheBankHasItsMaker) {
    int32_t count = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    for (int32_t k = 0; k < count; ++k)
        EXPECT_NE(FindObjectMaker(kinds[k].kind), nullptr) << int(kinds[k].kind);
    EXPECT_NE(PlainUnitMaker(), nullptr);
}

class PlainPrototypes : public WorldTest {};

TEST_F(PlainPrototypes, AreMadeOfTheirKindsClassOrOfThePlainOnes) {
    struct Case {
        const char* name;
        uint8_t kind;
        uint32_t flags;
        bool moves;
        bool (*isClass)(BasicObject*);
    };
    const Case cases[] = {
        {"bomb", kKindBomb, 0, false, [](BasicObject* o) { return dynamic_cast<Bomb*>(o) != nullptr; }},
        {"bomber", kKindBomber, kFlagUnit, true,
         [](BasicObject* o) { return dynamic_cast<Bomber*>(o) != nullptr; }},
        {"ground mine", kKindGroundMine, 0, true,
         [](BasicObject* o) { return dynamic_cast<GroundMine*>(o) != nullptr; }},
        {"a unit", kKindAITank, kFlagUnit, true,
         [](BasicObject* o) { return dynamic_cast<AI*>(o) != nullptr; }},
        {"a mover", kKindAITank, 0, true,
         [](BasicObject* o) { return dynamic_cast<Mover*>(o) && !dynamic_cast<AI*>(o); }},
        {"a standing one", kKindSceneryProp, 0, false,
         [](BasicObject* o) { return dynamic_cast<StaticObject*>(o) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectBank::AddPlainPrototype(c.kind, 0, c.flags, c.moves);
        BasicObject* prototype = ObjectBank::FindPrototype(c.kind, 0);
        ASSERT_NE(prototype, nullptr);
        EXPECT_TRUE(c.isClass(prototype));
        EXPECT_EQ(prototype->m_flags & c.flags, c.flags);
        // An instance is a copy of the same class.
        BasicObject* instance = ObjectBank::Take(c.kind, 0);
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(c.isClass(instance));
        ObjectBank::Return(instance);
        ObjectBank::FreeAll();
    }
}

} // namespace
