// The registration-code files: the line grammar, the folder and the AIG
// file, the precedence of the three sources and their reports, and the
// titles a scan must not take.
#include "catalogue_fixture.h"

#include "foundation/scrambling.h"
#include "foundation/strings.h"
#include "liveries/regcode_files.h"
#include "liveries/regcode_titles.h"
#include "liveries/xml_attributes.h"
#include "refdata/refdata_fixture.h"
#include "refdata/updates.h"
#include "download_server.h"

#include <fmt/format.h>

namespace apv {

// Stands in apv beside RegcodeEntry and not in the unnamed test namespace, so that GoogleTest
// finds it by argument-dependent lookup. A failed comparison then shows, for example, "LH" [D-AIZA
// D-AIZB ] special instead of raw bytes.
inline void PrintTo(const RegcodeEntry& e, std::ostream* os)
{
    *os << '"' << e.title << "\" [";
    for (const std::string& r : e.regs)
        *os << r << ' ';
    *os << ']' << (e.special ? " special" : "");
}

// EXPECT_EQ on two vectors of entries reaches this through the vector comparison, which also looks
// it up by argument. Title, codes and the special flag must all agree, so a wrongly set flag fails
// a case even when the codes are right.
inline bool operator==(const RegcodeEntry& a, const RegcodeEntry& b)
{
    return a.title == b.title && a.regs == b.regs && a.special == b.special;
}

namespace test {
namespace {

namespace fs = std::filesystem;

// One input line together with the entries it adds, the value the result flag ends with and the
// warnings it logs.
struct LineCase {
    const char* name;
    std::string line;
    std::vector<RegcodeEntry> entries;
    bool result;
    // An empty list is a demand as well: the log may then hold no "===> " at all.
    std::vector<std::string> warnings; // each a text the log must hold
};

// Shows a failing parameter by its name; the default would dump the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class RegcodeLine : public ScanTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RegcodeLine, Grammar)
{
    const LineCase& c = GetParam();
    const fs::path file = "input/my_regcodes/mine.txt";
    std::list<RegcodeEntry> entries;
    // Starts true, so a case that expects false proves that the parser lowered the flag, and a
    // case that expects true proves that it left the flag alone.
    bool result = true;
    // The checks below look at the local entries and result, so the context has to refer to them
    // and not hold copies.
    RegcodeReading context{file, entries, result};
    lf_parseRegcodeLine(context, c.line);
    // Copied into a vector to match the expected type; the order of the entries counts.
    EXPECT_EQ(std::vector<RegcodeEntry>(entries.begin(), entries.end()), c.entries);
    EXPECT_EQ(result, c.result);
    // Each text is looked for with its "===> " prefix and its line end, so a warning that
    // continues after the expected text does not match.
    for (const std::string& warning : c.warnings)
        EXPECT_TRUE(logHas("===> " + warning + "\r\n")) << warning;
    if (c.warnings.empty()) {
        EXPECT_FALSE(logHas("===> "));
    }
}

// Must stay the same path as the one Grammar puts into the context, because the expected warnings
// quote it.
const std::string mine = "input/my_regcodes/mine.txt";

// One code makes an entry special whatever the third part holds; with two or more only "#" does.
// The count is taken from the codes as written: "LH;ABCDEFGHIJKLM,D-AIZA" keeps one code after the
// 13-character one is dropped, yet is not special. Twelve characters are the longest code
// accepted. An entry that loses all its codes is dropped, while a line with no code part stays as
// a title alone. The lambda turns the case name into the test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegcodeLine,
    ::testing::Values(
        LineCase{"titleAloneIsADontUseTitle", "AIG A320 Old Colours", {{"AIG A320 Old Colours", {}, false}}, true, {}},
        LineCase{"titleAndASemicolonIsATitleAlone", "Old;", {{"Old", {}, false}}, true, {}},
        LineCase{"oneCodeIsAlwaysSpecial", "Retro;D-AIZD", {{"Retro", {"D-AIZD"}, true}}, true, {}},
        LineCase{"oneCodeWhateverTheThirdPart", "Retro;D-AIZD;x", {{"Retro", {"D-AIZD"}, true}}, true, {}},
        LineCase{"twoCodesSortedAndNotSpecial", "LH;D-AIZB, D-AIZA", {{"LH", {"D-AIZA", "D-AIZB"}, false}}, true, {}},
        LineCase{"twoCodesAndHashAreSpecial", "LH;D-AIZB,D-AIZA;#", {{"LH", {"D-AIZA", "D-AIZB"}, true}}, true, {}},
        LineCase{"twoCodesAndAnotherThirdPart", "LH;D-AIZB,D-AIZA;x", {{"LH", {"D-AIZA", "D-AIZB"}, false}}, true, {}},
        LineCase{"repeatedCodesOnce", "LH;D-AIZB,D-AIZA,D-AIZB", {{"LH", {"D-AIZA", "D-AIZB"}, false}}, true, {}},
        LineCase{"blanksAroundThePartsGo", "  LH A320 ; D-AIZA , D-AIZB ; # ", {{"LH A320", {"D-AIZA", "D-AIZB"}, true}},
                 true, {}},
        LineCase{"noCodeAddsNothingSilently", "LH;;#", {}, true, {}},
        LineCase{"emptyLine", "", {}, true, {}},
        LineCase{"blanksOnly", "   ", {}, true, {}},
        LineCase{"overlongCodeOfTwoDropped", "LH;ABCDEFGHIJKLM,D-AIZA", {{"LH", {"D-AIZA"}, false}}, false,
                 {"wrong regcode length \"ABCDEFGHIJKLM\" in " + mine}},
        LineCase{"twelveCharactersAreFine", "LH;ABCDEFGHIJKL,D-AIZA", {{"LH", {"ABCDEFGHIJKL", "D-AIZA"}, false}}, true,
                 {}},
        LineCase{"overlongCodeAloneDropsTheLine", "LH;ABCDEFGHIJKLM", {}, false,
                 {"wrong regcode length \"ABCDEFGHIJKLM\" in " + mine}},
        LineCase{"emptyCodeBetweenCommas", "LH;D-AIZA,,D-AIZB", {{"LH", {"D-AIZA", "D-AIZB"}, false}}, false,
                 {"wrong regcode length \"\" in " + mine}},
        LineCase{"everyCodeWrong", "LH;ABCDEFGHIJKLM,NOPQRSTUVWXYZ", {}, false,
                 {"wrong regcode length \"ABCDEFGHIJKLM\" in " + mine,
                  "wrong regcode length \"NOPQRSTUVWXYZ\" in " + mine, mine + " ; regs empty? "}},
        LineCase{"fourPartsAreNoFormat", "LH;D-AIZA;#;x", {}, false,
                 {mine + ": wrong format \"LH;D-AIZA;#;x\""}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Lets the tests run the real download path against a local server, which serves the dir /
// "served" folder. A test first places the AIG zip there and its own text files in the my-regcodes
// folder, then calls install() or a reader and looks at the resulting maps, reports and log.
class RegcodeFileTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // The server was given this path when the fixture was constructed, but the folder is made
        // here, before the server starts and before serveAig writes its zip into it.
        fs::create_directories(dir / "served");
        fs::create_directories(inputFolder);
        fs::create_directories(outputInfoFolder);
        server.start();
        // Redirects the program's downloads to the local server; read after start(), once the
        // server is running.
        downloadBaseUrl = server.baseUrl();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the server stops before the base fixture takes down its own
        // part.
        server.stop();
        CatalogueTest::TearDown();
    }
    // AIG-regcodes.zip on the server: each row a title, its codes (plain;
    // served scrambled) and the special attribute.
    void serveAig(const std::vector<std::tuple<std::string, std::string, std::string>>& rows)
    {
        // Titles and the special value go into the XML unescaped, so rows must not contain quotes,
        // ampersands or angle brackets.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AIG-regcodes>\n";
        for (const auto& [title, regs, special] : rows) {
            std::string scrambled;
            // Each code is scrambled by itself and the commas stay plain, so a list such as
            // "X2,X3" can still be split before it is descrambled.
            for (const std::string& code : gf_splitComma(regs))
                scrambled += (scrambled.empty() ? "" : ",") + gf_scramble(ScrambleScheme::regcode, code);
            xml += fmt::format("  <livery title=\"{}\" reg=\"{}\"{}/>\n", title, scrambled,
                               special.empty() ? "" : " special=\"" + special + "\"");
        }
        // The entry inside the zip carries the .xml name, and a second call in one test would
        // replace the served rows.
        makeZip(dir / "served" / "AIG-regcodes.zip", {{"AIG-regcodes.xml", xml + "</AIG-regcodes>\n"}});
    }
    void writeMine(const std::string& name, const std::string& text)
    {
        // Made on demand, so a test that never calls this runs without a my-regcodes folder. Only
        // that folder is made; a name with a subfolder needs the subfolder to exist already.
        fs::create_directories(myRegcodesFolder);
        writeFile(myRegcodesFolder / name, text);
    }
    static std::string titleOf(const std::string& code)
    {
        // Uses find and not operator[], which would insert the code being asked for and change the
        // map's size. An absent code gives "".
        const auto found = regcodeTitles.find(code);
        return found == regcodeTitles.end() ? "" : std::string(found->second);
    }

    // Constructed before SetUp runs, which works because dir belongs to a base class and base
    // classes are initialised before members.
    standin::DownloadServer server{dir / "served"};
};

// One registration code and the title the three sources leave it with.
struct SourceRow {
    const char* name;
    std::string code;
    std::string title;
};

TEST_F(RegcodeFileTest, LaterSourcesReplaceEarlierOnesForTheSameCode)
{
    // X2 and X3 clash with own registrations, X4 is new, X7 belongs to a title that is not
    // installed, and X8 carries the special attribute.
    serveAig({{"AIG X2", "X2,X3,X4", ""}, {"Not installed", "X7", ""}, {"AIG Special", "X8", "1"}});
    // Each line has two codes on purpose: a line with a single code would be special and add its
    // title to specialTitles, which is expected to hold "AIG Special" alone.
    writeMine("a.txt", "Mine X3;X3,X4\r\nMine X6 first;X6,X9\r\nMine X6 later;X6,X9\r\n");
    // A title from the AIG file or from a.txt counts only when a livery of that title is
    // installed, hence the rows with an empty registration. The two X5 rows provoke the in-line
    // clash.
    install({{"DLH", "A320", "Own X1", "X1", 1, false},
             {"DLH", "A320", "Own X2", "X2", 1, false},
             {"DLH", "A320", "Own X3", "X3", 1, false},
             {"DLH", "A320", "Own X5 first", "X5", 1, false},
             {"DLH", "A321", "Own X5 second", "X5", 1, false},
             {"DLH", "A320", "AIG X2", "", 1, false},
             {"DLH", "A320", "AIG Special", "", 1, false},
             {"DLH", "A320", "Mine X3", "", 1, false},
             {"DLH", "A320", "Mine X6 first", "", 1, false},
             {"DLH", "A320", "Mine X6 later", "", 1, false}});
    // Each row is one rule of precedence. X3 passes through all three sources: "Own X3", then "AIG
    // X2", then "Mine X3".
    const std::vector<SourceRow> rows = {
        {"ownRegistrationOnly", "X1", "Own X1"},
        {"aigReplacesTheOwn", "X2", "AIG X2"},
        {"myFileReplacesBoth", "X3", "Mine X3"},
        {"myFileReplacesTheAig", "X4", "Mine X3"},
        {"firstOwnRegistrationStays", "X5", "Own X5 first"},
        {"laterLineOfOneFileWins", "X6", "Mine X6 later"},
        {"titleNotInstalledIsIgnored", "X7", ""},
        {"aigSpecialEntry", "X8", "AIG Special"},
    };
    for (const SourceRow& row : rows)
        EXPECT_EQ(titleOf(row.code), row.title) << row.name;
    EXPECT_EQ(std::vector<std::string>(specialTitles.begin(), specialTitles.end()),
              std::vector<std::string>{"AIG Special"});
    EXPECT_EQ(fileLines(inlineRegcodesReportFile),
              std::vector<std::string>{"[DLH A321] X5 \"Own X5 second\" => in use by \"Own X5 first\""});
    // The AIG file adds X4 and X8 and replaces X2 and X3, hence 2 new and 2 replaced. In a.txt, X3
    // and X4 replace AIG codes, the first X6 line adds X6 and X9, and the later line replaces both
    // again, hence 2 new and 4 replaced. The ignored X7 appears in neither count.
    EXPECT_EQ(fileLines(gf_offlineRegcodesReportFile()),
              (std::vector<std::string>{
                  "Processing file " + gf_pathText(aigRegcodesFile),
                  "   regcode X2 for \"AIG X2\", instead of the same for \"Own X2\"",
                  "   regcode X3 for \"AIG X2\", instead of the same for \"Own X3\"",
                  "2 new regcodes added, 2 regcodes replaced, 1 regcode defined as special",
                  "Processing files in " + gf_pathText(myRegcodesFolder),
                  "   regcode X3 for \"Mine X3\", instead of the same for \"AIG X2\"",
                  "   regcode X4 for \"Mine X3\", instead of the same for \"AIG X2\"",
                  "   regcode X6 for \"Mine X6 later\", instead of the same for \"Mine X6 first\"",
                  "   regcode X9 for \"Mine X6 later\", instead of the same for \"Mine X6 first\"",
                  "2 new regcodes added, 4 regcodes replaced",
              }));
    EXPECT_TRUE(logHas("1 in-line regcode clashes, see \"output/errors/InlineRegcodes.txt\"\r\n"));
    EXPECT_TRUE(logHas("Offline regcode files processed, results can be found in \"output/info/OfflineRegcodes.txt\""
                       "\r\n1 special liveries\r\n"));
    // Compared with the size of the map itself, so the logged number must be the final total after
    // all replacements.
    EXPECT_TRUE(logHas(fmt::format("{} registration codes\r\n", regcodeTitles.size())));
    EXPECT_FALSE(fs::exists(aigRegcodesFile)) << "read and removed";
    EXPECT_TRUE(fs::exists(inputFolder / "AIG-regcodes0.xml")) << "the copy of the last one read";
}

TEST_F(RegcodeFileTest, TheFolderReadsTxtFilesInAnyCaseOnly)
{
    writeMine("codes.txt", "A;R1\r\n");
    // Saved with a byte-order mark: the title is B all the same.
    writeMine("CODES2.Txt", "\xEF\xBB\xBF" "B;R2\r\n");
    writeMine("codes.csv", "C;R3\r\n");
    writeMine("empty.TXT", "");
    // A folder whose name ends in .txt is neither read as a file nor descended into, so title D
    // must not appear.
    fs::create_directories(myRegcodesFolder / "sub.txt");
    writeMine("sub.txt/deeper.txt", "D;R4\r\n");
    std::list<RegcodeEntry> entries;
    EXPECT_TRUE(gf_readRegcodeFolder(myRegcodesFolder, entries)) << "an empty file is no fault";
    std::vector<std::string> titles;
    for (const RegcodeEntry& e : entries)
        titles.push_back(e.title);
    // The order in which a directory lists its files is unspecified, so the titles are sorted
    // before the comparison.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(logHas("Processing regcodes file \"" + gf_pathText(myRegcodesFolder / "empty.TXT") + "\"\r\n"));
    EXPECT_TRUE(logHas("2 liveries read\r\n"));

    std::list<RegcodeEntry> none;
    // A missing folder is reported by the return value and a log line, not by an exception. The
    // text after "what: " comes from the system and is left out of the check.
    EXPECT_FALSE(gf_readRegcodeFolder(dir / "nowhere", none));
    EXPECT_TRUE(logHas("===> Error in reading regcode file " + gf_pathText(dir / "nowhere") + ", what: "));
}

TEST_F(RegcodeFileTest, FaultyLinesAreShownAndTheGoodOnesUsed)
{
    // The first line loses its 13-character code but keeps R1; the second has five parts and is
    // rejected whole. Neither stops the reading.
    writeMine("codes.txt", "Mine;ABCDEFGHIJKLM,R1\r\nbad;;;;\r\n");
    install({{"DLH", "A320", "Mine", "", 1, false}});
    EXPECT_EQ(titleOf("R1"), "Mine");
    EXPECT_TRUE(logHas("There were errors in processing the regcode files in folder \"" +
                       gf_pathText(myRegcodesFolder) + "\", see the Log.txt\r\n"));
}

TEST_F(RegcodeFileTest, AigFileCodesAreDescrambledAndEntriesWithoutTitleSkipped)
{
    // Shows where the XML differs from the text lines: T2 has no codes and is still kept as
    // special, and T3 has one code but is not special, because here the attribute alone decides.
    // The row without a title is left out, so three liveries are counted.
    serveAig({{"T1", "D-AIZB,D-AIZA", ""}, {"", "D-AIZC", ""}, {"T2", "", "yes"}, {"T3", "G-EUPA", "0"}});
    // The reader works on the local file, so the download has to succeed first; ASSERT ends the
    // test here if it does not.
    ASSERT_TRUE(gf_downloadRegcodes(aigRegcodesFile));
    std::list<RegcodeEntry> entries;
    ASSERT_TRUE(gf_readAigRegcodesXml(aigRegcodesFile, entries));
    EXPECT_EQ(std::vector<RegcodeEntry>(entries.begin(), entries.end()),
              (std::vector<RegcodeEntry>{{"T1", {"D-AIZA", "D-AIZB"}, false}, {"T2", {}, true}, {"T3", {"G-EUPA"}, false}}));
    EXPECT_TRUE(logHas("Reading " + gf_pathText(aigRegcodesFile) + "\r\n3 liveries read\r\n"));

    // Overwrites the downloaded file with XML that breaks off inside an attribute, which must give
    // false and a log line.
    writeFile(aigRegcodesFile, "<AIG-regcodes><livery title=");
    std::list<RegcodeEntry> broken;
    EXPECT_FALSE(gf_readAigRegcodesXml(aigRegcodesFile, broken));
    EXPECT_TRUE(logHas("===> Failed to load " + gf_pathText(aigRegcodesFile) + "\r\n"));
}

TEST_F(RegcodeFileTest, DontUseTitlesOfBothSourcesBeforeAScan)
{
    // Each source has one title without codes and one with a code; only those without codes are
    // don't-use titles.
    serveAig({{"AIG Test Livery", "", ""}, {"AIG Coded", "D-AIZA", ""}});
    writeMine("mine.txt", "My Old Colours\r\nMine;D-AIZB\r\n");
    lf_readDontUseTitles();
    EXPECT_EQ(dontUseTitles, (std::set<std::string>{"AIG Test Livery", "My Old Colours"}));
    EXPECT_TRUE(logHas("1 don't use title read\r\n"));
    EXPECT_TRUE(logHas("1 don't use title read from files in " + gf_pathText(myRegcodesFolder) + "\r\n"));
    EXPECT_FALSE(fs::exists(aigRegcodesFile));

    // Emptied so that the second reading cannot pass on titles left from the first. The local AIG
    // file is gone by then too, so with the zip removed there is nothing to fall back on, and the
    // text files must still be read.
    dontUseTitles.clear();
    fs::remove(dir / "served" / "AIG-regcodes.zip");
    lf_readDontUseTitles();
    EXPECT_EQ(dontUseTitles, std::set<std::string>{"My Old Colours"}) << "without the AIG file";
    EXPECT_TRUE(logHas("===> reading " + gf_pathText(aigRegcodesFile) + " failed?\r\n"));
}

TEST(XmlAttributes, BoolBeginsWithOneTOrY)
{
    pugi::xml_document doc;
    // The first character decides: 1, t, T, y or Y is true, anything else, empty or missing is
    // false. Attribute a is given twice, which strict XML forbids but pugixml loads, keeping both.
    doc.load_string(R"(<e a="yes" b="True" c="1" d="t" e="Y" f="0" g="no" h="false" i="" j="maybe" a="no"/>)");
    const pugi::xml_node e = doc.first_child();
    for (const char* name : {"a", "b", "c", "d", "e"})
        EXPECT_TRUE(gf_getBoolAttribute(e, name)) << name;
    for (const char* name : {"f", "g", "h", "i", "j", "missing"})
        EXPECT_FALSE(gf_getBoolAttribute(e, name)) << name;
    EXPECT_EQ(gf_getAttribute(e, "a"), "yes") << "the first of two";
    EXPECT_EQ(gf_getAttribute(e, "missing"), "");
    // A null node behaves like a node without the attribute, so callers get "" without checking
    // the node first.
    EXPECT_EQ(gf_getAttribute(pugi::xml_node(), "a"), "");
}

TEST(SplitAtComma, TrimmedPiecesAnEmptyOneAndNoneAfterTheLastComma)
{
    // The gap between two commas yields an empty piece, while the comma at the end adds none: five
    // possible pieces become four.
    EXPECT_EQ(gf_splitAtComma(" a , b,,c ,"), (std::list<std::string>{"a", "b", "", "c"}));
    EXPECT_TRUE(gf_splitAtComma("").empty());
}

} // namespace
} // namespace test
} // namespace apv
