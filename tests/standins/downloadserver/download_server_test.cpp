/*
 * Runs the download server over a temporary directory and queries it with a real HTTP client on
 * the local machine. The tests cover plain files, paths that must give 404, and the redirects,
 * failures and stalls a test can set for a path. Those settings and the recorded requests name
 * paths without the leading slash the client sends.
 */
#include "download_server.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace apv::standin {
namespace {

class Served : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "root/release");
        test::writeFile(dir / "root/release/version.json", "10.8.2\r\n");
        // Lies beside root, not in it, so its text in an answer would show that a path had left
        // the served directory.
        test::writeFile(dir / "secret.txt", "outside");
        server.start();
    }
    httplib::Result get(const std::string& path)
    {
        httplib::Client client("127.0.0.1", server.port());
        return client.Get(path.c_str());
    }

    // Declared before the server, so the directory outlives it.
    test::TempDir dir{false};
    DownloadServer server{dir / "root"};
};

TEST_F(Served, FilesByPathAnd404ForAnythingElse)
{
    auto found = get("/release/version.json");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200);
    EXPECT_EQ(found->body, "10.8.2\r\n");
    // %2e%2e is ".." in encoded form; the last path climbs from release past root.
    struct Case {
        const char* path;
    } missing[] = {{"/release/none.json"}, {"/release"}, {"/"}, {"/../secret.txt"}, {"/release/%2e%2e/%2e%2e/secret.txt"}};
    for (const Case& c : missing) {
        auto answer = get(c.path);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, 404) << c.path;
        EXPECT_EQ(answer->body.find("outside"), std::string::npos) << c.path;
    }
    EXPECT_EQ(server.requests().front(), "release/version.json");
}

TEST_F(Served, RedirectsAndFailuresOnlyWhereAsked)
{
    server.redirect("release/version.json", "/elsewhere");
    server.fail("dbase.zip", 503);
    auto moved = get("/release/version.json");
    ASSERT_TRUE(moved);
    // The client does not follow redirects by default, so the 302 itself arrives.
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->get_header_value("Location"), "/elsewhere");
    EXPECT_EQ(get("/dbase.zip")->status, 503);
}

TEST_F(Served, StopsWhileAClientWaitsOnAStall)
{
    server.stall("slow.bin");
    std::thread client([this] {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(5, 0);
        c.Get("/slow.bin");
    });
    // Stopping before the request has arrived would not test the stall.
    while (server.requests().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.stop();
    client.join();
    SUCCEED();
}

} // namespace
} // namespace apv::standin
