// parameters.xml as a file: the start-up read, saves and removals, what
// survives them, the faults a damaged file or two threads could cause, and
// the meta block of the program's XML files.
#include "foundation/message_sink.h"
#include "foundation/parameters_xml.h"
#include "foundation/settings.h"
#include "foundation/time.h"
#include "foundation/version.h"
#include "settings_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace apv {
namespace {

using test::FakeControls;
using ParametersFile = test::SettingsFileTest;

// The keys of a new file: every stored setting by kind, livery folders left out.
const std::vector<std::string> newFileKeys = {
    "SIM_TIME", "KEEP_SIM_TIME_PAR", "RT_PARKTRAFFIC_ONLY", "MSFS_2020", "CALLSIGN_OBJECTIDS", "COLLISION_USER_AIR",
    "COLLISION_USER_GND", "COLLISION_LIVE_PARKED_GND", "SUPPRESS_STUB", "LOG", "ALWAYS_ON_TOP", "SCAN_LIVERIES",
    "LIG_AUTOMATIC", "LIG_PRIORITIZE", "SCAN_AIRPORTS", "LIGHT_AIRCRAFT", "HELICOPTERS", "HIGH_PERF_AIRCRAFT",
    "NAV_LIGHTS_WHILE_PARKED", "AUTO_RANGE", "LEARN_SOFT", "STRAIGHT_PBS_ONLY", "PARK_SOFT", "PARK_FAKE", "WEEK",
    "INITIAL_LOAD_ONLY", "GUID_CHANGES", "CUSTOM_PARKING_PERCENTAGE", "MAIN_WINDOW_X", "MAIN_WINDOW_Y",
    "LAST_EPOCH_TIME", "HOLDING_THRESHOLD_METERS", "MAX_HOLDING_MINUTES", "MATCHING_DEPTH", "LATERAL_RANGE",
    "MAX_FIT", "AUTO_RANGE_ABOVE_HEIGHT", "MAX_LIVE", "AIRPORT_RANGE", "AIRPORT_HEIGHT", "CUSTOM_MAX_PARK",
    "TIME_SHIFT_DAYS", "TIME_SHIFT_HOURS", "TIME_SHIFT_MINS", "PROGRAM_VERSION", "MSFS_INSTALL_PATH",
    "PROGRAM_INSTALL_PATH", "MYSIMADDON24_VERSION", "MSFS_2024_INSTALL_PATH", "DESTINATION", "BLOCK_CALLSIGN"};

// Keeps the file's order and its duplicates, so a comparison with a list of keys also catches a
// key that is written twice or in the wrong place.
std::vector<std::string> lf_names(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.first);
    return names;
}

TEST_F(ParametersFile, FirstStartWritesEveryStoredSettingInRegistrationOrder)
{
    lateralRangePar.value = 77; // a value from before the read is not what a new file gets
    gf_readParameterFile(gf_registeredParameters());

    const auto entries = this->entries();
    // A new stored setting has to be added to newFileKeys at its place in the registration order,
    // or this comparison fails.
    EXPECT_EQ(lf_names(entries), newFileKeys);
    EXPECT_EQ(stored("MSFS_2020"), "true");
    EXPECT_EQ(stored("SIM_TIME"), "false");
    EXPECT_EQ(stored("MAX_LIVE"), "-1");
    EXPECT_EQ(stored("LAST_EPOCH_TIME"), "0");
    EXPECT_EQ(stored("LATERAL_RANGE"), "40");
    EXPECT_EQ(stored("DESTINATION"), "");
    EXPECT_EQ(lateralRangePar.value.load(), 40);
    EXPECT_TRUE(logged(path + " not found, default values taken:"));
    EXPECT_TRUE(logged("LATERAL_RANGE=40"));
    EXPECT_TRUE(logged("\"" + path + "\" saved"));
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(fileText().rfind("<?xml version=\"1.0\"?>", 0), 0U);
}

