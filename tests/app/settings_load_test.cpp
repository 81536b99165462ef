/*
 * Writes a parameter file, runs lf_loadParameters(running) on it and compares the parameter
 * objects in memory, the entries read back from the file and the log. The stored PROGRAM_VERSION
 * decides the path: an older version triggers the update steps, while an equal or newer one leads
 * to a plain load. SettingsLoadTest supplies the folders and helpers, and two parameterised
 * fixtures derive from it to repeat one load for a table of stored values. The parameters are
 * process-wide, so a test writes its file before the load and reads the objects after it.
 */
#include "app/settings_load.h"

#include "shell/run_state.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "livetraffic/licence_file.h"
#include "foundation/settings_test_support.h"
#include "app/kept_run_state.h"
#include "support/kept_environment.h"
#include "support/kept_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace apv::test {
namespace {

const Version running{10, 8, 2};

class SettingsLoadTest : public SettingsFileTest {
    // Reading LATERAL_RANGE sets the range in use.
    KeptRunState keptRunState_;
    KeptEnvironment keptAppData_{"APVA_APPDATA"};

protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        ::setenv("APVA_APPDATA", (dir / "appdata").string().c_str(), 1);
    }

    std::filesystem::path appLicence() const { return gf_rtAppLicensePath(); }

    void writeAppLicence(const std::string& key)
    {
        std::filesystem::create_directories(appLicence().parent_path());
        writeFile(appLicence(), R"({"License":")" + key + R"("})");
    }

    bool updateLogged() const
    {
        for (const std::string& line : logLines())
            if (line.rfind("This is a version update from", 0) == 0)
                return true;
        return false;
    }
};

TEST_F(SettingsLoadTest, FirstRunWritesEveryStoredSettingAndTheRunningVersion)
{
    lf_loadParameters(running);

    const auto stored = entries();
    const ParameterLists lists = gf_registeredParameters();
    // Ten registered parameters are not expected in the file. A new parameter that is stored
    // raises both sides alike; one that is not stored needs a larger number than 10 here.
    std::size_t expected = lists.checkBoxes.size() + lists.plainInts.size() + lists.intEditBoxes.size() +
                           lists.plainTexts.size() + lists.textEditBoxes.size() - 10;
    EXPECT_EQ(stored.size(), expected);
    for (const auto& [name, value] : stored)
        EXPECT_EQ(name.rfind("lfolder", 0), std::string::npos) << name;
    // The local variable named stored hides the fixture's method, hence this->.
    EXPECT_EQ(this->stored("PROGRAM_VERSION"), "10.8.2");
    EXPECT_EQ(programVersionPar.value(), "10.8.2");
    EXPECT_FALSE(updateLogged());
}

// The subscriber's key is never copied into the working folder; only where
// no licence exists at all is the template written.
TEST_F(SettingsLoadTest, LicenceTemplateOnlyWhereNoLicenceExists)
{
    struct Case {
        const char* name;
        bool appLicence;
        bool workLicence;
        std::string expectedWorkText; // empty: no working-folder file
    };
    const Case cases[] = {
        {"none anywhere", false, false, rtLicenseTemplate},
        {"the service application's only", true, false, ""},
        {"the working folder's only", false, true, R"({"License":"mine"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case must start without the licences and parameter file of the previous one. Removing
        // a path that does not exist is accepted, as in the first round.
        std::filesystem::remove_all(dir / "appdata");
        std::filesystem::remove(dir / rtLicenseFileName);
        std::filesystem::remove(path);
        if (c.appLicence)
            writeAppLicence("secret-key");
        if (c.workLicence)
            writeFile(dir / rtLicenseFileName, R"({"License":"mine"})");

        lf_loadParameters(running);

        if (c.expectedWorkText.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dir / rtLicenseFileName));
        } else {
            EXPECT_EQ(readFile(dir / rtLicenseFileName), c.expectedWorkText);
        }
        if (c.appLicence) {
            EXPECT_EQ(readFile(appLicence()), R"({"License":"secret-key"})");
        }
    }
}

TEST_F(SettingsLoadTest, LaterStartsAlsoWriteTheTemplateOnlyWhenNoLicenceExists)
{
    writeParameters(R"(<parameter name="PROGRAM_VERSION" value="10.8.2"/>)");
    writeAppLicence("secret-key");
    lf_loadParameters(running);
    EXPECT_FALSE(std::filesystem::exists(dir / rtLicenseFileName));

    // The first load wrote nothing to the working folder, so without appdata no licence is left
    // and the second load has to create the template.
    std::filesystem::remove_all(dir / "appdata");
    lf_loadParameters(running);
    EXPECT_EQ(readFile(dir / rtLicenseFileName), rtLicenseTemplate);
}

