/*
 * Checks where an airport's stand file is found, which redirect lines are accepted and what a
 * download leaves on disk. Local files are laid with place() and server files with serve(), below
 * served/ in the same working folder. gf_apfPath answers with a local path, a path below archive/
 * or an empty text; an archive path then goes to lf_downloadApf or gf_readApf, which fetch it into
 * the airports folder. The server's request list shows which edition folder was asked.
 */
#include "parking/stand_file_location.h"

#include "foundation/settings.h"
#include "parking/stand_file_reader.h"
#include "parking_fixture.h"
#include "refdata/download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace apv {
namespace {

class StandFileLocation : public test::ServedParkingFolder {
protected:
    void SetUp() override
    {
        test::ServedParkingFolder::SetUp();
        // The edition decides the server folder of a thirdparty file: "Foo Bar" is asked for below
        // MSFS2024 with false and below MSFS with true, so the tests start from a fixed value.
        msfs2020Par.value = false;
    }

    void place(const std::filesystem::path& file, const std::string& content)
    {
        std::filesystem::create_directories(file.parent_path());
        test::writeFile(file, content);
    }
    // Requests are recorded with their escapes decoded: ask for "Foo Bar" where the download was
    // given "Foo%20Bar". The whole path has to match.
    bool requested(const std::string& path) const
    {
        const std::vector<std::string> all = server->requests();
        return std::find(all.begin(), all.end(), path) != all.end();
    }
    // Nothing of a download is left in the working folder.
    void expectNoDownloadLeft() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().rfind("apva-download-", 0), std::string::npos) << entry.path();
    }
};

struct OrderCase {
    const char* name;
    // No value lays no redirect file, an empty text lays an empty one; the search has to pass over
    // both.
    std::optional<std::string> thirdpartyRedirect;
    bool thirdpartyFile;
    std::optional<std::string> simaddonRedirect;
    bool simaddonFile;
    bool stockOnServer;
    const char* path;
    // Not the same as a non-empty path: in the rows with a refused redirect the path is empty and
    // the airport still counts as available.
    bool available;
};

// The order is thirdparty redirect, thirdparty file, simaddon redirect, simaddon file, stock file
// on the server, and the first hit wins. An empty redirect lets the search go on, but a refused
// line ends it: the EDDF row has a simaddon file and a stock file in place and still gets an empty
// path.
TEST_F(StandFileLocation, LocalFilesThenRedirectsThenTheStockFileOnTheServer)
{
    const std::string redirect = "archive/thirdparty/Foo%20Bar/EGLL.xml\r\n";
    const OrderCase cases[] = {
        {"thirdparty redirect before simaddon file", redirect, false, {}, true, true,
         "archive/thirdparty/Foo%20Bar/EGLL.xml", true},
        {"thirdparty redirect before its file", redirect, true, {}, false, false,
         "archive/thirdparty/Foo%20Bar/EGLL.xml", true},
        {"thirdparty file", {}, true, "archive/simaddon/EGLL.xml", true, true, "airports/my_thirdparty/EGLL.xml", true},
        {"simaddon redirect", {}, false, "archive/simaddon/EGLL.xml  \r\n", true, true, "archive/simaddon/EGLL.xml", true},
        {"simaddon file", {}, false, {}, true, true, "airports/my_simaddon/EGLL.xml", true},
        {"stock file on the server", {}, false, {}, false, true, "archive/stock/EGLL.xml", true},
        {"nothing anywhere", {}, false, {}, false, false, "", false},
        {"an empty redirect is passed over", "", false, {}, true, false, "airports/my_simaddon/EGLL.xml", true},
        {"a redirect without 'l' gives none", "archive/thirdparty\r\n", false, {}, true, true, "", true},
        {"a redirect to another airport gives none", "archive/stock/EDDF.xml\r\n", false, {}, true, true, "", true},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "served/MSFS");
        std::filesystem::remove_all(myThirdpartyFolder);
        std::filesystem::remove_all(mySimaddonFolder);
        std::filesystem::create_directories(myThirdpartyFolder);
        std::filesystem::create_directories(mySimaddonFolder);
        if (c.thirdpartyRedirect)
            place(myThirdpartyFolder / "EGLL.txt", *c.thirdpartyRedirect);
        if (c.thirdpartyFile)
            place(myThirdpartyFolder / "EGLL.xml", "x");
        if (c.simaddonRedirect)
            place(mySimaddonFolder / "EGLL.txt", *c.simaddonRedirect);
        if (c.simaddonFile)
            place(mySimaddonFolder / "EGLL.xml", "x");
        if (c.stockOnServer)
            serve("MSFS/archive/stock/EGLL.xml", "stock");
        EXPECT_EQ(gf_apfPath("EGLL"), c.path);
        EXPECT_EQ(gf_apfAvailable("EGLL"), c.available);
        expectNoDownloadLeft();
    }
    EXPECT_TRUE(logHas("===> redirect airports/my_thirdparty/EGLL.txt names \"archive/stock/EDDF.xml\", which is no "
                       "stand file of EGLL on the download server"));
}

