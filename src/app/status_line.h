#pragma once
// The window's status line: one sticky error text or one information text.
// Callable from any thread.
#include <string_view>

namespace apv {

void gf_showError(std::string_view text);
void gf_showMessage(std::string_view text, bool log = true);
void gf_clearMessage();

} // namespace apv