TEST_F(ParametersFile, ReadAppliesBoundsAndAppendsMissingKeysAtTheEnd)
{
    writeParameters("\t<parameter name=\"LATERAL_RANGE\" value=\"150\" />\n"
                    "\t<parameter name=\"MAX_LIVE\" value=\"-2\" />\n"
                    "\t<parameter name=\"TIME_SHIFT_DAYS\" value=\"29\" />\n"
                    "\t<parameter name=\"AUTO_RANGE_ABOVE_HEIGHT\" value=\"350\" />\n"
                    "\t<parameter name=\"MATCHING_DEPTH\" value=\"none\" />\n"
                    "\t<parameter name=\"LOG\" value=\"no\" />\n"
                    "\t<parameter name=\"BLOCK_CALLSIGN\" value=\"DLH4AB\" />\n");
    gf_readParameterFile(gf_registeredParameters());

    // Bounds change the value in memory, not the text in the file: LATERAL_RANGE reads 150 and
    // becomes 100, while the file keeps "150". In the same way 29 days become 28 and a MAX_LIVE of
    // -2 becomes -1. Text that is no number still ends in a usable value, here 1 for
    // MATCHING_DEPTH.
    EXPECT_EQ(lateralRangePar.value.load(), 100);
    EXPECT_EQ(maxLivePar.value.load(), -1);
    EXPECT_EQ(timeShiftDaysPar.value.load(), 28);
    EXPECT_EQ(autoRangeAboveHeightPar.value.load(), 18000);
    EXPECT_EQ(matchingDepthPar.value.load(), 1);
    EXPECT_FALSE(logPar.value.load());
    EXPECT_EQ(blockCallsignPar.value(), "DLH4AB");
    EXPECT_TRUE(logged("from \"" + path + "\""));

    // Values read are stored as they were found; absent keys follow in registration order.
    const auto names = lf_names(entries());
    // The seven keys found are part of newFileKeys, so appending only the absent ones gives the
    // same total. The check has to stop the test on failure because the iterators below step seven
    // entries in.
    ASSERT_EQ(names.size(), newFileKeys.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
              (std::vector<std::string>{"LATERAL_RANGE", "MAX_LIVE", "TIME_SHIFT_DAYS", "AUTO_RANGE_ABOVE_HEIGHT",
                                        "MATCHING_DEPTH", "LOG", "BLOCK_CALLSIGN"}));
    EXPECT_EQ(names[7], "SIM_TIME");
    EXPECT_EQ(stored("LATERAL_RANGE"), "150");
    EXPECT_EQ(stored("MSFS_2020"), "true");
}

TEST_F(ParametersFile, UnknownKeysAndOtherElementsSurviveReadsAndSaves)
{
    test::writeFile(path, "<?xml version=\"1.0\"?>\n<parameters>\n"
                    "\t<parameter name=\"SOMEONE_ELSES\" value=\"keep me\" extra=\"1\" />\n"
                    "\t<note>hand-made</note>\n"
                    "</parameters>\n<trailer />\n");
    gf_readParameterFile(gf_registeredParameters());
    // Assigning value changes the setting in memory only; save then writes it. The file is changed
    // in place, so foreign elements, additional attributes and a second top-level element have to
    // come through.
    logPar.value = false;
    logPar.save();
    EXPECT_TRUE(ParameterBase{"AFG_AUTOMATIC"}.remove() == false);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    const pugi::xml_node parameters = doc.child("parameters");
    // The foreign entry is still the first child because absent settings are appended behind what
    // the file already holds.
    EXPECT_STREQ(parameters.first_child().attribute("name").value(), "SOMEONE_ELSES");
    EXPECT_STREQ(parameters.first_child().attribute("extra").value(), "1");
    EXPECT_EQ(stored("SOMEONE_ELSES"), "keep me");
    EXPECT_STREQ(parameters.child("note").text().get(), "hand-made");
    EXPECT_TRUE(doc.child("trailer"));
    EXPECT_EQ(stored("LOG"), "false");
}

// Reading and saving must pick the same element of a duplicated key. If a save changed the second
// one, the next start would read the old 50 again.
TEST_F(ParametersFile, ADuplicateKeyReadsAndSavesTheFirst)
{
    writeParameters("\t<parameter name=\"MAX_LIVE\" value=\"50\" />\n"
                    "\t<parameter name=\"MAX_LIVE\" value=\"60\" />\n");
    gf_readParameterFile(gf_registeredParameters());
    EXPECT_EQ(maxLivePar.value.load(), 50);
    maxLivePar.set(70);

    std::vector<std::string> values;
    for (const auto& [name, value] : entries())
        if (name == "MAX_LIVE")
            values.push_back(value);
    EXPECT_EQ(values, (std::vector<std::string>{"70", "60"}));
}

