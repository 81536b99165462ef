#pragma once
// Hands the live-traffic client, the simulator link and the painted panels
// their view of the parking and the engine counts. Called once at program
// start, before any reader, link or paint can ask.
namespace apv {

void gf_installParkingHooks();

} // namespace apv
