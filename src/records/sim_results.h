#pragma once
// What the simulator reports back to the engine about AI objects.
#include <cstdint>

namespace apv {

enum class SimResultKind : std::uint32_t {
    LiveCreated = 0,
    StaticCreated = 1,
    Removed = 2,
    AiGroundData = 3,
    StaticCg = 4,
    CallsignBlocked = 5,
    CreateFailed = 6,
};

struct SimResult {
    std::uint32_t objectId = 0;
    std::uint32_t value = 0;
    std::uint32_t count = 0; // 0 when pushed; the engine's tick counter while it works the result
    SimResultKind kind = SimResultKind::LiveCreated;
    double a = 0;
    double b = 0;
};

} // namespace apv
