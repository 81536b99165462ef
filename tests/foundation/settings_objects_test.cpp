// Reading rules of the value texts, the set and toggle operations and the
// controls the settings make.
#include "foundation/settings.h"
#include "settings_test_support.h"
#include "support/kept_settings.h"

#include <climits>

namespace apv {
namespace {

using test::FakeControls;
using test::SettingsFileTest;

// Builds a parameters element with one parameter named X, the key used by the settings that read
// it. A null value leaves the attribute out altogether, which is a different input from an empty
// one.
pugi::xml_document lf_documentWith(const char* value)
{
    pugi::xml_document doc;
    pugi::xml_node p = doc.append_child("parameters").append_child("parameter");
    p.append_attribute("name") = "X";
    if (value != nullptr)
        p.append_attribute("value") = value;
    return doc;
}

TEST(SettingReading, BoolTakesTheFirstLetter)
{
    struct Case {
        const char* text; // null: no value attribute
        bool expected;
    };
    // Only the first character counts, so "1000" is true by its 1, while " true" fails on its
    // blank and "on" on its o. The setting starts out true, so the false rows, the missing value
    // among them, show that the read replaced the default.
    const Case cases[] = {
        {"Y", true},       {"yes", true},   {"t", true},     {"true", true}, {"T", true},
        {"1", true},       {"1000", true},  {"n", false},    {"0", false},   {"f", false},
        {"false", false},  {"", false},     {" true", false}, {"on", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(no value)" : c.text);
        BoolParameter setting{"X", true};
        EXPECT_TRUE(setting.read(lf_documentWith(c.text)));
        EXPECT_EQ(setting.value.load(), c.expected);
    }
}

TEST(SettingReading, IntReadsLikeTheXmlLibraryThenClampsToItsBounds)
{
    struct Case {
        const char* text;
        int min;
        int max;
        int expected;
    };
    // Digits are read up to the first character that does not fit, so "12abc" gives 12 and "3.9"
    // gives 3. Text without a number gives 0, which the bounds may still move: "abc" within 2 to
    // 100 ends as 2. A number too large for an int stops at INT_MAX instead of wrapping, and then
    // becomes 300 under a maximum of 300. No row expects the default 5, so falling back to it
    // would show.
    const Case cases[] = {
        {"42", INT_MIN, INT_MAX, 42},
        {"  42", INT_MIN, INT_MAX, 42},
        {"+7", INT_MIN, INT_MAX, 7},
        {"-12", INT_MIN, INT_MAX, -12},
        {"0x10", INT_MIN, INT_MAX, 16},
        {"0X1f", INT_MIN, INT_MAX, 31},
        {"-0x10", INT_MIN, INT_MAX, -16},
        {"12abc", INT_MIN, INT_MAX, 12},
        {"3.9", INT_MIN, INT_MAX, 3},
        {"abc", INT_MIN, INT_MAX, 0},
        {"", INT_MIN, INT_MAX, 0},
        {nullptr, INT_MIN, INT_MAX, 0},
        {"99999999999", INT_MIN, INT_MAX, INT_MAX},
        {"-99999999999", INT_MIN, INT_MAX, INT_MIN},
        // then within [minimum, maximum]
        {"150", 2, 100, 100},
        {"1", 2, 100, 2},
        {"abc", 2, 100, 2},
        {"-2", -1, 300, -1},
        {"99999999999", -1, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(no value)" : c.text);
        NumberParameter setting{"X", 5, c.min, c.max};
        EXPECT_TRUE(setting.read(lf_documentWith(c.text), false));
        EXPECT_EQ(setting.value.load(), c.expected);
    }
}

TEST(SettingReading, TextIsTakenAsFoundAndAMissingValueIsEmpty)
{
    StringParameter setting{"X", "default"};
    EXPECT_TRUE(setting.read(lf_documentWith(" EZY12 & <x> ")));
    EXPECT_EQ(setting.value(), " EZY12 & <x> ");
    // The element is there, so the read succeeds and the text becomes empty; the default is for a
    // missing element only.
    EXPECT_TRUE(setting.read(lf_documentWith(nullptr)));
    EXPECT_EQ(setting.value(), "");
}

TEST(SettingReading, MissingElementGivesTheDefaultAndFalse)
{
    pugi::xml_document doc;
    doc.append_child("parameters");
    // Each setting is moved off its default before the read, so the checks at the end prove that
    // the default was put back and the old value not merely left alone.
    BoolParameter b{"X", true};
    b.value = false;
    NumberParameter n{"X", 7, 0, 10};
    n.value = 3;
    StringParameter s{"X", "d"};
    s.assign("other");
    EXPECT_FALSE(b.read(doc));
    EXPECT_FALSE(n.read(doc, true));
    EXPECT_FALSE(s.read(doc));
    EXPECT_TRUE(b.value.load());
    EXPECT_EQ(n.value.load(), 7);
    EXPECT_EQ(s.value(), "d");
}

using SettingOperations = SettingsFileTest;

TEST_F(SettingOperations, SetBeyondABoundStoresAndLogsTheBound)
{
    // The fixture writes no parameters.xml, so this first set also has to create it. The value is
    // clamped before it is stored and logged: 150 becomes 100 in memory, in the file and in the
    // log.
    lateralRangePar.set(150);
    EXPECT_EQ(lateralRangePar.value.load(), 100);
    EXPECT_EQ(stored("LATERAL_RANGE"), "100");
    maxLivePar.set(-5);
    EXPECT_EQ(maxLivePar.value.load(), -1);
    EXPECT_EQ(stored("MAX_LIVE"), "-1");
    EXPECT_TRUE(logged("LATERAL_RANGE=100"));
    EXPECT_TRUE(logged("MAX_LIVE=-1"));
}

TEST_F(SettingOperations, ValuesAreWrittenInTheirTextForms)
{
    // Assigning the value changes memory only and needs save() to reach the file and the log,
    // while set() does all of it in one call.
    logPar.value = false;
    logPar.save();
    mainWindowXPar.value = -250;
    mainWindowXPar.save();
    destinationPar.set("EDDF");
    EXPECT_EQ(stored("LOG"), "false");
    EXPECT_EQ(stored("MAIN_WINDOW_X"), "-250");
    EXPECT_EQ(stored("DESTINATION"), "EDDF");
    EXPECT_TRUE(logged("LOG=false"));
    EXPECT_TRUE(logged("MAIN_WINDOW_X=-250"));
    EXPECT_TRUE(logged("DESTINATION=EDDF"));
}

TEST_F(SettingOperations, ToggleActsOnlyOnItsOwnControl)
{
    FakeControls window;
    weekPar.createCheckBox(nullptr, nullptr, 71);
    const HWND box = weekPar.hwnd.load();
    ASSERT_NE(box, nullptr);

    // The command carries the id of another control, so the call must return false and leave the
    // mark, the value and the disk as they were; the file does not even exist yet.
    EXPECT_FALSE(gf_toggleBoolParameter(nullptr, parkSoftPar.controlId, weekPar));
    EXPECT_FALSE(FakeControls::of(box).checked);
    EXPECT_FALSE(weekPar.value.load());
    EXPECT_FALSE(std::filesystem::exists(path));

    // WM_COMMAND's high word carries the notification code.
    EXPECT_TRUE(gf_toggleBoolParameter(nullptr, (1U << 16) | weekPar.controlId, weekPar));
    EXPECT_TRUE(FakeControls::of(box).checked);
    EXPECT_TRUE(weekPar.value.load());
    EXPECT_EQ(stored("WEEK"), "true");

    // The mark on the control decides, not the value.
    weekPar.value = false;
    // The box is still checked from the step before while the value was forced to false. Going by
    // the mark, the toggle unchecks the box and stores false; inverting the value would have
    // stored true.
    EXPECT_TRUE(gf_toggleBoolParameter(nullptr, weekPar.controlId, weekPar));
    EXPECT_FALSE(FakeControls::of(box).checked);
    EXPECT_FALSE(weekPar.value.load());
    EXPECT_EQ(stored("WEEK"), "false");
}

TEST(SettingControls, AreMadeOnTheirRowsAsTheWindowExpects)
{
    // Declared before the window so that it is destroyed after it. The controls leave their
    // handles in setting objects that all tests share, and other tests expect those handles to be
    // null.
    const test::KeptSettings kept;
    FakeControls window;
    logPar.createCheckBox(nullptr, nullptr, 652);
    alwaysOnTopPar.createCheckBox(nullptr, nullptr, 748);
    matchingDepthPar.createEditBox(nullptr, nullptr, 217, 24, nullptr);
    unblockButton.create(nullptr, nullptr, 323, 70);
    ASSERT_EQ(window.controls.size(), 4U);

    const auto& check = window.controls[0];
    EXPECT_EQ(check.kind, "check");
    EXPECT_EQ(check.id, 32779);
    // A check box sits two units below its row, so row 147 gives y 149. Edit boxes and buttons
    // start on the row itself, as 203 and 257 show below.
    EXPECT_EQ(std::tie(check.x, check.y, check.width, check.height), std::make_tuple(652, 149, 12, 12));
    EXPECT_TRUE(check.checked);
    EXPECT_TRUE(check.enabled);
    EXPECT_FALSE(window.controls[1].checked);

    const auto& edit = window.controls[2];
    EXPECT_EQ(edit.kind, "edit");
    EXPECT_EQ(edit.id, 32808);
    EXPECT_EQ(std::tie(edit.x, edit.y, edit.width, edit.height), std::make_tuple(217, 203, 24, 16));
    EXPECT_FALSE(edit.enabled);

    const auto& button = window.controls[3];
    EXPECT_EQ(button.kind, "button");
    EXPECT_EQ(button.text, "Unblock");
    EXPECT_EQ(std::tie(button.x, button.y, button.width, button.height), std::make_tuple(323, 257, 70, 20));
    EXPECT_FALSE(button.enabled);

    // The fake hands out the address of its record as the handle. The records live in a deque,
    // which does not move them when more are added at the end, so earlier handles stay valid.
    EXPECT_EQ(logPar.hwnd.load(), reinterpret_cast<HWND>(&window.controls[0]));
    EXPECT_EQ(unblockButton.hwnd.load(), reinterpret_cast<HWND>(&window.controls[3]));
}

// Only the addresses of these two handlers are compared. Their different results keep the bodies
// distinct, so a linker that merges identical functions cannot give both the same address.
std::intptr_t lf_firstProc(HWND, unsigned, std::uintptr_t, std::intptr_t) { return 1; }
std::intptr_t lf_secondProc(HWND, unsigned, std::uintptr_t, std::intptr_t) { return 2; }

TEST(SettingControls, EditBoxKeepsTheHandlerItReplaced)
{
    const test::KeptSettings kept;
    FakeControls window;
    destinationPar.createEditBox(nullptr, nullptr, 217, 50, lf_firstProc);
    // savedProc takes what the layer returns as the former handler. A new fake control has none,
    // so null is kept here even though the new handler was installed.
    EXPECT_EQ(destinationPar.savedProc, nullptr);
    EXPECT_EQ(FakeControls::of(destinationPar.hwnd).proc, lf_firstProc);
    // A layer that hands back its own handler gets it kept in the binding.
    FakeControls::of(destinationPar.hwnd).proc = lf_secondProc;
    blockCallsignPar.createEditBox(nullptr, nullptr, 217, 100, lf_firstProc);
    EXPECT_EQ(blockCallsignPar.savedProc, nullptr);
    EXPECT_EQ(window.subclassEdit(blockCallsignPar.hwnd, lf_secondProc), lf_firstProc);
}

TEST(SettingControls, WithoutAWindowLayerNothingHappens)
{
    // No fake window is made here, so no layer is registered. Creating, showing and enabling must
    // then return quietly and leave the handles null.
    const test::KeptSettings kept;
    logPar.createCheckBox(nullptr, nullptr, 5);
    destinationPar.createEditBox(nullptr, nullptr, 5, 10, lf_firstProc);
    rereadButton.create(nullptr, nullptr, 5, 10);
    logPar.showCheck();
    rereadButton.enable(true);
    EXPECT_EQ(logPar.hwnd.load(), nullptr);
    EXPECT_EQ(destinationPar.hwnd.load(), nullptr);
    EXPECT_EQ(rereadButton.hwnd.load(), nullptr);
}

TEST(SettingValues, FormatAsTheirCurrentValue)
{
    NumberParameter n{"X", 12, 0, 100};
    BoolParameter b{"Y", true};
    EXPECT_EQ(fmt::format("{}/{}", n.value, b.value), "12/true");
    n.value = 40;
    // The format specification reaches the number inside, so a width works as it does for a plain
    // int.
    EXPECT_EQ(fmt::format("{:>4}", n.value), "  40");
}

} // namespace
} // namespace apv
