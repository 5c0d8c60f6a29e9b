#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "TestUnit.h"
#include "world/PassabilityGrid.h"
#include "world/WorldTestBase.h"

// The scenario's world with every cell free; units of the test class placed one by one.
class UnitTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ClearPassabilityGrid();
    }
    void TearDown() override {
        ClearPassabilityGrid();
        // Units removed during the test are in no list: the world's end would not find them.
        for (TestUnit* unit : m_made)
            if (!unit->m_sidePrev) delete unit;
        WorldTest::TearDown();
    }
    // A unit of the kind placed for the side at (x, z), in the side's unit list.
    TestUnit* Place(int32_t side, float x, float z, uint8_t kind = kKindAITank) {
        const float extents[3] = {50.0f, 40.0f, 50.0f};
        auto* unit = new TestUnit(extents, 60.0f, nullptr, 0, nullptr);
        unit->m_kind = kind;
        const float at[3] = {x, 0.0f, z};
        Player* owner = gPlayerTable[side];
        unit->Place(owner->NewObjectId(), at, 0, 0, 0);
        owner->AddObject(unit);
        m_made.push_back(unit);
        return unit;
    }
    std::vector<TestUnit*> m_made;
};