// An empty livery folder is taken out of the file, and an absent one is neither added nor logged.
// The helper gives "<missing>" for an absent key, which keeps it apart from a key stored with an
// empty text.
TEST_F(ParametersFile, EmptyLiveryFoldersLeaveTheFileAndMissingOnesAreNotAdded)
{
    writeParameters("\t<parameter name=\"lfolder0\" value=\"/sim/Community/ai-traffic\" />\n"
                    "\t<parameter name=\"lfolder3\" value=\"\" />\n");
    gf_readParameterFile(gf_registeredParameters());
    EXPECT_EQ(lfolder0Par.value(), "/sim/Community/ai-traffic");
    EXPECT_EQ(stored("lfolder0"), "/sim/Community/ai-traffic");
    EXPECT_EQ(stored("lfolder3"), "<missing>");
    EXPECT_EQ(stored("lfolder1"), "<missing>");
    EXPECT_TRUE(logged("Parameter lfolder3 removed"));
    EXPECT_TRUE(logged("lfolder0=/sim/Community/ai-traffic"));
    EXPECT_FALSE(logged("lfolder1="));
}

TEST_F(ParametersFile, AFileWithoutParametersElementGainsOneAtTheFirstSave)
{
    test::writeFile(path, "<?xml version=\"1.0\"?>\n<settings>\n\t<parameter name=\"LOG\" value=\"false\" />\n</settings>\n");
    gf_readParameterFile(gf_registeredParameters());
    // LOG stands under settings, not under parameters, so its "false" is not read and the default
    // stays.
    EXPECT_TRUE(logPar.value.load());
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(path.c_str()));
        EXPECT_FALSE(doc.child("parameters"));
    }
    // The read left the file alone; it is this save that adds the parameters element, as a second
    // top-level element behind settings.
    destinationPar.set("LOWW");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    EXPECT_STREQ(doc.first_child().name(), "settings");
    EXPECT_STREQ(doc.child("parameters").child("parameter").attribute("value").value(), "LOWW");
}

// An element without a value attribute is found by its name, so the save does not append a second
// WEEK. It does not add the attribute either, and the new value stays in memory.
TEST_F(ParametersFile, SavingAnElementWithoutValueLeavesItAlone)
{
    writeParameters("\t<parameter name=\"WEEK\" />\n");
    weekPar.value = true;
    weekPar.save();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    const pugi::xml_node week = doc.child("parameters").child("parameter");
    EXPECT_FALSE(week.attribute("value"));
    EXPECT_FALSE(week.next_sibling("parameter"));
}

TEST_F(ParametersFile, RemoveDeletesOnlyAKeyThatIsThere)
{
    writeParameters("\t<parameter name=\"AFG_AUTOMATIC\" value=\"true\" />\n"
                    "\t<parameter name=\"LOG\" value=\"true\" />\n");
    EXPECT_TRUE(ParameterBase{"AFG_AUTOMATIC"}.remove());
    EXPECT_EQ(lf_names(entries()), (std::vector<std::string>{"LOG"}));
    EXPECT_TRUE(logged("Parameter AFG_AUTOMATIC removed"));

    // Text and line count are taken before the call, because removing an absent key must neither
    // rewrite the file nor log anything.
    const std::string before = fileText();
    const auto linesBefore = logLines().size();
    EXPECT_FALSE(ParameterBase{"DEFAULT_PARKING_PERCENTAGE"}.remove());
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(logLines().size(), linesBefore);
}