struct RedirectCase {
    const char* line;
    bool accepted;
};

// Stock and simaddon take the airport's file directly, thirdparty takes exactly one folder in
// between. The airport code is compared with its case, so egll.xml is refused for EGLL, and
// nothing may stand before or after the path.
TEST(RedirectLine, OnlyAStandFileOfTheSameAirportInTheArchiveFolders)
{
    // The folder name also has to be a plain one once unescaped: Foo%20Bar is, but %2F turns into
    // a separator, %2e%2e into the parent folder and %20 alone into a mere blank. A raw blank, #
    // or ? cannot stand for itself in the path of a web address, and CON is a device name on
    // Windows.
    const RedirectCase cases[] = {
        {"archive/stock/EGLL.xml", true},
        {"archive/simaddon/EGLL.xml", true},
        {"archive/thirdparty/Foo%20Bar/EGLL.xml", true},
        {"archive/thirdparty/Aerosoft/EGLL.xml", true},
        {"archive/thirdparty/EGLL.xml", false},
        {"archive/stock/EDDF.xml", false},
        {"archive/stock/egll.xml", false},
        {"archive/stock/EGLL.xml.xml", false},
        {"archive/other/EGLL.xml", false},
        {"archive/stock/../../EGLL.xml", false},
        {"archive/thirdparty/../EGLL.xml", false},
        {"archive/thirdparty/./EGLL.xml", false},
        {"archive/thirdparty//EGLL.xml", false},
        {"archive/thirdparty/a/b/EGLL.xml", false},
        {"archive/thirdparty/a\\b/EGLL.xml", false},
        {"archive/thirdparty/C:/EGLL.xml", false},
        {"archive/thirdparty/CON/EGLL.xml", false},
        {"archive/thirdparty/Foo Bar/EGLL.xml", false},
        {"archive/thirdparty/Foo%2FBar/EGLL.xml", false},
        {"archive/thirdparty/%2e%2e/EGLL.xml", false},
        {"archive/thirdparty/%20/EGLL.xml", false},
        {"archive/thirdparty/A#B/EGLL.xml", false},
        {"archive/thirdparty/A?B/EGLL.xml", false},
        {"../archive/stock/EGLL.xml", false},
        {"/archive/stock/EGLL.xml", false},
        {"http://elsewhere/archive/stock/EGLL.xml", false},
        {"", false},
    };
    for (const RedirectCase& c : cases)
        EXPECT_EQ(lf_isArchivedApfPath(c.line, "EGLL"), c.accepted) << c.line;
}

