#pragma once
// The link thread's side of the user aircraft's details.
#include "simconnect/simconnect.h"

#include <cstddef>
#include <string>

namespace apv {

void lf_onUserTitle(const SimConnectRecvSimObjectDataMsg& message);
void lf_onUserModel(const SimConnectRecvSimObjectDataMsg& message);

void lf_setUserTitle(const std::string& title);
void lf_setUserHalfSpan(double halfSpanNm);
void lf_setUserModelResult(double halfSpanNm, int category);

// The first maxBytes of a UTF-8 text or fewer, never splitting a character.
std::string gf_cutAtCharacter(const std::string& text, std::size_t maxBytes);

} // namespace apv