TEST_F(ParametersFile, RemoveLeavesAMissingFileMissing)
{
    // Removal has nothing to do without a file and must not create one on the way.
    EXPECT_FALSE(ParameterBase{"LOG"}.remove());
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A save into a missing file writes just the one setting that was saved. This differs from an
// unreadable file, which is replaced by one with all stored settings.
TEST_F(ParametersFile, AFileGoneDuringTheRunComesBackWithTheSavedSetting)
{
    gf_readParameterFile(gf_registeredParameters());
    std::filesystem::remove(path);
    scanAirportsPar.value = false;
    scanAirportsPar.save();
    EXPECT_EQ(entries(), (std::vector<std::pair<std::string, std::string>>{{"SCAN_AIRPORTS", "false"}}));
}

TEST_F(ParametersFile, SavingIntoAnUnreadableFileKeepsItAsideAndWritesEverySetting)
{
    // The text breaks off inside an attribute, so the XML library can open the file but not parse
    // it.
    const std::string damaged = "<?xml version=\"1.0\"?>\n<parameters>\n\t<parameter name=\"LOG\" value=";
    test::writeFile(path, damaged);
    // Changed only in memory, yet it has to reach the new file: that file is written from the
    // current values, not from the defaults.
    lateralRangePar.value = 55;
    lfolder2Par.assign("/liveries");
    destinationPar.set("EGLL");

    EXPECT_EQ(test::readFile(path + ".bad"), damaged);
    const auto names = lf_names(entries());
    std::vector<std::string> expected = newFileKeys;
    expected.insert(expected.begin() + 46, "lfolder2"); // after MSFS_INSTALL_PATH, among the plain texts
    EXPECT_EQ(names, expected);
    EXPECT_EQ(stored("LATERAL_RANGE"), "55");
    EXPECT_EQ(stored("DESTINATION"), "EGLL");
    EXPECT_EQ(stored("lfolder2"), "/liveries");
    EXPECT_FALSE(logged("saving xml did not work?"));

    // The next save finds a good file and keeps the one set aside.
    test::writeFile(path + ".bad", "first");
    logPar.value = false;
    logPar.save();
    EXPECT_EQ(test::readFile(path + ".bad"), "first");
    EXPECT_EQ(stored("DESTINATION"), "EGLL");
    EXPECT_EQ(stored("LOG"), "false");
}

TEST_F(ParametersFile, AnUnreadableFileThatCannotBeKeptAsideIsNotOverwritten)
{
    // A folder that is not empty stands where the damaged file would be moved, so the move fails.
    // The damaged file is then the only copy of the settings and must stay; the new value lives on
    // in memory only.
    std::filesystem::create_directories(path + ".bad/occupied");
    test::writeFile(path, "<parameters><parameter");
    destinationPar.set("KJFK");
    EXPECT_EQ(destinationPar.value(), "KJFK");
    EXPECT_EQ(test::readFile(path), "<parameters><parameter");
    EXPECT_TRUE(logged("saving xml did not work?"));

    gf_readParameterFile(gf_registeredParameters());
    EXPECT_EQ(test::readFile(path), "<parameters><parameter");
}

// The start-up read follows the same rule as a save: the old text goes to the .bad file first,
// then a full new file takes its place.
TEST_F(ParametersFile, AnUnreadableFileAtStartUpIsKeptAsideAndRenewed)
{
    test::writeFile(path, "not xml at all");
    gf_readParameterFile(gf_registeredParameters());
    EXPECT_EQ(test::readFile(path + ".bad"), "not xml at all");
    EXPECT_EQ(lf_names(entries()), newFileKeys);
}

// Runs work in a child process, as another user when asked and the test runs
// as root (root opens any file); gives the child's exit code, 77 when the user
// could not be changed.
int lf_inChild(bool asOtherUser, const std::function<void()>& work)
{
    // The child works on a copy of the memory, so settings changed by work do not reach the
    // parent. Only files carry a result back, together with the exit code.
    const pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t nobody = 65534;
        // The group has to change before the user: once root's user id is gone, the process may no
        // longer change its group.
        if (asOtherUser && ::geteuid() == 0 &&
            (::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0))
            std::_Exit(77);
        work();
        // Leaves without running destructors or exit handlers, so the child cannot clean up the
        // parent's temporary folder or go on with the remaining tests.
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, so a crash in work fails the test
    // too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The XML library calls every file it cannot open "not found"; such a file
// is there all the same and holds the user's settings.
TEST_F(ParametersFile, AFileThatIsThereButCannotBeOpenedIsNeverReplaced)
{
    namespace fs = std::filesystem;
    const std::string content = "<?xml version=\"1.0\"?>\n<parameters>\n\t<parameter name=\"LOG\" value=\"false\" />\n</parameters>\n";
    struct Cause {
        const char* name;
        bool asOtherUser;
    };
    struct Operation {
        const char* name;
        void (*run)();
    };
    // The link loop needs no other user, because a link that points to itself cannot be opened
    // even by root. Missing read access does not stop root, so that case runs as another user.
    const Cause causes[] = {{"link loop", false}, {"no read access", true}};
    const Operation operations[] = {{"save", [] { destinationPar.set("KJFK"); }},
                                    {"start-up read", [] { gf_readParameterFile(gf_registeredParameters()); }}};
    // Another user must be able to write beside the file, or nothing could replace it anyway.
    fs::permissions(dir.path(), fs::perms::all);
    for (const Cause& cause : causes) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(std::string(cause.name) + ", " + operation.name);
            // Clears what the round before left behind; for a link this removes the link itself
            // and does not follow it.
            fs::remove(path);
            if (cause.asOtherUser) {
                test::writeFile(path, content);
                fs::permissions(path, fs::perms::none);
            } else {
                fs::create_symlink("parameters.xml", path);
            }
            const int code = lf_inChild(cause.asOtherUser, operation.run);
            if (code == 77)
                GTEST_SKIP() << "cannot run as another user here";
            ASSERT_EQ(code, 0);
            if (cause.asOtherUser) {
                // The parent gives itself read access again, as the content could not be compared
                // otherwise.
                fs::permissions(path, fs::perms::owner_read);
                EXPECT_EQ(fileText(), content);
            } else {
                // symlink_status looks at the link itself; following it would only meet the loop
                // again.
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)));
            }
            EXPECT_FALSE(fs::exists(path + ".bad"));
            // The child wrote this line, so the parent can see it only through the log file.
            EXPECT_TRUE(logged("===> \"" + path + "\" is there but cannot be read; it is left as it is"));
        }
    }
}

