#pragma once
// Leaving the park airport in flight (inside the parking). Main-loop thread.
namespace apv {

// As gf_leaveParkAirport, but a learned file that could not be saved keeps the
// park airport as it is, for the next step to try again.
void lf_leaveParkAirportInFlight();

} // namespace apv
