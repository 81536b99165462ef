#pragma once
// Login at the live-traffic service before the readers start, logout at exit.
namespace apv {

// Fewer days left than this gives the expiry warning.
inline constexpr int rtExpiryWarningDays = 3;

// One login request on weatherClient; the failing status goes into code
// (left alone on a transport failure).
bool lf_postAuth(int& code);

// The login of the run start: user errors for 402, 404, 405, a system error for
// 500; otherwise copies the GUID (empty when the login failed) to trafficClient.
void gf_authenticateRt();

// The logout on trafficClient; failures are only logged.
void gf_deauthenticateRt();

} // namespace apv