// Lives outside the test because the sink lambda captures nothing. The test clears it first, so a
// repeated run does not see old texts.
std::vector<std::string> shownBySettings;

// A folder where the file should be: every save meets it, the user is told once.
TEST_F(ParametersFile, AFolderInPlaceOfTheFileIsToldOnceAlsoOnTheStatusLine)
{
    namespace fs = std::filesystem;
    shownBySettings.clear();
    gf_setMessageSink([](std::string_view text) { shownBySettings.emplace_back(text); });
    fs::create_directories(fs::path(path) / "inside");
    gf_readParameterFile(gf_registeredParameters());
    for (int value : {21, 22, 23})
        maxHoldingMinutesPar.set(value);
    destinationPar.set("KJFK");
    // Taking the sink away here keeps the later saves of this test out of shownBySettings.
    gf_setMessageSink(nullptr);
    const std::string warning = "===> \"" + path + "\" is there but cannot be read; it is left as it is";
    const auto lines = logLines();
    // One read and four saves met the folder, and still the warning stands in the log once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 1);
    EXPECT_EQ(shownBySettings,
              std::vector<std::string>{"Settings file " + path + " cannot be read: changed settings are not saved"});
    EXPECT_TRUE(fs::is_directory(path));

    // Once it reads again, a new fault is told again.
    fs::remove_all(path);
    // With the folder gone this save succeeds and ends the fault, so the next one is reported anew
    // and the count rises to 2.
    maxHoldingMinutesPar.set(24);
    fs::remove(path);
    fs::create_directories(fs::path(path) / "inside");
    maxHoldingMinutesPar.set(25);
    const auto after = logLines();
    EXPECT_EQ(std::count(after.begin(), after.end(), warning), 2);
    fs::remove_all(path);
    // The settings are program-wide objects and would otherwise keep 25 and "KJFK" after this
    // test.
    maxHoldingMinutesPar.set(maxHoldingMinutesPar.defaultValue);
    destinationPar.set(destinationPar.defaultValue);
}

