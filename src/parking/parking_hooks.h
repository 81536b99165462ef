#pragma once
// Hands the live-traffic client and the painted panels their view of the
// parking, the engine counts and the add-on airport scan. Called once at
// program start, before any reader or paint can ask.
namespace apv {

void gf_installParkingHooks();

} // namespace apv
