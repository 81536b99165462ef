// Writes the seeds of the two SimConnect targets into the folder named by the
// first argument: a session of our layer with the simulator stand-in, the
// client's calls as they went to the stand-in (simulator-standin/) and the
// stand-in's messages as they came back, in frames (simconnect-client/).
#include "simconnect/simconnect.h"
#include "simconnect/wire.h"
#include "simlink/link_internal.h"
#include "simlink/link_thread.h"
#include "simulator/simulator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

using namespace apv;

namespace {

void lf_keepFrame(SimConnectRecv* data, std::uint32_t size, void* context)
{
    wire::Writer frame(wire::FrameKind::Message);
    // The dispatch passes the bare message, so it is framed again here to match what a socket
    // would carry.
    frame.raw(data, size);
    static_cast<std::string*>(context)->append(frame.frame());
}

bool lf_write(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_simconnect_seeds <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    const std::filesystem::path socket = folder / "seed.sock";
    ::setenv("APVA_SIMCONNECT_SOCKET", socket.c_str(), 1);
    standin::SimulatorConfig config;
    config.socketPath = socket;
    config.liveryTitles = {"Airbus A320 Lufthansa", "Boeing 737-800 KLM"};
    // Must exist before SimConnect_Open, which connects to the socket named in the environment
    // variable above.
    standin::Simulator sim(config);
    // Switched on before the open, so that the recording starts with the open call.
    sim.recordReceivedBytes(true);

    SimConnectHandle handle = nullptr;
    if (SimConnect_Open(&handle, "APVA", nullptr, 0, nullptr, 0) != simConnectOk)
        return 1;
    simConnectHandle = handle;
    lf_defineSimConnectData();
    SimConnect_SubscribeToSystemEvent(handle, 1, "Sim");
    SimConnect_SubscribeToSystemEvent(handle, 2, "Frame");
    SimConnect_SubscribeToSystemEvent(handle, 3, "ObjectAdded");
    SimConnectInitPosition at{};
    at.latitude = 50.0379;
    at.longitude = 8.5622;
    at.altitude = 364;
    at.heading = 250;
    at.onGround = 1;
    SimConnect_AICreateNonATCAircraft(handle, "Boeing 737-800 KLM", "PH-BXA", at, 7);
    // This title is not among liveryTitles, so the session also holds a create call for an unknown
    // aircraft.
    SimConnect_AICreateNonATCAircraft(handle, "No such title", "D-AIBL", at, 8);
    SimConnect_RequestDataOnSimObject(handle, 9, 1, 1, 3, 0, 0, 0, 0);
    std::string messages;
    SimConnect_CallDispatch(handle, lf_keepFrame, &messages);
    sim.sendFrame();
    sim.sendFlightLoaded();
    sim.sendException(1, 3, 1);
    sim.setFlightRunning(true);
    sim.sendFrame();
    sim.sendQuit();
    // 200 passes with 5 ms between them give the messages at least one second to arrive; the
    // dispatch result is ignored, so the quit message does not end the loop early.
    for (int pass = 0; pass < 200; ++pass) {
        SimConnect_CallDispatch(handle, lf_keepFrame, &messages);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Taken before the close, so nothing the close may write gets into the seed.
    const std::string calls = sim.takeReceivedBytes();
    simConnectHandle = nullptr;
    SimConnect_Close(handle);
    std::filesystem::remove(socket);
    if (!lf_write(folder / "simulator-standin" / "session.bin", calls) ||
        !lf_write(folder / "simconnect-client" / "session.bin", messages))
        return 1;
    // An empty recording fails the run even though its file has been written.
    return calls.empty() || messages.empty() ? 1 : 0;
}
