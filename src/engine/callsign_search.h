#pragma once
// Finding the simulator object of a live aircraft: the window's callsign
// search and the callsign-to-object-id file.
#include <cstdint>
#include <string>

namespace apv {

// The object id found by the last search; 0 when none.
extern std::uint32_t callsignSearchObjectId;

// The act with the CALLSIGN_2_OBJECTID callsign that is in the simulator.
void gf_findCallsign();
// Callsign2ObjectId.txt of every act in the simulator.
void gf_writeCallsignObjectIds();
// The object the search found goes: the search points at nothing, the text
// next to the box is emptied and the box shows boxCallsign (an aircraft that
// only gets a new object keeps being searched by its callsign). Nothing for
// another object or for 0.
void gf_forgetSearchedObject(std::uint32_t objectId, const std::string& boxCallsign = {});

} // namespace apv
