#pragma once
// A flat world with the software ground's storage built from the default view options; the options
// and everything built go back as they were after each test.
#include <gtest/gtest.h>

#include "frame/Display.h"
#include "render/Terrain.h"
#include "render/TerrainRenderBuffers.h"

class SoftGroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_detail = gTerrainDetail;
        m_distance = gViewDistance;
        m_halfView = gHalfFieldOfView;
        gTerrainDetail = 1;
        gViewDistance = 16000;
        gHalfFieldOfView = 30.0f;
        ASSERT_TRUE(NewTerrainGrid());
        ASSERT_EQ(InitTerrainRenderBuffers(), 1);
    }
    void TearDown() override {
        FreeTerrainRenderBuffers();
        FreeTerrainGrid();
        gTerrainDetail = m_detail;
        gViewDistance = m_distance;
        gHalfFieldOfView = m_halfView;
    }
    // Sets every cell's height.
    static void FlatGround(int16_t height) {
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].height = height;
    }

private:
    int32_t m_detail = 1, m_distance = 16000;
    float m_halfView = 30.0f;
};
