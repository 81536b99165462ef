// The user aircraft's title and model, and what the system deduces from the
// model: the type designator, its half wingspan and size class.
#include "foundation/errors.h"
#include "foundation/log.h"
#include "records/size_class.h"
#include "refdata/dbase.h"
#include "refdata/lookups.h"
#include "shell/main_window.h"
#include "shell/status_line.h"
#include "simlink/link_internal.h"
#include "simlink/user_aircraft.h"
#include "simlink/user_details.h"

#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace apv {

namespace {

constexpr std::size_t maxTitleBytes = 48;

// The zero-terminated text at the start of the message's data block, never
// read past the message or limit bytes.
std::string lf_blockText(const SimConnectRecvSimObjectDataMsg& message, std::size_t limit)
{
    // The block follows the fixed fields in place, where the member data starts.
    const std::size_t head = sizeof(SimConnectRecvSimObjectDataMsg) - sizeof message.data;
    // A message shorter than its fixed fields would make the unsigned subtraction wrap to a huge
    // length; it counts as having no text.
    const std::size_t available = message.size > head ? message.size - head : 0;
    const char* text = reinterpret_cast<const char*>(&message.data);
    // strnlen stops at the first zero or at the bound, so a text without a terminator is cut
    // instead of read on.
    return std::string(text, strnlen(text, std::min(available, limit)));
}

void lf_showDetail(const std::string& text)
{
    mainWindow.simDetailText = text;
    lf_repaintHeader();
}

void lf_showSpanKnown(bool known)
{
    mainWindow.userSpanKnown = known;
    lf_repaintHeader();
}

// The type designator hidden in an ATC MODEL text.
std::string lf_deduceType(const std::string& model, const std::string& title)
{
    if (model == "A350-900")
        return "A359";
    // The designator stands directly before this marker. A text without the marker goes on to the
    // tests below.
    if (const auto p = model.find(".0.text"); p != std::string::npos) {
        // Keeps p - n from wrapping below zero. lf_onUserModel turns this exception into user
        // error 73.
        if (p < 4)
            throw std::out_of_range("ATC MODEL text too short before .0.text");
        // The longest candidate is tried first, so a shorter code in its tail cannot win. For
        // "X_B77W.0.text" p is 6 and the first try is substr(2, 4), "B77W"; it is accepted only if
        // the wingspan table knows it.
        for (std::size_t n : {4u, 3u, 2u})
            if (const std::string type = model.substr(p - n, n); gf_halfWingspanNm(type) != 0)
                return type;
        // At least eleven characters long here, so the caller does not look it up and falls back
        // to the title or the maximum span.
        return model;
    }
    // "$$:C172" becomes "C172"; at least two characters must follow the prefix.
    if (model.rfind("$$:", 0) == 0 && model.size() >= 5)
        return model.substr(3);
    // The bare number does not tell the variant, so the title decides. The stored title is cut to
    // 48 bytes, so the marker must lie within them. Without a match "737" itself is returned.
    if (model == "737") {
        static constexpr const char* variants[][2] = {
            {"DG 737-800", "B738"}, {"DG 737-700", "B737"}, {"DG 737-600", "B736"}, {"DG 737-900", "B739"}};
        for (const auto& v : variants)
            if (title.find(v[0]) != std::string::npos)
                return v[1];
    }
    return model;
}

void lf_deduceFromModel(std::string model)
{
    gf_logIndented(fmt::format("model raw: {} ", model));
    model = lf_deduceType(model, gf_userTitle());
    std::string line = "SimConnect: User aircraft model: " + model;
    // These models get the half span of an E190 and category 0 without a lookup of their own text,
    // and the summary line is not logged for them.
    if (model.find("camerapod") != std::string::npos || model.find("Crew Vessel") != std::string::npos) {
        lf_showSpanKnown(true);
        lf_setUserModelResult(gf_halfWingspanNm("E190"), 0);
        return;
    }
    // Only texts of up to four characters are looked up as designators. maxHalfWingspan doubles as
    // the mark for an unknown span, which starts the title test below.
    double span = model.size() < 5 ? gf_halfWingspanNm(model) : maxHalfWingspan;
    bool known = span != maxHalfWingspan;
    if (!known) {
        const std::string title = gf_userTitle();
        for (const char* type : {"A319", "A320", "A321"}) {
            // rfind from position 0 matches only at the start of the title. On a match the model
            // is replaced too, so the category below follows the deduced type.
            if (title.rfind(std::string("Aerosoft ") + type, 0) != 0)
                continue;
            model = type;
            line = "SimConnect: User aircraft model deduced from title: " + model;
            span = gf_halfWingspanNm(model);
            known = span != 0;
            // The table answered 0 for this type; the maximum is put back so that no zero span is
            // stored.
            if (!known)
                span = maxHalfWingspan;
            break;
        }
    }
    if (known) {
        lf_showSpanKnown(true);
        // Nautical miles to metres: 0.01 becomes 18.5.
        line += fmt::format(", half wing span: {:.1F} meter", span * 1852);
    } else {
        lf_showSpanKnown(false);
        gf_showMessage("User aircraft wing span unknown, max is taken instead, please report in my Forum!");
    }
    const int category = gf_aircraftCategory(model);
    lf_setUserModelResult(span, category);
    line += fmt::format(", category: {}", gf_sizeClassName(category));
    gf_logIndented(line);
}

} // namespace

std::string gf_cutAtCharacter(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte to be dropped, and it exists because the text is longer than
    // maxBytes. If a two-byte character fills bytes 47 and 48 and the limit is 48, text[48] is a
    // continuation byte, end falls to 47 and the whole character goes.
    std::size_t end = maxBytes;
    // Back off over continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void lf_onUserTitle(const SimConnectRecvSimObjectDataMsg& message)
{
    std::string title = lf_blockText(message, 4096);
    // An empty answer keeps the title known so far.
    if (title.empty()) {
        gf_log("! title of your ac is empty?");
        return;
    }
    // Cut before the comparison, because the stored title is the cut one; a long title would
    // otherwise look new at each answer.
    title = gf_cutAtCharacter(title, maxTitleBytes);
    if (title == gf_userTitle())
        return;
    lf_showDetail(title);
    lf_setUserTitle(title);
    gf_logIndented("SimConnect: User aircraft title: " + title);
}

void lf_onUserModel(const SimConnectRecvSimObjectDataMsg& message)
{
    const std::string model = lf_blockText(message, 32);
    try {
        if (model.empty()) {
            lf_showDetail("Unknown (encrypted?) aircraft");
            gf_showMessage(
                "171: No model info from your user aircraft received in SimConnect, CRJ7 is taken instead");
            const double span = gf_halfWingspanNm("CRJ7");
            // Only the span is replaced, by the maximum if the table lacks the type; the category
            // stays as it was.
            lf_setUserHalfSpan(span != 0 ? span : maxHalfWingspan);
            return;
        }
        lf_deduceFromModel(model);
    } catch (const UserErrorException&) {
        // Passed on unchanged so that it keeps its own number, while other standard exceptions
        // become error 73 below. SimClient catches both and shows the text.
        throw;
    } catch (const std::exception&) {
        throw UserErrorException(73, "It looks like you have not selected an aircraft as user vehicle");
    }
}

} // namespace apv
