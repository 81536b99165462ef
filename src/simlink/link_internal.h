#pragma once
// The link thread's own steps, shared by the files of the link.
#include "simconnect/simconnect.h"

#include <cstdint>
#include <string>

namespace apv {

void lf_defineSimConnectData();
void lf_simConnectDispatch(SimConnectRecv* data, std::uint32_t size, void* context);
void lf_onSimOpen(const SimConnectRecvOpenMsg& message);
void lf_onSimException(const SimConnectRecvExceptionMsg& message);
void lf_closeSimConnect();
void lf_sendQueuedCommands();
void lf_onSimObjectData(const SimConnectRecvSimObjectDataMsg& message);
void lf_rememberUserStand();

// Set by the quit message: the dispatch loop closes the link after the pass.
extern bool simQuitReceived;

// The header band's simulator fields of the main window, each write followed by a repaint.
void lf_showSimConnected(bool connected);
void lf_showSimReady(bool ready);
void lf_showSimStatusText(const std::string& text);
void lf_repaintHeader();

} // namespace apv
