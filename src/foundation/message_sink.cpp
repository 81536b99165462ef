// Where the foundation's user messages go: the installed sink, else the log.
#include "foundation/message_sink.h"

#include "foundation/log.h"

#include <atomic>

namespace apv {

namespace {
std::atomic<MessageSink> messageSink{nullptr};
}

void gf_setMessageSink(MessageSink sink) { messageSink = sink; }

void gf_showFoundationMessage(std::string_view text)
{
    if (const MessageSink sink = messageSink.load())
        sink(text);
    else
        gf_log(text);
}

} // namespace apv
