#pragma once
// The window's status line: one sticky error text or one information text.
// Callable from any thread; they change the texts and invalidate the message
// band, the UI thread draws it.
#include <string_view>

namespace apv {

void gf_showError(std::string_view text);
// Dropped while an error is shown; log asks for a log line of a non-empty text.
void gf_showMessage(std::string_view text, bool log = true);
void gf_clearMessage();

// The three places that may end an error: a typed simulator path, the second
// step of a parking recompute and the restart.
void gf_clearError();
// One second of running flight: an information text shown for 25 such seconds expires.
void gf_ageStatusMessage();

} // namespace apv
