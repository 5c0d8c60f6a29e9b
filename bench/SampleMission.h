#pragma once
// The timed runs of a mission that both programs' mission benchmarks share, over a game brought up
// on the headless backend (HeadlessGame.h): its start to the first frame, and its frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/clock/Clock.h"
#include "platform/headless/HeadlessHarness.h"
#include "render/PolygonRecord.h"

constexpr uint32_t kBenchTickMs = 32; // one tick of the virtual clock

// Each iteration: prepare(), then StartMission timed to its first frame (manual time); the C heap's
// growth over the last one in the counter heap_bytes.
template <class Prepare>
void TimeMissionStarts(benchmark::State& state, plat::HeadlessHarness& h, Prepare prepare) {
    using Clock = std::chrono::steady_clock;
    size_t heapBytes = 0;
    for (auto _ : state) {
        prepare();
        const size_t before = mallinfo2().uordblks;
        const Clock::time_point start = Clock::now();
        Clock::time_point firstFrame = start;
        // One idle step draws the first frame; the next pass of the loop leaves.
        h.At(1, [&] {
            firstFrame = Clock::now();
            heapBytes = mallinfo2().uordblks - before;
            PostLeaveLoop();
        });
        StartMission();
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - start).count());
    }
    state.counters["heap_bytes"] = static_cast<double>(heapBytes);
}

// One mission started, its frames (a tick each, and the drawing where the harness draws) the
// benchmark's iterations from the first tick on; atEnd() runs in the mission after the last one.
template <class AtEnd> void RunMissionFrames(benchmark::State& state, plat::HeadlessHarness& h, AtEnd atEnd) {
    h.At(1, [&] {
        for (auto _ : state) {
            plat::GetClock().Sleep(kBenchTickMs);
            FrameCallback();
        }
        atEnd();
        PostLeaveLoop();
    });
    StartMission();
}

// The polygons of the frame's 3D list.
inline int32_t FramePolygonCount() {
    int32_t polygons = 0;
    for (const PolygonRecord* p = gFramePolygonList; p; p = p->next) ++polygons;
    return polygons;
}
