// The engine's queueing of one tick's worth of commands and the link's drain of
// them on a frame, against the in-process simulator stand-in.
#include "simlink/ids.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"
#include "simlink/queues.h"
#include "simulator/simulator.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times the two halves of a tick's traffic: queueing 1,000 positions and 200 client events, and
// sending them to the in-process simulator. Both benchmarks fill the same global queues through
// lf_queueTick. The first throws the content away untimed; the second needs an open connection
// with its data definitions made before it can drain.
constexpr int positions = 1000;
constexpr int events = 200;

void lf_queueTick()
{
    for (int i = 0; i < positions; ++i) {
        apv::PositionUpdate u;
        u.objectId = 100 + static_cast<std::uint32_t>(i);
        u.pose.latitude = 50.0 + i * 1e-4;
        apv::positionBufferToFill->push_back(u);
    }
    // Hands the filled buffer over as positionBufferToSend, which is where the drain and the
    // clearing below find it.
    apv::gf_swapPositionBuffers();
    for (int i = 0; i < events; ++i)
        apv::gf_queueClientEvent({100 + static_cast<std::uint32_t>(i), apv::gf_id(apv::EventId::GearSet), 1});
}

void BM_EngineSideQueueing(benchmark::State& state)
{
    apv::gf_reserveSimConnectQueues();
    for (auto _ : state) {
        lf_queueTick();
        state.PauseTiming();
        // Nothing drains here, so both queues are emptied by hand or they would grow with every
        // round.
        apv::positionBufferToSend->clear();
        apv::clientEventQueue.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (positions + events));
}
BENCHMARK(BM_EngineSideQueueing)->Unit(benchmark::kMicrosecond);

void BM_FrameSideDrain(benchmark::State& state)
{
    apv::test::TempDir dir(false);
    apv::standin::SimulatorConfig config;
    config.socketPath = dir / "sim.sock";
    ::setenv("APVA_SIMCONNECT_SOCKET", config.socketPath.c_str(), 1);
    config.flightRunning = false;
    // The simulator must exist on this socket before SimConnect_Open tries to connect.
    apv::standin::Simulator sim(config);
    SimConnectHandle h = nullptr;
    if (SimConnect_Open(&h, "APVA", nullptr, 0, nullptr, 0) != simConnectOk) {
        state.SkipWithError("no connection to the stand-in");
        return;
    }
    apv::simConnectHandle = h;
    apv::lf_defineSimConnectData();
    apv::gf_reserveSimConnectQueues();
    for (auto _ : state) {
        state.PauseTiming();
        lf_queueTick();
        sim.clearTrace();
        state.ResumeTiming();
        apv::lf_sendQueuedCommands();
    }
    state.SetItemsProcessed(state.iterations() * (positions + events));
    // Takes the handle out of the global before closing, so no closed handle stays there.
    SimConnect_Close(apv::simConnectHandle.exchange(nullptr));
}
BENCHMARK(BM_FrameSideDrain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