struct VersionCase {
    const char* stored;
    bool updates;
    bool simaddon2024Deleted;
};

class VersionUpdateTest : public SettingsLoadTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionUpdateTest, StepsRunOnlyForAnOlderVersion)
{
    const VersionCase& c = GetParam();
    // Besides the version, each value is one that an update changes: 350 becomes 35000, 300
    // becomes -1, 700 becomes 250 and both flags become true. A literal brace in this format
    // string would have to be doubled.
    writeParameters(fmt::format(R"(<parameter name="PROGRAM_VERSION" value="{}"/>
<parameter name="AUTO_RANGE_ABOVE_HEIGHT" value="350"/>
<parameter name="MAX_LIVE" value="300"/>
<parameter name="HOLDING_THRESHOLD_METERS" value="700"/>
<parameter name="SCAN_LIVERIES" value="false"/>
<parameter name="SCAN_AIRPORTS" value="false"/>
)",
                                c.stored));
    std::filesystem::create_directories(mySimaddon2024Folder / "inner");
    writeFile(mySimaddon2024Folder / "inner" / "EDDF.xml", "<x/>");
    writeFile(installerFileName, "installer");

    lf_loadParameters(running);

    EXPECT_EQ(stored("PROGRAM_VERSION"), "10.8.2");
    EXPECT_EQ(updateLogged(), c.updates);
    EXPECT_EQ(std::filesystem::exists(mySimaddon2024Folder), !c.simaddon2024Deleted);
    EXPECT_EQ(std::filesystem::exists(installerFileName), !c.updates);
    if (c.updates) {
        EXPECT_TRUE(scanLiveriesPar.value);
        EXPECT_TRUE(scanAirportsPar.value);
        EXPECT_EQ(stored("SCAN_LIVERIES"), "true");
        EXPECT_EQ(stored("SCAN_AIRPORTS"), "true");
        EXPECT_EQ(autoRangeAboveHeightPar.value, 35000);
        EXPECT_EQ(stored("AUTO_RANGE_ABOVE_HEIGHT"), "35000");
        EXPECT_EQ(maxLivePar.value, -1);
        EXPECT_EQ(stored("MAX_LIVE"), "-1");
        EXPECT_TRUE(logged("Changed the old default Max Live value 300 into the new default value of -1"));
        EXPECT_EQ(holdingThresholdMetersPar.value, 250);
        EXPECT_EQ(stored("HOLDING_THRESHOLD_METERS"), "250");
    } else {
        EXPECT_FALSE(scanLiveriesPar.value);
        EXPECT_EQ(autoRangeAboveHeightPar.value, 18000); // read within its bounds
        // The file still says 350 although memory holds 18000: clamping on load is not written
        // back.
        EXPECT_EQ(stored("AUTO_RANGE_ABOVE_HEIGHT"), "350");
        EXPECT_EQ(maxLivePar.value, 300);
        EXPECT_EQ(holdingThresholdMetersPar.value, 700);
    }
}

// As text "9.5.0" would sort after "10.8.2", so it checks that the parts are compared as numbers.
// The newer 10.9.0 triggers no step but is still replaced by 10.8.2. A text without digits is
// handled as an old version, deletion included.
INSTANTIATE_TEST_SUITE_P(StoredVersions, VersionUpdateTest,
                         ::testing::Values(VersionCase{"9.5.0", true, true}, VersionCase{"10.8.1", true, false},
                                           VersionCase{"10.9.0", false, false}, VersionCase{"10.8.2", false, false},
                                           VersionCase{"no digits", true, true}));

TEST_F(SettingsLoadTest, UpdateRemovesExactlyTheObsoleteKeys)
{
    // DEFAULT_PARKING_PERCENTAGR differs from the key that stays in its last letter alone, so the
    // removal must match whole names.
    writeParameters(R"(<parameter name="PROGRAM_VERSION" value="10.0.0"/>
<parameter name="AFG_AUTOMATIC" value="true"/>
<parameter name="afolder3" value="x"/>
<parameter name="DBASE_VERSION" value="1"/>
<parameter name="DEFAULT_PARKING_PERCENTAGR" value="5"/>
<parameter name="DEFAULT_PARKING_PERCENTAGE" value="5"/>
)");
    lf_loadParameters(running);

    for (const char* key : {"AFG_AUTOMATIC", "afolder3", "DBASE_VERSION", "DEFAULT_PARKING_PERCENTAGR"}) {
        EXPECT_EQ(stored(key), "<missing>") << key;
        EXPECT_TRUE(logged(std::string("Parameter ") + key + " removed")) << key;
    }
    EXPECT_EQ(stored("DEFAULT_PARKING_PERCENTAGE"), "5");
    EXPECT_FALSE(logged("Parameter AIG_VERSION removed"));
}