TEST_F(ParametersFile, AFailedStoreIsLoggedAndTheValueStays)
{
    // The parent folder does not exist, so the store must fail. A save reports this in the log
    // only, and the setting keeps its new value for the rest of the run.
    gf_useParametersXmlPath((dir / "no-such-folder" / "parameters.xml").string());
    maxHoldingMinutesPar.set(33);
    EXPECT_EQ(maxHoldingMinutesPar.value.load(), 33);
    EXPECT_TRUE(logged("MAX_HOLDING_MINUTES=33"));
    EXPECT_TRUE(logged("saving xml did not work?"));
}

TEST_F(ParametersFile, SettingsThatAreNotStoredNeverReachTheFile)
{
    gf_readParameterFile(gf_registeredParameters());
    // These settings exist in the program but must stay out of the file. Asking for each key also
    // catches one that is added to newFileKeys by mistake.
    for (const char* key : {"MAX_FIT_FL", "parking_percentage", "ALL_INSTALL_PATH", "CALLSIGN_2_OBJECTID",
                            "author", "copyright", "Flush static"})
        EXPECT_EQ(stored(key), "<missing>") << key;
}

TEST_F(ParametersFile, ReadSetsCheckMarksAndEditBoxes)
{
    FakeControls window;
    // The controls are created before the read, because the read passes its values on to controls
    // that already exist.
    logPar.createCheckBox(nullptr, nullptr, 652);
    lateralRangePar.createEditBox(nullptr, nullptr, 217, 34, nullptr);
    blockCallsignPar.createEditBox(nullptr, nullptr, 217, 100, nullptr);
    destinationPar.createEditBox(nullptr, nullptr, 217, 50, nullptr);
    writeParameters("\t<parameter name=\"LOG\" value=\"false\" />\n"
                    "\t<parameter name=\"LATERAL_RANGE\" value=\"60\" />\n"
                    "\t<parameter name=\"BLOCK_CALLSIGN\" value=\"BAW1\" />\n"
                    "\t<parameter name=\"DESTINATION\" value=\"EDDM\" />\n");
    gf_readParameterFile(gf_registeredParameters());
    EXPECT_FALSE(FakeControls::of(logPar.hwnd).checked);
    EXPECT_EQ(FakeControls::of(lateralRangePar.hwnd).text, "60");
    EXPECT_EQ(FakeControls::of(blockCallsignPar.hwnd).text, "BAW1");
    // DESTINATION is read with the plain texts: its box is left to the window.
    EXPECT_EQ(destinationPar.value(), "EDDM");
    EXPECT_EQ(FakeControls::of(destinationPar.hwnd).text, "");
}

// A save loads the whole file, changes one value and writes it back. Without a common lock around
// these steps, one thread could write back a copy that holds the other's older value.
TEST_F(ParametersFile, SavesFromTwoThreadsKeepBothChanges)
{
    gf_readParameterFile(gf_registeredParameters());
    // A constexpr int can be read inside the lambdas without being captured.
    constexpr int rounds = 200;
    std::thread a([] {
        for (int i = 1; i <= rounds; ++i)
            mainWindowXPar.set(i);
    });
    std::thread b([] {
        for (int i = 1; i <= rounds; ++i)
            mainWindowYPar.set(-i);
    });
    a.join();
    b.join();
    EXPECT_EQ(stored("MAIN_WINDOW_X"), "200");
    EXPECT_EQ(stored("MAIN_WINDOW_Y"), "-200");
    EXPECT_EQ(lf_names(entries()), newFileKeys);
    // A temporary file left beside parameters.xml would mean that a save did not finish its
    // replacement.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(ParametersFile, TextSettingsReadWhileAnotherThreadChangesThem)
{
    // Both texts are too long for the buffer inside common string types, so an assignment works on
    // heap memory. An unguarded read could then see freed or half-written text.
    const std::string a(64, 'A');
    const std::string b(200, 'B');
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            blockCallsignPar.assign(i % 2 == 0 ? a : b);
    });
    for (int i = 0; i < 2000; ++i) {
        // The value is taken once and compared as one copy; separate calls could each see a
        // different text.
        const std::string seen = blockCallsignPar.value();
        EXPECT_TRUE(seen.empty() || seen == a || seen == b);
    }
    writer.join();
}

