#pragma once
// The weather reader: the nearest METAR station to the user's aircraft, then
// the weather there, and its QNH kept current.
namespace apv {

// One nearest-METAR request; true when a station was stored.
bool lf_nearestMetar(int& code);

// The reader's loop; always false, with the ending code of the reader frame.
bool lf_weatherLoop(int& code);

// The thread procedure (the run start detaches it).
void WeatherReader();

} // namespace apv
