#pragma once
// The message layout between our SimConnect library and the simulator stand-in.
// One frame: u32 body length, then the body: u32 frame kind and its fields.
//   call:    u32 function, u32 send id, then the function's arguments in order
//   reply:   i32 result of the call just made
//   message: the bytes of one SimConnectRecv record, as the dispatch hands it on
// Numbers are in the machine's byte order (both ends run on this machine);
// texts and data blocks are u32 length + bytes.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace apv::wire {

enum class FrameKind : std::uint32_t { Call = 1, Reply = 2, Message = 3 };

enum class Function : std::uint32_t {
    Open = 1,
    Close,
    AddToDataDefinition,
    ClearDataDefinition,
    MapClientEventToSimEvent,
    AddClientEventToNotificationGroup,
    SetNotificationGroupPriority,
    SubscribeToSystemEvent,
    UnsubscribeFromSystemEvent,
    SetDataOnSimObject,
    TransmitClientEvent,
    RequestDataOnSimObject,
    RequestDataOnSimObjectType,
    AICreateNonATCAircraft,
    AIReleaseControl,
    AIRemoveObject,
    AISetAircraftFlightPlan,
};

// The name the trace uses, "SimConnect_" left off.
std::string_view gf_functionName(Function f);

// A frame is refused above this size, so a broken peer cannot make us allocate without bound.
inline constexpr std::uint32_t maxFrameBytes = 1u << 20;

class Writer {
public:
    explicit Writer(FrameKind kind) { u32(0); u32(static_cast<std::uint32_t>(kind)); }
    Writer& u32(std::uint32_t v) { return raw(&v, sizeof v); }
    Writer& i32(std::int32_t v) { return raw(&v, sizeof v); }
    Writer& f32(float v) { return raw(&v, sizeof v); }
    Writer& f64(double v) { return raw(&v, sizeof v); }
    Writer& text(std::string_view s) { return bytes(s.data(), s.size()); }
    Writer& bytes(const void* p, std::size_t n)
    {
        u32(static_cast<std::uint32_t>(n));
        return raw(p, n);
    }
    Writer& raw(const void* p, std::size_t n)
    {
        buffer_.append(static_cast<const char*>(p), n);
        return *this;
    }
    // The finished frame with its length filled in.
    const std::string& frame()
    {
        const auto body = static_cast<std::uint32_t>(buffer_.size() - 4);
        std::memcpy(buffer_.data(), &body, 4);
        return buffer_;
    }

private:
    std::string buffer_;
};

struct WireError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the fields of one frame body; throws WireError when it runs short.
class Reader {
public:
    explicit Reader(std::string_view body) : rest_(body) {}
    std::uint32_t u32() { return number<std::uint32_t>(); }
    std::int32_t i32() { return number<std::int32_t>(); }
    float f32() { return number<float>(); }
    double f64() { return number<double>(); }
    std::string_view bytes()
    {
        const std::uint32_t n = u32();
        return take(n);
    }
    std::string text() { return std::string(bytes()); }
    std::string_view rest() const { return rest_; }

private:
    template <class T>
    T number()
    {
        T v;
        std::memcpy(&v, take(sizeof v).data(), sizeof v);
        return v;
    }
    std::string_view take(std::size_t n)
    {
        if (rest_.size() < n)
            throw WireError("frame too short");
        auto part = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return part;
    }
    std::string_view rest_;
};

// Writes a whole frame; false when the peer is gone.
bool gf_sendFrame(int fd, const std::string& frame);
// Reads one frame body (kind included). Empty optional: the peer closed or the
// frame is broken. With waitMs >= 0 it returns an empty string when nothing
// arrives in that time.
std::optional<std::string> gf_readFrame(int fd, int waitMs = -1);

// The socket the stand-in listens on: $APVA_SIMCONNECT_SOCKET, else a fixed
// name in $XDG_RUNTIME_DIR, else in the temporary folder.
std::filesystem::path gf_simConnectSocketPath();

} // namespace apv::wire
