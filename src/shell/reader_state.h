#pragma once
// The state of a live-traffic reader as the window's header shows it.
namespace apv {

enum ReaderState : int {
    READER_OK = 1,
    READER_NO_DATA = 2,
    READER_STOPPED = 3,
};

} // namespace apv