TEST_F(SettingsLoadTest, AHeightAboveAFlightLevelIsLeftAsItIs)
{
    // 401 is one above 400, the highest value converted in the cases below. It is not multiplied
    // by 100: the file keeps it, and memory gets the lower bound of 18000.
    writeParameters(R"(<parameter name="PROGRAM_VERSION" value="10.8.0"/>
<parameter name="AUTO_RANGE_ABOVE_HEIGHT" value="401"/>
)");
    lf_loadParameters(running);
    EXPECT_EQ(stored("AUTO_RANGE_ABOVE_HEIGHT"), "401");
    EXPECT_EQ(autoRangeAboveHeightPar.value, 18000);
}

struct FlightLevelCase {
    const char* stored;
    int feet;
};

// GoogleTest finds this through the namespace of the argument type, so it has to stay beside the
// struct. Without it the case would be printed as raw bytes.
void PrintTo(const FlightLevelCase& c, std::ostream* os) { *os << c.stored; }

class FlightLevelUpdate : public SettingsLoadTest, public ::testing::WithParamInterface<FlightLevelCase> {};

// A flight level of any size becomes feet within the setting's bounds, with
// no overflow of the multiplication on the way.
TEST_P(FlightLevelUpdate, BecomesFeetWithinTheBounds)
{
    writeParameters(fmt::format(R"(<parameter name="PROGRAM_VERSION" value="10.8.0"/>
<parameter name="AUTO_RANGE_ABOVE_HEIGHT" value="{}"/>
)",
                                GetParam().stored));
    lf_loadParameters(running);
    EXPECT_EQ(autoRangeAboveHeightPar.value, GetParam().feet);
    // Unlike a plain load, the update also saves the clamped number: 179 ends as 18000 in the
    // file.
    EXPECT_EQ(stored("AUTO_RANGE_ABOVE_HEIGHT"), std::to_string(GetParam().feet));
}

// 179 times 100 is 17900 and is raised to 18000, 180 gives exactly 18000, and 255 and 400 pass
// unclamped. The two large negative numbers times 100 do not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(StoredValues, FlightLevelUpdate,
                         ::testing::Values(FlightLevelCase{"-99999999", 18000}, FlightLevelCase{"-2147483648", 18000},
                                           FlightLevelCase{"0", 18000}, FlightLevelCase{"179", 18000},
                                           FlightLevelCase{"180", 18000}, FlightLevelCase{"255", 25500},
                                           FlightLevelCase{"400", 40000}));

TEST_F(SettingsLoadTest, LoadBringsTheRangeWithinItsBounds)
{
    struct Case {
        int stored;
        int lateral;
        double nm;
        int meters;
    };
    // The metres are the clamped miles times 1852 plus 10000: 150 is cut to 100, giving 185200 +
    // 10000 = 195200, and 1 is raised to 2, giving 3704 + 10000 = 13704.
    for (const Case& c : {Case{150, 100, 100.0, 195200}, Case{1, 2, 2.0, 13704}, Case{40, 40, 40.0, 84080}}) {
        SCOPED_TRACE(c.stored);
        writeParameters(fmt::format(R"(<parameter name="PROGRAM_VERSION" value="10.8.2"/>
<parameter name="LATERAL_RANGE" value="{}"/>
)",
                                    c.stored));
        lf_loadParameters(running);
        EXPECT_EQ(lateralRangePar.value, c.lateral);
        EXPECT_EQ(rangeNm.load(), c.nm);
        EXPECT_EQ(rangeMeters.load(), c.meters);
        EXPECT_EQ(stored("LATERAL_RANGE"), std::to_string(c.stored)); // not saved
    }
}

// The setting is clamped; the range follows the value as given.
TEST(SetLateralRange, ClampsTheSettingButNotTheRange)
{
    const test::KeptSettings kept;
    const test::KeptRunState keptRange;
    struct Case {
        int n;
        int lateral;
        double nm;
        int meters;
    };
    // With 150 the setting stops at 100, but the metres come from 150: 277800 + 10000 = 287800. A
    // load of the same 150 gives 195200, because there the range follows the clamped value.
    for (const Case& c : {Case{23, 23, 23.0, 52596}, Case{150, 100, 150.0, 287800}, Case{1, 2, 1.0, 11852}}) {
        SCOPED_TRACE(c.n);
        gf_setLateralRange(c.n);
        EXPECT_EQ(lateralRangePar.value, c.lateral);
        EXPECT_EQ(rangeNm.load(), c.nm);
        EXPECT_EQ(rangeMeters.load(), c.meters);
    }
}

} // namespace
} // namespace apv::test
