// The park airports list: my_park_airports.txt read, written and edited, and
// reached from the main loop, the simulator link and the window at once.
#include "parking/park_airports.h"

#include "foundation/paths.h"
#include "parking/park_airports_write.h"
#include "parking_fixture.h"
#include "shell/status_line.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace apv {
namespace {

// The airport table is cut to these four entries, so EDDF, EDDM, EGLL and LFPG are the known codes
// in these tests and a code such as XXXX is unknown.
class ParkAirportsList : public test::ParkingFolder {
protected:
    void SetUp() override
    {
        ParkingFolder::SetUp();
        airports = {Airport{"EDDF", "FRA", 50.0333, 8.5706, 364}, Airport{"EDDM", "MUC", 48.3538, 11.7861, 1487},
                    Airport{"EGLL", "LHR", 51.4775, -0.4614, 83}, Airport{"LFPG", "CDG", 49.0097, 2.5479, 392}};
        parkAirports.clear();
    }
    void TearDown() override
    {
        parkAirports.clear();
        airports.clear();
        ParkingFolder::TearDown();
    }
    // Puts the list in its present order into one string with a blank after each entry, the last
    // included: LFPG with stand 12 and EGLL without one give "LFPG,12 EGLL ".
    static std::string listed()
    {
        std::string text;
        for (const ParkAirport& p : parkAirports)
            text += p.icao + (p.reservedStand.empty() ? "" : "," + p.reservedStand) + " ";
        return text;
    }
    static void writeList(const std::string& text) { test::writeFile(myParkAirportsFile, text); }
    static std::string listFile() { return test::readFile(myParkAirportsFile); }
};

TEST_F(ParkAirportsList, ReadsOneEntryAnAirportAndSaysWhatItSkipped)
{
    const struct {
        const char* name;
        const char* file;
        const char* list;
        // False only in the rows with an unknown code; doubles, wrong syntax and lines that are no
        // text are skipped and logged, but the read still succeeds.
        bool ok;
        const char* logged;
    } cases[] = {
        {"the first line of an airport wins", "EGLL,A12\r\nEGLL\r\n", "EGLL,A12 ", true,
         "===> my_park_airports.txt:EGLL double, skipped"},
        {"a final comma", "EGLL,\r\n", "EGLL ", true, "1 park airport read from \"my_park_airports.txt\""},
        {"three fields", "EGLL,A1,B2\r\nEDDF\n", "EDDF ", true, "===> my_park_airports.txt:EGLL,A1,B2 wrong syntax, skipped"},
        {"an unknown code", "XXXX\r\n\r\n  \r\nEDDM,5\r\n", "EDDM,5 ", false, "airport XXXX is unknown"},
        {"codes are spelt as in the table", "egll\r\nLFPG\r\n", "LFPG ", false, "airport egll is unknown"},
        {"a line that is no text is logged escaped", "EGLL\r\n\x01\xff\xfeZ\\\r\n", "EGLL ", true,
         "===> my_park_airports.txt:\\x01\\xFF\\xFEZ\\x5C is no text, skipped (left out when the list is written)"},
    };
    // The list is not cleared between rows, so the rows also show that a read replaces the entries
    // of the one before: the second expects "EGLL " without stand A12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeList(c.file);
        EXPECT_EQ(gf_readParkAirports(), c.ok);
        EXPECT_EQ(listed(), c.list);
        EXPECT_TRUE(logHas(c.logged));
    }
}

TEST_F(ParkAirportsList, AddsTheAirportsOfMyThirdpartyOnce)
{
    std::filesystem::remove(myParkAirportsFile);
    EXPECT_TRUE(gf_readParkAirports());
    EXPECT_TRUE(parkAirports.empty());
    EXPECT_FALSE(logHas("read from"));
    // EGLL.xml and EGLL.txt make one new entry, egll and XXXX are not in the airport table, and
    // LFPG is already in the list file, where it keeps its stand 12. That leaves 1 airport to be
    // added.
    for (const char* name : {"EGLL.xml", "EGLL.txt", "egll.xml", "LFPG.xml", "XXXX.xml"})
        test::writeFile(myThirdpartyFolder / name, "");
    std::filesystem::create_directories(myThirdpartyFolder / "EDDM");
    writeList("LFPG,12\r\n");
    EXPECT_TRUE(gf_readParkAirports());
    EXPECT_EQ(listed(), "LFPG,12 EGLL ");
    EXPECT_TRUE(logHas("1 park airport added from my_thirdparty folder(-s) "));
}