TEST(ParameterXPath, NamesTheKeyAndRefusesTextThatCouldLeaveTheQuotes)
{
    EXPECT_EQ(gf_parameterXPath("LOG"), "/parameters/parameter[@name='LOG']");
    EXPECT_EQ(gf_parameterXPath("parking_percentage"), "/parameters/parameter[@name='parking_percentage']");

    pugi::xml_document doc;
    // The document needs a real entry for this test: pasted between the quotes, x' or '1'='1 would
    // match every parameter, and LOG would be found.
    gf_appendParameterNode(doc.append_child("parameters"), "LOG", "true");
    EXPECT_TRUE(gf_findParameterNode(doc, "LOG"));
    for (const char* hostile : {"x' or '1'='1", "x']|//*|/a['", "", "LOG\"", "a[1]"})
        EXPECT_FALSE(gf_findParameterNode(doc, hostile)) << hostile;
}

TEST(ParameterNodes, AppendToElementsAndDocumentsOnly)
{
    pugi::xml_document doc;
    pugi::xml_node parameters = doc.append_child("parameters");
    EXPECT_TRUE(gf_appendParameterNode(parameters, "A", "x & y"));
    EXPECT_TRUE(gf_appendIntParameterNode(parameters, "B", -42));
    EXPECT_TRUE(gf_appendBoolParameterNode(parameters, "C", true));
    EXPECT_TRUE(gf_appendBoolParameterNode(doc, "D", false));
    // Text nodes and the null node cannot hold elements, so appending to them gives false and
    // leaves the document as it was.
    pugi::xml_node text = parameters.append_child(pugi::node_pcdata);
    EXPECT_FALSE(gf_appendParameterNode(text, "E", "1"));
    EXPECT_FALSE(gf_appendParameterNode(pugi::xml_node(), "F", "1"));

    std::vector<std::string> seen;
    for (const pugi::xml_node p : parameters.children("parameter")) {
        EXPECT_STREQ(p.first_attribute().name(), "name");
        EXPECT_STREQ(p.first_attribute().next_attribute().name(), "value");
        seen.push_back(std::string(p.attribute("name").value()) + "=" + p.attribute("value").value());
    }
    // The entry D was appended to the document itself, beside parameters, so this list does not
    // contain it. The & is plain here because escaping belongs to the written file.
    EXPECT_EQ(seen, (std::vector<std::string>{"A=x & y", "B=-42", "C=true"}));
    EXPECT_STREQ(doc.child("parameter").attribute("value").value(), "false");
}

TEST(XmlAttributes, IntAndDoubleReading)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("e");
    e.append_attribute("hex") = "0x10";
    e.append_attribute("tail") = "12abc";
    e.append_attribute("real") = "51.25e1xyz";
    e.append_attribute("empty") = "";
    // A second attribute of the same name is legal in memory, and the lookup returns the first, so
    // the result is 16 and not 99.
    e.append_attribute("hex") = "99";
    EXPECT_EQ(gf_getIntAttribute(e, "hex"), 16);
    EXPECT_EQ(gf_getIntAttribute(e, "tail"), 12);
    EXPECT_EQ(gf_getIntAttribute(e, "missing"), 0);
    EXPECT_EQ(gf_getIntAttribute(pugi::xml_node(), "hex"), 0);
    // Reading stops where the number ends: 51.25e1 gives 512.5 and xyz is ignored. Empty text, an
    // absent attribute and a null node give 0, so a caller cannot tell these apart from a stored
    // 0.
    EXPECT_DOUBLE_EQ(gf_getDoubleAttribute(e, "real"), 512.5);
    EXPECT_DOUBLE_EQ(gf_getDoubleAttribute(e, "tail"), 12.0);
    EXPECT_DOUBLE_EQ(gf_getDoubleAttribute(e, "empty"), 0.0);
    EXPECT_DOUBLE_EQ(gf_getDoubleAttribute(e, "missing"), 0.0);
    EXPECT_DOUBLE_EQ(gf_getDoubleAttribute(pugi::xml_node(), "real"), 0.0);
}

using MetaBlock = test::SettingsFileTest;

