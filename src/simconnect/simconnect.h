#pragma once
// Our client library in place of the simulator's SimConnect: the functions the
// simulator link calls, with the argument meaning that link relies on. As with
// the simulator's own library a call does not wait: it is written to the local
// socket (or held in a buffer, see gf_holdSimConnectCalls), takes the next send
// id and returns 0 at once. It fails only when the connection is gone; what the
// simulator refuses comes back through the dispatch as an exception carrying
// the call's send id. Only the open and the close wait for the simulator.
#include <atomic>
#include <cstdint>

using HRESULT = std::int32_t;
using SimConnectHandle = void*;
using SimConnectObjectId = std::uint32_t;

inline constexpr HRESULT simConnectOk = 0;
inline constexpr HRESULT simConnectFail = -1;

// How long the open and the close wait for the simulator's answer, and a write
// for room in the socket; a simulator that says nothing or reads nothing for
// that long counts as gone, so a stop or the exit is not held up.
extern std::atomic<int> simConnectReplyWaitMs;

// Values the simulator gives meaning to.
inline constexpr std::uint32_t simConnectUnusedId = 0xFFFFFFFFu;
inline constexpr std::uint32_t simConnectUserObject = 0;

enum SimConnectDataType : std::uint32_t {
    simConnectTypeInt64 = 2,
    simConnectTypeFloat64 = 4,
    simConnectTypeString32 = 6,
    simConnectTypeStringV = 11,
};

enum SimConnectPeriod : std::uint32_t {
    simConnectPeriodNever = 0,
    simConnectPeriodOnce = 1,
    simConnectPeriodVisualFrame = 2,
    simConnectPeriodSimFrame = 3,
    simConnectPeriodSecond = 4,
};

enum SimConnectObjectType : std::uint32_t {
    simConnectObjectUser = 0,
    simConnectObjectAll = 1,
    simConnectObjectAircraft = 2,
};

inline constexpr std::uint32_t simConnectGroupPriorityHighest = 1;

// Message ids of what the simulator sends.
enum SimConnectRecvId : std::uint32_t {
    simConnectRecvNull = 0,
    simConnectRecvException = 1,
    simConnectRecvOpen = 2,
    simConnectRecvQuit = 3,
    simConnectRecvEvent = 4,
    simConnectRecvEventObjectAddRemove = 5,
    simConnectRecvEventFilename = 6,
    simConnectRecvEventFrame = 7,
    simConnectRecvSimObjectData = 8,
    simConnectRecvSimObjectDataByType = 9,
};

// Exception codes the link reacts to.
enum SimConnectExceptionCode : std::uint32_t {
    simConnectExceptionNone = 0,
    simConnectExceptionError = 1,
    simConnectExceptionSizeMismatch = 2,
    simConnectExceptionUnrecognizedId = 3,
    simConnectExceptionVersionMismatch = 5,
    simConnectExceptionTooManyObjects = 11,
    simConnectExceptionAlreadyCreated = 19,
    simConnectExceptionCreateObjectFailed = 22,
    simConnectExceptionLoadFlightplanFailed = 23,
    simConnectExceptionOperationInvalidForObjectType = 24,
};

#pragma pack(push, 4)
struct SimConnectRecv {
    std::uint32_t size;    // bytes of the whole message
    std::uint32_t version; // of the protocol
    std::uint32_t id;      // SimConnectRecvId
};

struct SimConnectRecvExceptionMsg : SimConnectRecv {
    std::uint32_t exception; // SimConnectExceptionCode
    std::uint32_t sendId;    // of the call that failed
    std::uint32_t index;     // number of the failing parameter
};

struct SimConnectRecvOpenMsg : SimConnectRecv {
    char applicationName[256];
    std::uint32_t applicationVersionMajor;
    std::uint32_t applicationVersionMinor;
    std::uint32_t applicationBuildMajor;
    std::uint32_t applicationBuildMinor;
    std::uint32_t simConnectVersionMajor;
    std::uint32_t simConnectVersionMinor;
    std::uint32_t simConnectBuildMajor;
    std::uint32_t simConnectBuildMinor;
};

struct SimConnectRecvEventMsg : SimConnectRecv {
    std::uint32_t groupId;
    std::uint32_t eventId;
    std::uint32_t data;
};

struct SimConnectRecvEventObjectAddRemoveMsg : SimConnectRecvEventMsg {
    std::uint32_t objectType; // SimConnectObjectType; data holds the object id
};

struct SimConnectRecvEventFilenameMsg : SimConnectRecvEventMsg {
    char fileName[260];
    std::uint32_t flags;
};

struct SimConnectRecvEventFrameMsg : SimConnectRecvEventMsg {
    float frameRate;
    float simSpeed;
};

// Also the layout of an answer by object type (message id 9).
struct SimConnectRecvSimObjectDataMsg : SimConnectRecv {
    std::uint32_t requestId;
    std::uint32_t objectId;
    std::uint32_t defineId;
    std::uint32_t flags;
    std::uint32_t entryNumber;
    std::uint32_t outOf;
    std::uint32_t defineCount;
    std::uint32_t data; // first word of the data block, which follows in place
};

