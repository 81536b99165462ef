#include "download_server.h"
#include "foundation/errors.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "refdata/download.h"
#include "refdata/sha256.h"
#include "refdata/updates.h"
#include "refdata_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace apv {
namespace {

using test::readFile;
using test::writeFile;

class Updates : public test::WorkFolder {
protected:
    void SetUp() override
    {
        test::WorkFolder::SetUp();
        // The server reads from these folders, so they are made before it starts.
        for (const char* folder : {"served/release", "served/mysimaddon24"})
            std::filesystem::create_directories(dir / folder);
        std::filesystem::create_directories(dir / airportsFolder);
        server.start();
        downloadBaseUrl = server.baseUrl();
        // Makes the test folder the install folder as well, so an unpacked installer turns up in
        // dir.
        programInstallPathPar.assign(dir.path().string());
    }
    void TearDown() override
    {
        server.stop();
        test::WorkFolder::TearDown();
    }
    bool asked(const std::string& path) const
    {
        // Kept in a variable so that begin and end belong to the same list.
        const auto list = server.requests();
        return std::find(list.begin(), list.end(), path) != list.end();
    }
    // The installer zip of a version on the server; returns its digest.
    std::string serveInstaller(const std::string& version, const std::string& exe)
    {
        const auto zip = dir / "served/release" / gf_installerZipName(version);
        test::makeZip(zip, {{"setup.exe", exe}});
        // The digest covers the zip as downloaded, not the setup.exe inside it.
        return gf_sha256OfFile(zip);
    }
    // Adds a Windows line end, which the reader of the version file has to cope with.
    void serveVersion(const std::string& firstLine) { writeFile(dir / "served/release/version.json", firstLine + "\r\n"); }
    // Gives the message of the UserErrorException, or an empty text if none was thrown. The offer
    // of a new version is such an exception too, so a text here can mean success. Other exceptions
    // pass through and fail the test.
    std::string updateFailure()
    {
        try {
            gf_checkProgramUpdate();
        } catch (const UserErrorException& e) {
            return e.what();
        }
        return "";
    }

    // Declared after the base class's dir, so it is built from a valid path and destroyed before
    // the folder goes.
    standin::DownloadServer server{dir / "served"};
};

TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(gf_sha256OfText(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(gf_sha256OfText("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million bytes fill exactly 15,625 blocks of 64 bytes, so this covers many rounds and
    // padding that needs a block of its own.
    EXPECT_EQ(gf_sha256OfText(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST_F(Updates, TheSameVersionFetchesNothing)
{
    // The plain text form of a version, without JSON, is accepted as well.
    serveVersion(programVersion.toText());
    EXPECT_EQ(updateFailure(), "");
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"release/version.json"}));
}

TEST_F(Updates, AMissingVersionFileIsOnlyAWarning)
{
    // Nothing was put on the server. The missing file must not stop the program, so there is a log
    // line but no exception.
    EXPECT_EQ(updateFailure(), "");
    EXPECT_TRUE(logHas("===> Program Version file not found?"));
}

TEST_F(Updates, ANewerVersionWithAMatchingDigestUnpacksItsInstaller)
{
    const std::string digest = serveInstaller("10.9.0", "installer bytes");
    // The server publishes the digest next to the version number, and the downloaded zip is
    // compared with it.
    serveVersion(R"({"major":10,"minor":9,"patch":0,"sha256":")" + digest + "\"}");
    const std::string installer = (dir.path() / installerFileName).string();
    EXPECT_EQ(updateFailure(),
              "New version 10.9.0 available. Exit here, and run as administrator:   \"" + installer + "\"");
    EXPECT_EQ(readFile(dir / installerFileName), "installer bytes");
    // The zip is removed once its content is unpacked.
    EXPECT_FALSE(std::filesystem::exists(dir / gf_installerZipName("10.9.0")));
    EXPECT_TRUE(logHas(gf_installerZipName("10.9.0") + " unzipped to " + installerFileName.string()));
}

TEST_F(Updates, AnUncheckedInstallerIsNeverOffered)
{
    // Without a digest there is nothing to compare with, so the installer is not even requested.
    // With a digest that does not fit, it is fetched, found to differ and dropped. Both rows must
    // end without an offer and without files.
    struct Case {
        const char* name;
        bool publishDigest;
        bool rightDigest;
        bool fetched;
    } cases[] = {
        {"text form, no digest", false, false, false},
        {"wrong digest", true, false, true},
    };
    for (const Case& c : cases) {
        const std::string digest = serveInstaller("10.9.0", "installer bytes");
        if (c.publishDigest)
            serveVersion(R"({"major":10,"minor":9,"patch":0,"sha256":")" +
                         (c.rightDigest ? digest : std::string(64, '0')) + "\"}");
        else
            serveVersion("10.9.0");
        EXPECT_EQ(updateFailure(), "") << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / installerFileName)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / gf_installerZipName("10.9.0"))) << c.name;
        // The server's list covers all requests since it started, so the row that expects no fetch
        // has to come before the one that does.
        EXPECT_EQ(asked("release/" + gf_installerZipName("10.9.0")), c.fetched) << c.name;
    }
    EXPECT_TRUE(logHas("New version 10.9.0 available, but without a checked installer"));
}

