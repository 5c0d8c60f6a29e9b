#include <gtest/gtest.h>

#include <memory>

#include "objects/EffectsFixture.h"
#include "objects/Explosion.h"
#include "objects/WorldProp.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

constexpr int32_t kPropHitPoints = 400;

std::unique_ptr<WorldProp> StandProp(int32_t subtype) {
    const float half[3] = {40.0f, 80.0f, 40.0f};
    auto prop = std::make_unique<WorldProp>(half, 60.0f, nullptr, 0, nullptr, subtype);
    prop->m_position[0] = 4000.0f;
    prop->m_position[2] = 4000.0f;
    prop->m_id = gPlayerTable[1]->NewObjectId();
    prop->m_hitPoints = kPropHitPoints;
    Register(prop.get());
    gPlayerTable[1]->AddObject(prop.get());
    return prop;
}

class PropsUnderWheelsTest : public EffectsTest {};

} // namespace

// What running into a prop does, by who runs into it and what the prop is: the Wraith flattens
// everything but the rocks and makes no blast doing it, an AAV flattens anything with a blast, and
// any other vehicle's touch is no hit at all.
TEST_F(PropsUnderWheelsTest, WhoFlattensWhichPropAndWithWhat) {
    struct Case {
        uint8_t hitter;
        int32_t subtype;
        bool flattened, blast;
    } cases[] = {
        {kKindWraith, 0, true, false},   {kKindWraith, 1, true, false},   {kKindWraith, 5, true, false},
        {kKindWraith, 7, true, false},   {kKindWraith, 11, true, false},  {kKindWraith, 2, false, false},
        {kKindWraith, 3, false, false},  {kKindWraith, 4, false, false},  {kKindWraith, 12, false, false},
        {kKindWraith, 13, false, false}, {kKindWraith, 14, false, false}, {kKindAav, 0, true, true},
        {kKindAav, 3, true, true},       {kKindAav, 14, true, true},      {kKindAITank, 0, false, false},
        {kKindAITank, 3, false, false},
    };
    for (const Case& c : cases) {
        Thing hitter(c.hitter, 0, 4000.0f, 4100.0f);
        std::unique_ptr<WorldProp> prop = StandProp(c.subtype);
        const size_t blastsBefore = MadeBy<Explosion>(0).size() + MadeBy<Explosion>(1).size();
        gCurrentPlayer = gPlayerTable[0];
        prop->TakeHit(&hitter, 0.0f, 0.0f, 0.0f, prop->m_position);
        gCurrentPlayer = nullptr;
        const size_t blasts = MadeBy<Explosion>(0).size() + MadeBy<Explosion>(1).size() - blastsBefore;
        SCOPED_TRACE(testing::Message() << "hitter " << int(c.hitter) << " subtype " << c.subtype);
        EXPECT_EQ(prop->m_hitPoints == 0, c.flattened);
        EXPECT_EQ(prop->m_hitPoints, c.flattened ? 0 : kPropHitPoints) << "a ram is no shot";
        EXPECT_EQ(blasts > 0, c.blast);
        if (prop->m_hitPoints > 0) prop->BasicObject::Remove();
    }
}

// A prop already brought down takes no second death from the next vehicle over it.
TEST_F(PropsUnderWheelsTest, AFlattenedPropIsNotFlattenedAgain) {
    Thing wraith(kKindWraith, 0, 4000.0f, 4100.0f), aav(kKindAav, 0, 4000.0f, 4100.0f);
    std::unique_ptr<WorldProp> prop = StandProp(0);
    gCurrentPlayer = gPlayerTable[0];
    prop->TakeHit(&wraith, 0.0f, 0.0f, 0.0f, prop->m_position);
    prop->TakeHit(&aav, 0.0f, 0.0f, 0.0f, prop->m_position);
    gCurrentPlayer = nullptr;
    EXPECT_TRUE(MadeBy<Explosion>(0).empty() && MadeBy<Explosion>(1).empty());
}