struct SimConnectInitPosition {
    double latitude;  // degrees
    double longitude; // degrees
    double altitude;  // feet
    double pitch;     // degrees
    double bank;      // degrees
    double heading;   // degrees
    std::uint32_t onGround;
    std::uint32_t airspeed; // knots
};
#pragma pack(pop)

using SimConnectDispatchProc = void (*)(SimConnectRecv* data, std::uint32_t size, void* context);

HRESULT SimConnect_Open(SimConnectHandle* handle, const char* name, void* window, std::uint32_t userEventWin32,
                        void* eventHandle, std::uint32_t configIndex);
HRESULT SimConnect_Close(SimConnectHandle handle);
HRESULT SimConnect_CallDispatch(SimConnectHandle handle, SimConnectDispatchProc dispatch, void* context);

HRESULT SimConnect_AddToDataDefinition(SimConnectHandle handle, std::uint32_t defineId, const char* datumName,
                                       const char* unitsName, std::uint32_t datumType, float epsilon,
                                       std::uint32_t datumId);
HRESULT SimConnect_ClearDataDefinition(SimConnectHandle handle, std::uint32_t defineId);
HRESULT SimConnect_MapClientEventToSimEvent(SimConnectHandle handle, std::uint32_t eventId, const char* eventName);
HRESULT SimConnect_AddClientEventToNotificationGroup(SimConnectHandle handle, std::uint32_t groupId,
                                                     std::uint32_t eventId, bool maskable);
HRESULT SimConnect_SetNotificationGroupPriority(SimConnectHandle handle, std::uint32_t groupId, std::uint32_t priority);
HRESULT SimConnect_SubscribeToSystemEvent(SimConnectHandle handle, std::uint32_t eventId, const char* systemEventName);
HRESULT SimConnect_UnsubscribeFromSystemEvent(SimConnectHandle handle, std::uint32_t eventId);

HRESULT SimConnect_SetDataOnSimObject(SimConnectHandle handle, std::uint32_t defineId, SimConnectObjectId objectId,
                                      std::uint32_t flags, std::uint32_t arrayCount, std::uint32_t unitSize,
                                      const void* data);
HRESULT SimConnect_TransmitClientEvent(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t eventId,
                                       std::uint32_t data, std::uint32_t groupId, std::uint32_t flags);
HRESULT SimConnect_RequestDataOnSimObject(SimConnectHandle handle, std::uint32_t requestId, std::uint32_t defineId,
                                          SimConnectObjectId objectId, std::uint32_t period, std::uint32_t flags,
                                          std::uint32_t origin, std::uint32_t interval, std::uint32_t limit);
HRESULT SimConnect_RequestDataOnSimObjectType(SimConnectHandle handle, std::uint32_t requestId,
                                              std::uint32_t defineId, std::uint32_t radiusMeters,
                                              std::uint32_t objectType);

HRESULT SimConnect_AICreateNonATCAircraft(SimConnectHandle handle, const char* containerTitle,
                                          const char* tailNumber, SimConnectInitPosition initPosition,
                                          std::uint32_t requestId);
HRESULT SimConnect_AIReleaseControl(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t requestId);
HRESULT SimConnect_AIRemoveObject(SimConnectHandle handle, SimConnectObjectId objectId, std::uint32_t requestId);
HRESULT SimConnect_AISetAircraftFlightPlan(SimConnectHandle handle, SimConnectObjectId objectId,
                                           const char* flightPlanPath, std::uint32_t requestId);
// The send id of the last call made on this connection, for tying an exception to it.
HRESULT SimConnect_GetLastSentPacketID(SimConnectHandle handle, std::uint32_t* sendId);

namespace apv {

// From now on this thread's calls on the connection wait in its buffer,
// returning at once as ever, until gf_flushSimConnectCalls writes them in one
// go; a buffer that fills is written on the way. Calls of other threads wait
// for the flush. A dispatch pass or the close on the holding thread ends the
// hold as the flush does.
void gf_holdSimConnectCalls(SimConnectHandle handle);
// Writes what the calls left in the buffer, as far as the socket takes it now
// (the rest goes with the next call or dispatch pass; nothing waits for the
// simulator), and ends this thread's hold; fails when the simulator has gone.
HRESULT gf_flushSimConnectCalls(SimConnectHandle handle);

// Holds the calls of a scope and writes them in one go when it ends, by an
// exception too: the frame-side drain of the link runs inside one.
class SimConnectCallBatch {
public:
    explicit SimConnectCallBatch(SimConnectHandle handle) : handle_(handle) { gf_holdSimConnectCalls(handle); }
    ~SimConnectCallBatch() { gf_flushSimConnectCalls(handle_); }
    SimConnectCallBatch(const SimConnectCallBatch&) = delete;
    SimConnectCallBatch& operator=(const SimConnectCallBatch&) = delete;

private:
    SimConnectHandle handle_;
};
// The connection's socket, for measuring the layer against a bare write; -1 without one.
int gf_simConnectSocket(SimConnectHandle handle);

} // namespace apv