TEST_F(Updates, AMissingInstallerShowsBothMessages)
{
    // Version 11.0.0 is announced but its zip is not on the server, so the download itself fails
    // before a digest can be compared. One message comes from the download, the other from the
    // update check that called it.
    serveVersion(R"({"major":11,"minor":0,"patch":0,"sha256":")" + std::string(64, 'a') + "\"}");
    EXPECT_EQ(updateFailure(), "");
    EXPECT_TRUE(logHas("Downloading program installer file version 11.0.0 failed"));
    EXPECT_TRUE(logHas("The downloading/unzipping of the new version failed? Try manually via Morvatek website"));
}

class DataPackage : public Updates {
protected:
    // Hides the function of the same name in Updates: in these tests it writes the version file of
    // the package, not that of the program, and adds no line end.
    void serveVersion(const std::string& text) { writeFile(dir / "served/mysimaddon24/version.json", text); }
    void servePackage(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        test::makeZip(dir / "served/mysimaddon24/my_simaddon2024.zip", entries);
    }
    std::vector<std::string> folderFiles() const
    {
        std::vector<std::string> names;
        // A missing folder counts as empty, because directory_iterator would throw for it.
        if (std::filesystem::exists(dir / mySimaddonFolder))
            for (const auto& e : std::filesystem::directory_iterator(dir / mySimaddonFolder))
                names.push_back(e.path().filename().string());
        // The order in which a folder is listed is not specified, so the names are sorted to be
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DataPackage, ANewPackageReplacesEveryFileOfTheFolder)
{
    std::filesystem::create_directories(dir / mySimaddonFolder);
    writeFile(dir / mySimaddonFolder / "OLD1.txt", "gone");
    serveVersion("1.2.0");
    servePackage({{"sub/", ""}, {"sub/EGLL.xml", "egll stands"}, {"EDDF.xml", "eddf stands"}});
    mySimaddon24VersionPar.assign("1.1.9");
    EXPECT_TRUE(gf_updateMySimaddon());
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"EDDF.txt", "EGLL.txt"}));
    EXPECT_EQ(readFile(dir / mySimaddonFolder / "EGLL.txt"), "egll stands");
    EXPECT_EQ(mySimaddon24VersionPar.value(), "1.2.0");
    EXPECT_FALSE(std::filesystem::exists(dir / mySimaddonZipName));
    EXPECT_TRUE(logHas("my_simaddon2024.zip unzipped 2 files"));
    EXPECT_TRUE(logHas("mysimaddon has been updated to version 1.2.0"));
}

TEST_F(DataPackage, WhenToFetch)
{
    // The server has 1.2.0. An installed 1.3.0 is not replaced by the older package, and an empty
    // version counts as older. A missing folder forces a fetch even when the version is current.
    struct Case {
        const char* name;
        const char* installed;
        bool folderExists;
        bool fetched;
    } cases[] = {
        {"up to date", "1.2.0", true, false},
        {"newer installed", "1.3.0", true, false},
        {"first start", "", true, true},
        {"folder missing", "1.2.0", false, true},
    };
    serveVersion("1.2.0");
    servePackage({{"EDDF.xml", "eddf"}});
    for (const Case& c : cases) {
        // Clears what the row before may have unpacked, so the file count below belongs to this
        // row.
        std::filesystem::remove_all(dir / mySimaddonFolder);
        if (c.folderExists)
            std::filesystem::create_directories(dir / mySimaddonFolder);
        mySimaddon24VersionPar.assign(c.installed);
        EXPECT_EQ(gf_updateMySimaddon(), c.fetched) << c.name;
        EXPECT_EQ(folderFiles().size(), c.fetched ? 1u : 0u) << c.name;
    }
}

