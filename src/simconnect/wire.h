#pragma once
// The message layout between our SimConnect library and the simulator stand-in.
// One frame: u32 body length, then the body: u32 frame kind and its fields.
//   call:    u32 function, u32 send id, then the function's arguments in order
//   reply:   i32 result; only the open and the close are answered so
//   message: the bytes of one SimConnectRecv record, as the dispatch hands it on
// Numbers are in the machine's byte order (both ends run on this machine);
// texts and data blocks are u32 length + bytes. Either side writes many frames
// in one go and reads whatever has arrived, so a frame may come in pieces.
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

// The bytes of frames being built. It only grows, so appending is a bounds
// test and a copy: one busy frame's thousand calls are cheap to gather.
class FrameBuffer {
public:
    char* grab(std::size_t n)
    {
        if (n > bytes_.size() - used_) [[unlikely]]
            grow(n);
        char* p = bytes_.data() + used_;
        used_ += n;
        return p;
    }
    char* at(std::size_t offset) { return bytes_.data() + offset; }
    std::size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }
    std::string_view view() const { return {bytes_.data(), used_}; }
    void clear() { used_ = 0; }
    // The first n bytes have gone out.
    void dropFront(std::size_t n);
    void reserve(std::size_t n)
    {
        if (bytes_.size() < n)
            bytes_.resize(n);
    }

private:
    void grow(std::size_t n);
    std::string bytes_;
    std::size_t used_ = 0;
};

// Builds one frame at the end of a buffer, which may already hold others.
class Writer {
public:
    // A frame in a buffer of its own.
    explicit Writer(FrameKind kind) : Writer(own_, kind) {}
    Writer(FrameBuffer& into, FrameKind kind) : buffer_(into), start_(into.size())
    {
        u32(0);
        u32(static_cast<std::uint32_t>(kind));
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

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
        char* to = buffer_.grab(n);
        if (n > 0)
            std::memcpy(to, p, n);
        return *this;
    }
    // Fills in the length of the frame begun by this writer.
    void finish()
    {
        const auto body = static_cast<std::uint32_t>(buffer_.size() - start_ - 4);
        std::memcpy(buffer_.at(start_), &body, 4);
    }
    // The finished frame of a writer with a buffer of its own.
    std::string_view frame()
    {
        finish();
        return buffer_.view();
    }

private:
    FrameBuffer own_; // first: the delegating constructor binds buffer_ to it
    FrameBuffer& buffer_;
    std::size_t start_;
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

// Writes all the bytes. A peer that takes nothing for waitMs (negative: no
// limit) counts as gone, like one that closed: false.
bool gf_writeAll(int fd, std::string_view bytes, int waitMs);
// Writes what the socket takes now, without waiting: the bytes written, or -1
// when the socket has failed.
long gf_writeAvailable(int fd, std::string_view bytes);
// Appends what the socket holds now to `in`, without waiting; false once the
// peer has closed or the socket failed (what came before stays in `in`).
bool gf_readAvailable(int fd, std::string& in);
// True when something can be read within waitMs (or the peer closed).
bool gf_waitReadable(int fd, int waitMs);
// Takes the next whole frame off the front of `rest` and returns its body
// (kind included); empty optional while the frame has not fully arrived.
// Throws WireError for a length no frame can have.
std::optional<std::string_view> gf_takeFrame(std::string_view& rest);

// The socket the stand-in listens on: $APVA_SIMCONNECT_SOCKET, else a fixed
// name in $XDG_RUNTIME_DIR, else in the temporary folder.
std::filesystem::path gf_simConnectSocketPath();

} // namespace apv::wire