TEST_F(MetaBlock, WritesFiveItemsInOrder)
{
    // The last item depends on this switch: false writes "2024", true writes "2020".
    msfs2020Par.value = false;
    pugi::xml_document doc;
    ASSERT_TRUE(gf_appendMetaBlock(doc));
    std::vector<std::pair<std::string, std::string>> items;
    for (const pugi::xml_node info : doc.child("meta").children("info"))
        items.emplace_back(info.attribute("name").value(), info.attribute("value").value());
    ASSERT_EQ(items.size(), 5U);
    EXPECT_EQ(items[0], (std::pair<std::string, std::string>{"author", "APVA"}));
    EXPECT_EQ(items[1], (std::pair<std::string, std::string>{"version", programVersion.toText()}));
    EXPECT_EQ(items[2].first, "date");
    EXPECT_EQ(items[2].second, gf_dateText());
    EXPECT_EQ(items[3], (std::pair<std::string, std::string>{"copyright", copyrightPar.value()}));
    EXPECT_EQ(items[4], (std::pair<std::string, std::string>{"MSFS", "2024"}));

    msfs2020Par.value = true;
    pugi::xml_document doc2020;
    ASSERT_TRUE(gf_appendMetaBlock(doc2020));
    EXPECT_STREQ(doc2020.child("meta").last_child().attribute("value").value(), "2020");
}

TEST_F(MetaBlock, CheckNeedsAuthorDateAndVersion)
{
    struct Case {
        std::vector<const char*> items;
        bool passes;
    };
    const Case cases[] = {
        {{"author", "version", "date", "copyright", "MSFS"}, true},
        {{"author", "version", "date"}, true},
        {{"author", "date", "copyright", "MSFS"}, false},
        {{"version", "date"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        pugi::xml_node meta = doc.append_child("meta");
        for (const char* item : c.items) {
            pugi::xml_node info = meta.append_child("info");
            info.append_attribute("name") = item;
            info.append_attribute("value") = (std::string(item) + "-text").c_str();
        }
        // The log keeps growing over the cases, so each one counts from its own starting point.
        const auto linesBefore = logLines().size();
        EXPECT_EQ(gf_checkMetaBlock(doc), c.passes) << c.items.size();
        const auto lines = logLines();
        if (c.passes) {
            EXPECT_EQ(lines.size(), linesBefore);
            EXPECT_EQ(authorPar.value(), "author-text");
            EXPECT_EQ(datePar.value(), "date-text");
            EXPECT_EQ(versionPar.value(), "version-text");
        } else {
            ASSERT_EQ(lines.size(), linesBefore + 1);
            EXPECT_EQ(lines.back(), "===> meta data incorrect?");
        }
    }
}

// The check reads author, then date, then version, and stops at the first one absent. Here author
// is taken over, date is cleared, and version is not reached and keeps its old text.
TEST_F(MetaBlock, AMissingItemClearsItsValueAndStopsTheCheck)
{
    pugi::xml_document doc;
    pugi::xml_node info = doc.append_child("meta").append_child("info");
    info.append_attribute("name") = "author";
    info.append_attribute("value") = "someone";
    datePar.assign("old date");
    versionPar.assign("old version");
    EXPECT_FALSE(gf_checkMetaBlock(doc));
    EXPECT_EQ(authorPar.value(), "someone");
    EXPECT_EQ(datePar.value(), "");
    EXPECT_EQ(versionPar.value(), "old version");
}

TEST_F(MetaBlock, WrittenBlockPassesTheCheckAfterAFileRoundTrip)
{
    pugi::xml_document doc;
    ASSERT_TRUE(gf_appendMetaBlock(doc));
    // A further top-level element, as a real data file would have, must not disturb the search for
    // the meta block.
    doc.append_child("parkpositions");
    const auto file = dir / "stand.xml";
    ASSERT_TRUE(gf_saveXml(doc, file));
    EXPECT_TRUE(logged("\"" + file.string() + "\" saved"));
    pugi::xml_document back;
    ASSERT_TRUE(back.load_file(file.c_str()));
    EXPECT_TRUE(gf_checkMetaBlock(back));
    EXPECT_EQ(versionPar.value(), programVersion.toText());

    // Saving does not create a missing folder; it returns false and logs the path.
    EXPECT_FALSE(gf_saveXml(doc, dir / "missing" / "stand.xml"));
    EXPECT_TRUE(logged("could not save to \"" + (dir / "missing" / "stand.xml").string() + "\""));
}

} // namespace
} // namespace apv