TEST_F(DataPackage, ABadPackageLeavesTheFolderAndTheVersionAlone)
{
    // One bad entry spoils the whole package. The second row starts with a good EDDF.xml, which
    // must not be written either. Backslashes count as separators too, and two dots are refused
    // even inside a plain name like EV..IL.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries; // empty: not a zip at all
    } cases[] = {
        {"not a zip", {}},
        {"parent folder", {{"EDDF.xml", "x"}, {"../EVIL.xml", "y"}}},
        {"windows parent folder", {{"..\\..\\EVIL.xml", "y"}}},
        {"stem with two dots", {{"EV..IL.xml", "y"}}},
    };
    std::filesystem::create_directories(dir / mySimaddonFolder);
    writeFile(dir / mySimaddonFolder / "KEEP.txt", "kept");
    serveVersion("2.0.0");
    for (const Case& c : cases) {
        if (c.entries.empty())
            writeFile(dir / "served/mysimaddon24/my_simaddon2024.zip", "PK but not really");
        else
            servePackage(c.entries);
        // Set again for each row, so that 2.0.0 on the server is newer and the package is really
        // fetched.
        mySimaddon24VersionPar.assign("1.0.0");
        EXPECT_FALSE(gf_updateMySimaddon()) << c.name;
        EXPECT_EQ(folderFiles(), (std::vector<std::string>{"KEEP.txt"})) << c.name;
        EXPECT_EQ(mySimaddon24VersionPar.value(), "1.0.0") << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / mySimaddonZipName)) << c.name;
        // Entries are written as .txt, so one that climbed out of the folder would show up under
        // this name.
        EXPECT_FALSE(std::filesystem::exists(dir / "airports/EVIL.txt")) << c.name;
    }
    EXPECT_TRUE(logHas("===> could not open my_simaddon2024.zip"));
}

TEST_F(DataPackage, NoVersionOnTheServerChangesNothing)
{
    EXPECT_FALSE(gf_updateMySimaddon());
    EXPECT_TRUE(logHas("===> No mysimaddon version info found at the APVA server?"));
}

TEST_F(Updates, DataZipsWriteTheirLastFileEntry)
{
    // Folder entries are skipped, and of several files the last one wins: the result holds the
    // content of AIG-regcodes.xml and not "one". The caller's path sets the name of the output.
    test::makeZip(dir / "served/AIG-regcodes.zip", {{"docs/", ""}, {"first.xml", "one"}, {"AIG-regcodes.xml", "<AIG-regcodes/>"}});
    EXPECT_TRUE(gf_downloadRegcodes(dir / "regcodes.xml"));
    EXPECT_EQ(readFile(dir / "regcodes.xml"), "<AIG-regcodes/>");
    EXPECT_FALSE(std::filesystem::exists(dir / regcodesZipName));

    writeFile(dir / "served/dbase.zip", "not a zip");
    // An older file is already there. When unzipping fails it must be gone, so that stale data is
    // not taken for the new download.
    writeFile(dir / "dbase.xml", "stale");
    EXPECT_FALSE(gf_downloadDbase(dir / "dbase.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dbase.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / dbaseZipName));
    EXPECT_TRUE(logHas("===> unzipping dbase failed?"));

    // With the zip gone from the server the download fails before any unzipping, and that has a
    // log message of its own.
    std::filesystem::remove(dir / "served/AIG-regcodes.zip");
    EXPECT_FALSE(gf_downloadRegcodes(dir / "regcodes.xml"));
    EXPECT_TRUE(logHas("===> downloading AIG-regcodes failed?"));
    EXPECT_FALSE(std::filesystem::exists(dir / regcodesZipName));
}

} // namespace
} // namespace apv