TEST_F(StandFileLocation, ARefusedRedirectIsNoDownload)
{
    place(myThirdpartyFolder / "EGLL.txt", "archive/thirdparty/../../release/EGLL.xml\r\n");
    EXPECT_EQ(gf_apfPath("EGLL"), "");
    // No request at all means that the line is refused before anything is fetched, and that the
    // search does not go on to probe for the stock file.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(StandFileLocation, TheProbeLeavesTheUsersOwnFileAlone)
{
    // The user's file has the name of the file probed for, so a probe that saved under that name
    // in the working folder would overwrite it.
    test::writeFile("EGLL.xml", "mine");
    serve("MSFS/archive/stock/EGLL.xml", "stock");
    EXPECT_TRUE(lf_stockApfOnServer("EGLL"));
    EXPECT_FALSE(lf_stockApfOnServer("EDDM"));
    EXPECT_EQ(test::readFile("EGLL.xml"), "mine");
    expectNoDownloadLeft();
}

TEST_F(StandFileLocation, StockAndSimaddonFilesComeFromTheFolderOfThe2020Edition)
{
    // None of these files is served, so the downloads fail; only the paths they asked for are
    // checked.
    for (const char* path : {"archive/stock/EGLL.xml", "archive/simaddon/EGLL.xml",
                             "archive/thirdparty/Woodstock%20Sims/EGLL.xml", "archive/thirdparty/Foo%20Bar/EGLL.xml"})
        lf_downloadApf(path, "airports/copy.xml");
    for (const char* request : {"MSFS/archive/stock/EGLL.xml", "MSFS/archive/simaddon/EGLL.xml",
                                "MSFS/archive/thirdparty/Woodstock Sims/EGLL.xml",
                                "MSFS2024/archive/thirdparty/Foo Bar/EGLL.xml"})
        EXPECT_TRUE(requested(request)) << request;
    msfs2020Par.value = true;
    lf_downloadApf("archive/thirdparty/Foo%20Bar/EGLL.xml", "airports/copy.xml");
    EXPECT_TRUE(requested("MSFS/archive/thirdparty/Foo Bar/EGLL.xml"));
}

TEST_F(StandFileLocation, AFailedDownloadSaysWhichAndLeavesTheEarlierCopy)
{
    // This copy has to outlive both a missing file and a server error 500, and is replaced only
    // once a download succeeds, which an empty text reports.
    test::writeFile("airports/park_airport.xml", "earlier");
    const std::string missing = lf_downloadApf("archive/stock/EGLL.xml", "airports/park_airport.xml");
    EXPECT_EQ(missing, fmt::format("failed to download: \"{}MSFS/archive/stock/EGLL.xml\"", downloadBaseUrl));
    EXPECT_TRUE(logHas(missing));
    server->fail("MSFS/archive/stock/EDDF.xml", 500);
    EXPECT_FALSE(lf_downloadApf("archive/stock/EDDF.xml", "airports/park_airport.xml").empty());
    EXPECT_EQ(test::readFile("airports/park_airport.xml"), "earlier");
    serve("MSFS/archive/stock/EGLL.xml", "stock");
    EXPECT_EQ(lf_downloadApf("archive/stock/EGLL.xml", "airports/park_airport.xml"), "");
    EXPECT_EQ(test::readFile("airports/park_airport.xml"), "stock");
    expectNoDownloadLeft();
}

TEST_F(StandFileLocation, AStalledServerEndsTheDownload)
{
    downloadStallSeconds = 1;
    server->stall("MSFS/archive/stock/EGLL.xml");
    // The probe meets the stall as well and has to count as no file instead of waiting on.
    EXPECT_EQ(gf_apfPath("EGLL"), "");
    EXPECT_FALSE(lf_downloadApf("archive/stock/EGLL.xml", "airports/park_airport.xml").empty());
    EXPECT_FALSE(std::filesystem::exists("airports/park_airport.xml"));
    expectNoDownloadLeft();
}

TEST_F(StandFileLocation, AServerFileIsReadFromItsCopyInTheAirportsFolder)
{
    test::StandFileText file;
    file.stand(test::parkposText("A1", test::placedAt(51.47, -0.45, 20)));
    serve("MSFS/archive/stock/EGLL.xml", file.text());
    ApfInfo info;
    QualityFactors factors = 0;
    const std::string path = gf_apfPath("EGLL");
    ASSERT_EQ(path, "archive/stock/EGLL.xml");
    EXPECT_EQ(gf_readApf(path, info, factors), "");
    EXPECT_EQ(stands.size(), 1u);
    // The reader parses this copy, so a parse error names the copy, while the log line of a good
    // read names the archive path.
    EXPECT_EQ(test::readFile("airports/park_airport.xml"), file.text());
    EXPECT_TRUE(logHas("Airport file read from \"archive/stock/EGLL.xml\" for London Heathrow"));

    serve("MSFS/archive/stock/EGLL.xml", "<meta><info name=");
    stands.clear();
    EXPECT_EQ(gf_readApf(path, info, factors).rfind("airports/park_airport.xml could not be loaded: ", 0), 0u);
    // The broken copy of the last read is still in the airports folder; a failed download has to
    // report itself and not fall back on that copy.
    std::filesystem::remove_all(dir / "served/MSFS");
    EXPECT_EQ(gf_readApf(path, info, factors),
              fmt::format("failed to download: \"{}MSFS/archive/stock/EGLL.xml\"", downloadBaseUrl));
}

} // namespace
} // namespace apv