TEST_F(ParkAirportsList, WritesTheFrontEntryIntoASortedFileOfOneLineAnAirport)
{
    const struct {
        const char* name;
        const char* before; // nullptr: no file
        ParkAirport front;
        const char* after;
        const char* logged;
    } cases[] = {
        {"a changed reserved stand", "LFPG\r\nEGLL,105\r\n", {"EGLL", "212"}, "EGLL,212\r\nLFPG\r\n",
         "my_park_airports.txt:EGLL,212 updated stand"},
        {"no file yet", nullptr, {"EGLL", "212"}, "EGLL,212\r\n", "my_park_airports.txt created with EGLL,212"},
        {"a new airport without stand", "LFPG\r\n", {"EDDF", ""}, "EDDF\r\nLFPG\r\n",
         "my_park_airports.txt:EDDF new entry"},
        {"later lines of the airport go, blank lines too", "EGLL,1\r\n\r\nLFPG\r\nEGLL,2\r\n \r\nEGLL\r\n",
         {"EGLL", "3"}, "EGLL,3\r\nLFPG\r\n", "my_park_airports.txt:EGLL,3 updated stand"},
        {"other airports' doubles go as well, refused lines stay", "LFPG,7\nLFPG,8\nEDDM,A,B\nEDDM\n",
         {"EGLL", ""}, "EDDM\r\nEDDM,A,B\r\nEGLL\r\nLFPG,7\r\n", "my_park_airports.txt:EGLL new entry"},
        {"lines that are no text go", "LFPG\n\x01junk\n\xc3\x28\nEDDM\x7f\nEDDM,caf\xc3\xa9\n", {"EGLL", ""},
         "EDDM,caf\xc3\xa9\r\nEGLL\r\nLFPG\r\n", "my_park_airports.txt:EGLL new entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for the row without a file, which would otherwise find the one written by the row
        // before.
        std::filesystem::remove(myParkAirportsFile);
        if (c.before != nullptr)
            writeList(c.before);
        // The list in memory holds the front entry alone, so the other airports expected in the
        // result come from the file. The first good line of an airport wins there: of LFPG,7 and
        // LFPG,8 the 7 stays, while the refused EDDM,A,B is kept beside EDDM.
        parkAirports = {c.front};
        gf_writeParkAirports();
        EXPECT_EQ(listFile(), c.after);
        EXPECT_TRUE(logHas(c.logged));
    }
}

TEST_F(ParkAirportsList, ADestinationAlreadyListedOnlyMovesFirst)
{
    writeList("EDDF,A26\r\nLFPG\r\n");
    ASSERT_TRUE(gf_readParkAirports());
    // LFPG moves to the front in memory, but the file is sorted by code, so its content stays the
    // same.
    gf_editParkAirportList("LFPG", {49.0097, 2.5479});
    EXPECT_EQ(listed(), "LFPG EDDF,A26 ");
    EXPECT_EQ(listFile(), "EDDF,A26\r\nLFPG\r\n");
    gf_editParkAirportList("EGLL", {51.4775, -0.4614});
    EXPECT_EQ(listed(), "EGLL LFPG EDDF,A26 ");
    EXPECT_EQ(listFile(), "EDDF,A26\r\nEGLL\r\nLFPG\r\n");
}

TEST_F(ParkAirportsList, TheUsersStandBecomesTheReservedStandUnlessItsNameHoldsAComma)
{
    writeList("EDDF,A26\r\nLFPG\r\n");
    ASSERT_TRUE(gf_readParkAirports());
    // A stand is recorded only if this code is that of the first list entry, here EDDF.
    parkAirport.code = "EDDF";
    // Written out, this name would give the line "EDDF,V 12, left" with three fields, which the
    // reader refuses as wrong syntax; the old stand A26 stays instead.
    gf_recordReservedStand("V 12, left");
    EXPECT_EQ(listFile(), "EDDF,A26\r\nLFPG\r\n");
    EXPECT_TRUE(logHas("===> stand name \"V 12, left\" holds a ','"));
    gf_recordReservedStand("B44");
    EXPECT_EQ(listFile(), "EDDF,B44\r\nLFPG\r\n");
    EXPECT_EQ(parkAirports.front().reservedStand, "B44");
    ASSERT_TRUE(gf_readParkAirports());
    EXPECT_EQ(listed(), "EDDF,B44 LFPG ");
    // Only for the park airport at the front.
    parkAirport.code = "LFPG";
    gf_recordReservedStand("C1");
    EXPECT_EQ(listFile(), "EDDF,B44\r\nLFPG\r\n");
}

// The main loop re-reads and sorts the list while the simulator link records
// the user's stand and the window puts typed destinations first: each sees
// and leaves a whole list, and the file keeps one line an airport.
TEST_F(ParkAirportsList, TheMainLoopTheLinkAndTheWindowShareIt)
{
    writeList("EDDF\r\nEDDM\r\nLFPG\r\n");
    ASSERT_TRUE(gf_readParkAirports());
    parkAirport.code = "EDDF";
    std::atomic<bool> done{false};
    std::atomic<int> recorded{0};
    std::atomic<int> edited{0};
    std::thread link([&] {
        for (int n = 0; !done; ++n, ++recorded) {
            gf_recordReservedStand(n % 2 == 0 ? "A1" : "B2");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread window([&] {
        for (int n = 0; !done; ++n, ++edited) {
            // Putting EGLL and EDDF first in turn makes the link's call meet both cases, since a
            // stand is recorded only while EDDF, the park airport, is at the front.
            gf_editParkAirportList(n % 2 == 0 ? "EGLL" : "EDDF", {51.4775, -0.4614});
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Runs at least 100 rounds and goes on until both threads have finished 50 calls each, so that
    // a slow start of a thread cannot leave the list unshared.
    for (int n = 0; n < 100 || recorded < 50 || edited < 50; ++n) {
        ASSERT_TRUE(gf_readParkAirports());
        std::string message;
        gf_checkParkAirports(false, message);
        lf_sortParkAirportsByDistance();
        // Neither thread adds or removes LFPG, so it has to be found in each round, whatever the
        // others are doing.
        ASSERT_TRUE(lf_isParkAirport("LFPG"));
    }
    done = true;
    link.join();
    window.join();
    const std::vector<std::string> lines = test::fileLines(myParkAirportsFile);
    // Three airports from the start and EGLL from the window make four sorted lines. EDDF's stand
    // depends on which call came last, so only the lines of EDDM and LFPG are compared.
    ASSERT_EQ(lines.size(), 4u) << listFile();
    EXPECT_EQ(lines[1], "EDDM");
    EXPECT_EQ(lines[3], "LFPG");
}

} // namespace
} // namespace apv
