#pragma once
#include <gtest/gtest.h>

#include "WorldScenario.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/Process.h"

// Headless platform (Terminate throws), the scenario's world, nothing placed.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        plat::Headless()->m_idleStepMs = 0;
        scenario::StartWorld();
    }
    void TearDown() override {
        scenario::StopWorld();
        plat::StopPlatform();
    }
    plat::VirtualClock& Clock() { return plat::Headless()->m_clock; }
};

// A bare object of a kind, registered nowhere, for grid and damage tests.
class Thing : public BasicObject {
public:
    Thing(uint8_t kind, uint32_t flags, float x, float z, float radius = 50.0f) {
        m_kind = kind;
        m_flags = flags;
        m_position[0] = x;
        m_position[2] = z;
        m_radius = radius;
    }
};
