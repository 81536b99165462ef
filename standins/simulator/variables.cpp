/*
 * Builds and reads the binary blocks that carry simulation variables, and measures distances on a
 * sphere. gf_encodeBlock walks a definition in order, gets each variable by name from lf_read and
 * appends it in the datum's type; gf_decodeBlock first checks the block's size, then walks the
 * same order and hands the numbers to lf_write. Angles are held in degrees and converted at this
 * border when a datum asks for radians. No state is kept between calls.
 */
#include "simulator/variables.h"

#include "simconnect/simconnect.h"
#include "simulator/simulator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

namespace apv::standin {

namespace {

constexpr double degToRad = std::numbers::pi / 180.0;
// Rounding of the heights the client sends back.
constexpr double groundContactFeet = 0.01;

// Lets names and units match in any letter case. std::toupper is undefined for a negative char,
// hence the cast to unsigned char.
std::string lf_upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool lf_radians(const Datum& d) { return lf_upper(d.units).rfind("RADIAN", 0) == 0; }

// lf_read fills at most one of the two members. The datum's type later picks which is sent, so a
// title asked for as a float goes out as 0.
struct Value {
    double number = 0;
    std::string text;
};

// Civil date of a day count since 1970-01-01.
void lf_civil(std::int64_t days, std::int64_t& year, int& dayOfYear)
{
    // Days now count from 1 March of year 0, which puts the leap day at the end of a counted year.
    // Day 0 becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, so m and d are 1 and the
    // year is 1969 + 1 = 1970.
    days += 719468;
    // Integer division cuts towards zero, so a negative count is moved down first; otherwise doe
    // would fall below 0.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    y += m <= 2;
    year = y;
    static constexpr int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    dayOfYear = before[m - 1] + static_cast<int>(d) + (leap && m > 2 ? 1 : 0);
}

// A name that no branch knows gives 0 and an empty text, so its datum still takes its place in the
// block. With both user and ai set, the user aircraft is read.
Value lf_read(const Datum& d, const VariableSource& src)
{
    const std::string n = lf_upper(d.name);
    const double angle = lf_radians(d) ? degToRad : 1.0;
    Value v;
    std::int64_t year = 0;
    int dayOfYear = 0;
    // Rounds down before 1970 too, to agree with the seconds of the day: zulu -1 is day -1 at
    // second 86399.
    lf_civil(src.zulu >= 0 ? src.zulu / 86400 : (src.zulu - 86399) / 86400, year, dayOfYear);
    if (n == "ZULU TIME") v.number = static_cast<double>(((src.zulu % 86400) + 86400) % 86400);
    else if (n == "ZULU DAY OF YEAR") v.number = dayOfYear;
    else if (n == "ZULU YEAR") v.number = static_cast<double>(year);
    else if (const UserAircraft* u = src.user) {
        if (n == "PLANE LATITUDE") v.number = u->latitude;
        else if (n == "PLANE LONGITUDE") v.number = u->longitude;
        else if (n == "PLANE PITCH DEGREES") v.number = u->pitch * angle;
        else if (n == "PLANE BANK DEGREES") v.number = u->bank * angle;
        else if (n == "PLANE HEADING DEGREES TRUE") v.number = u->heading * angle;
        else if (n == "PLANE ALTITUDE") v.number = u->altitude;
        else if (n == "PLANE ALT ABOVE GROUND") v.number = u->altitudeAboveGround;
        else if (n == "GROUND ALTITUDE") v.number = u->altitude - u->altitudeAboveGround;
        else if (n == "GROUND VELOCITY") v.number = u->groundVelocity;
        else if (n == "AIRSPEED TRUE") v.number = u->groundVelocity;
        else if (n == "SIM ON GROUND") v.number = u->onGround ? 1 : 0;
        else if (n == "LIGHT STATES" || n == "LIGHT ON STATES") v.number = static_cast<double>(u->lightStates);
        else if (n == "TITLE") v.text = u->title;
        else if (n == "ATC MODEL") v.text = u->atcModel;
        else if (n == "ATC ID") v.text = "USER";
    } else if (const AiObjectState* o = src.ai) {
        // The ground is flat at the airport's elevation, and an object below it has height 0. With
        // elevation 100, rest height 10 and altitude 110.005, the height 10.005 is within 10 +
        // 0.01, so SIM ON GROUND is 1.
        const double agl = std::max(0.0, o->altitude - src.airportElevation);
        if (n == "PLANE LATITUDE") v.number = o->latitude;
        else if (n == "PLANE LONGITUDE") v.number = o->longitude;
        else if (n == "PLANE PITCH DEGREES") v.number = o->pitch * angle;
        else if (n == "PLANE BANK DEGREES") v.number = o->bank * angle;
        else if (n == "PLANE HEADING DEGREES TRUE") v.number = o->heading * angle;
        else if (n == "PLANE ALTITUDE") v.number = o->altitude;
        else if (n == "VERTICAL SPEED") v.number = o->verticalSpeed;
        else if (n == "AIRSPEED TRUE") v.number = o->airspeed;
        else if (n == "PLANE ALT ABOVE GROUND") v.number = agl;
        else if (n == "GROUND ALTITUDE") v.number = src.airportElevation;
        // Its wheels touch once its centre of gravity is down to the model's rest height.
        else if (n == "SIM ON GROUND") v.number = agl <= o->staticCg.heightFeet + groundContactFeet ? 1 : 0;
        else if (n == "STATIC CG TO GROUND") v.number = o->staticCg.heightFeet;
        else if (n == "STATIC PITCH") v.number = o->staticCg.pitchDegrees * degToRad;
        else if (n == "SPOILERS HANDLE POSITION") v.number = o->spoilersHandle;
        else if (n == "GENERAL ENG THROTTLE LEVER POSITION:1") v.number = o->throttle1;
        else if (n == "GENERAL ENG THROTTLE LEVER POSITION:2") v.number = o->throttle2;
        else if (n == "TITLE") v.text = o->title;
        else if (n == "ATC ID") v.text = o->atcId;
    }
    return v;
}

// Takes the opposite way to lf_read for the settable variables. Other names, such as GROUND
// ALTITUDE, are passed over without an error.
void lf_write(const Datum& d, double number, AiObjectState& o)
{
    const std::string n = lf_upper(d.name);
    const double angle = lf_radians(d) ? 1.0 / degToRad : 1.0;
    if (n == "PLANE LATITUDE") o.latitude = number;
    else if (n == "PLANE LONGITUDE") o.longitude = number;
    else if (n == "PLANE PITCH DEGREES") o.pitch = number * angle;
    else if (n == "PLANE BANK DEGREES") o.bank = number * angle;
    else if (n == "PLANE HEADING DEGREES TRUE") o.heading = number * angle;
    else if (n == "PLANE ALTITUDE") o.altitude = number;
    else if (n == "VERTICAL SPEED") o.verticalSpeed = number;
    else if (n == "AIRSPEED TRUE") o.airspeed = number;
    else if (n == "SPOILERS HANDLE POSITION") o.spoilersHandle = number;
    else if (n == "GENERAL ENG THROTTLE LEVER POSITION:1") o.throttle1 = number;
    else if (n == "GENERAL ENG THROTTLE LEVER POSITION:2") o.throttle2 = number;
}

// Appends the raw bytes in the machine's own order. The argument's type sets the width, which is
// why callers cast first.
template <class T>
void lf_append(std::string& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// 0 stands for variable-length text and unknown types alike; gf_decodeBlock refuses both.
std::size_t lf_fixedSize(std::uint32_t type)
{
    switch (type) {
    case 1: return 4; // 32-bit integer
    case 3: return 4; // 32-bit float
    case simConnectTypeInt64: return 8;
    case simConnectTypeFloat64: return 8;
    case simConnectTypeString32: return 32;
    default: return 0;
    }
}

} // namespace

std::string gf_encodeBlock(const std::vector<Datum>& definition, const VariableSource& source)
{
    std::string out;
    for (const Datum& d : definition) {
        const Value v = lf_read(d, source);
        switch (d.type) {
        case 1: lf_append(out, static_cast<std::int32_t>(std::llround(v.number))); break;
        case 3: lf_append(out, static_cast<float>(v.number)); break;
        case simConnectTypeInt64: lf_append(out, static_cast<std::int64_t>(std::llround(v.number))); break;
        case simConnectTypeFloat64: lf_append(out, v.number); break;
        case simConnectTypeString32: {
            char text[32] = {};
            // At most 31 characters are copied into the zeroed array, so a longer text is cut and
            // the last byte stays zero.
            std::strncpy(text, v.text.c_str(), sizeof text - 1);
            out.append(text, sizeof text);
            break;
        }
        case simConnectTypeStringV: {
            // Zero-terminated, padded to whole words.
            std::string text = v.text;
            text.push_back('\0');
            // "USER" with its zero is 5 bytes and grows to 8; an empty text still takes 4.
            text.resize((text.size() + 3) / 4 * 4, '\0');
            out += text;
            break;
        }
        default: break;
        }
    }
    return out;
}

std::size_t gf_blockSize(const std::vector<Datum>& definition, const VariableSource& source)
{
    // Encodes the whole block because a variable-length text makes the size depend on the source's
    // current values.
    return gf_encodeBlock(definition, source).size();
}

bool gf_decodeBlock(const std::vector<Datum>& definition, std::string_view block, AiObjectState& object)
{
    // The full size is checked before anything is written, so a refused block leaves the object
    // untouched and the copies below stay inside the block.
    std::size_t need = 0;
    for (const Datum& d : definition) {
        const std::size_t n = lf_fixedSize(d.type);
        if (n == 0)
            return false; // variable-length texts are never written
        need += n;
    }
    if (need != block.size())
        return false;
    const char* p = block.data();
    for (const Datum& d : definition) {
        // Values are copied out with memcpy because they need not be aligned: a 64-bit float after
        // a 32-bit integer starts at offset 4.
        double number = 0;
        switch (d.type) {
        case 1: { std::int32_t v; std::memcpy(&v, p, 4); number = v; break; }
        case 3: { float v; std::memcpy(&v, p, 4); number = v; break; }
        case simConnectTypeInt64: { std::int64_t v; std::memcpy(&v, p, 8); number = static_cast<double>(v); break; }
        case simConnectTypeFloat64: std::memcpy(&number, p, 8); break;
        default: break;
        }
        if (d.type != simConnectTypeString32)
            lf_write(d, number, object);
        // A fixed text is not written to the object, but its 32 bytes must still be stepped over.
        p += lf_fixedSize(d.type);
    }
    return true;
}

double gf_distanceMeters(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * degToRad, p2 = lat2 * degToRad;
    const double dp = p2 - p1, dl = (lon2 - lon1) * degToRad;
    // Haversine formula, which stays accurate for small distances. The squared sine also makes
    // longitude differences of 359 and 1 degrees equal, so no wrapping is needed. One degree of
    // latitude gives 60 minutes of arc, or 111120 m.
    const double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // One nautical mile per minute of arc, as the system counts.
    const double arcMinutes = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) / degToRad * 60.0;
    return arcMinutes * 1852.0;
}

} // namespace apv::standin
