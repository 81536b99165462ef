#pragma once
// Messages that a foundation step shows the user. The foundation sits below
// the window, so the program installs the status line as their sink at start;
// until then (and in programs without a window) they go to the log.
#include <string_view>

namespace apv {

using MessageSink = void (*)(std::string_view text);

// Null puts the log back as the sink.
void gf_setMessageSink(MessageSink sink);
void gf_showFoundationMessage(std::string_view text);

} // namespace apv
