// The status line: error over information, expiry by seconds of running flight,
// log lines, and callers on any thread.
#include "window_fixture.h"

#include "shell/status_line.h"

#include <thread>

namespace apv::test {
namespace {

using StatusLineTest = MainWindowTest;

struct Band {
    // Stays empty when no fill covers the message band, which is different from a band painted in
    // some colour.
    std::optional<Colour> fill;
    std::string text;   // empty: nothing drawn
};

// Picks the band out of all paint operations by exact place: the fill by its rectangle, the text
// by the point 3, 455. If several match, the last one counts, as it would on screen. The check for
// yellow runs whenever a text is found.
Band lf_band(const std::vector<PaintOp>& ops)
{
    Band b;
    for (const auto& op : ops) {
        if (op.kind == PaintOp::Kind::Fill && op.rect == messageBand)
            b.fill = op.colour;
        if (op.kind == PaintOp::Kind::Text && op.at == Point{3, 455}) {
            b.text = op.text;
            EXPECT_EQ(op.colour, colours::yellow);
        }
    }
    return b;
}

TEST_F(StatusLineTest, ErrorWinsOverInformationUntilItIsCleared)
{
    gf_showMessage("Waiting for MSFS ...");
    EXPECT_EQ(lf_band(paintAll()).text, "Waiting for MSFS ...");
    EXPECT_EQ(lf_band(paintAll()).fill, colours::green);

    gf_showError("41: APVA must be run from the APVA folder!");
    gf_showMessage("dropped while the error shows");
    Band b = lf_band(paintAll());
    EXPECT_EQ(b.fill, colours::red);
    EXPECT_EQ(b.text, "41: APVA must be run from the APVA folder!");
    gf_clearMessage();
    EXPECT_EQ(lf_band(paintAll()).fill, colours::red) << "clearing the information leaves the error";

    gf_showError("a newer error");
    EXPECT_EQ(lf_band(paintAll()).text, "a newer error");

    gf_clearError();
    b = lf_band(paintAll());
    EXPECT_EQ(b.fill, colours::green);
    EXPECT_EQ(b.text, "") << "the dropped information does not come back";

    // An error is logged with "Error " in front, while a message dropped under an error leaves no
    // trace in the log either.
    const std::string log = logText();
    EXPECT_NE(log.find("Waiting for MSFS ...\r\n"), std::string::npos);
    EXPECT_NE(log.find("Error 41: APVA must be run from the APVA folder!\r\n"), std::string::npos);
    EXPECT_EQ(log.find("dropped while the error shows"), std::string::npos);
}

TEST_F(StatusLineTest, LogFlagAndEmptyTextWriteNoLine)
{
    const auto before = logText().size();
    gf_showMessage("quiet text", false);
    // The empty text replaces "quiet text" on the band and is not logged although its flag is
    // true.
    gf_showMessage("", true);
    EXPECT_EQ(logText().size(), before);
    EXPECT_EQ(lf_band(paintAll()).text, "");
}

TEST_F(StatusLineTest, InformationExpiresAtThe25thSecondOfRunningFlight)
{
    // Set before the first second of flight it counts from second 1 (0 means
    // "no text"), so it lasts one second longer.
    gf_showMessage("Holding");
    // Counted from second 1, the text has an age of 24 at the 25th call and of 25 at the 26th,
    // which removes it.
    for (int second = 1; second <= 25; ++second)
        gf_ageStatusMessage();
    EXPECT_EQ(lf_band(paintAll()).text, "Holding");
    gf_ageStatusMessage();
    EXPECT_EQ(lf_band(paintAll()).text, "");

    // Set later in the run, it is counted from then.
    for (int second = 0; second < 100; ++second)
        gf_ageStatusMessage();
    // By now 126 seconds have been counted. The text set here has an age of 24 at second 150 and
    // disappears at 151.
    gf_showMessage("Later");
    for (int second = 1; second <= 24; ++second)
        gf_ageStatusMessage();
    EXPECT_EQ(lf_band(paintAll()).text, "Later");
    gf_ageStatusMessage();
    EXPECT_EQ(lf_band(paintAll()).text, "") << "gone at the 25th second after it was set";
}

TEST_F(StatusLineTest, AnErrorDoesNotExpire)
{
    gf_showError("stays");
    // 60 seconds is well past the 25 that remove an information text.
    for (int second = 0; second < 60; ++second)
        gf_ageStatusMessage();
    EXPECT_EQ(lf_band(paintAll()).text, "stays");
}

TEST_F(StatusLineTest, AnyThreadMayWriteWhileTheWindowPaints)
{
    std::atomic<bool> stop{false};
    // Each writer takes its own copy of t, because the loop changes it. They share stop by
    // reference, which works because it outlives the threads joined below.
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([t, &stop] {
            for (int i = 0; i < 300 && !stop; ++i) {
                gf_showMessage(fmt::format("writer {} message {}", t, i), false);
                mainWindow.simStatusText = fmt::format("status text {} of writer {}", i, t);
            }
        });
    mainWindow.simConnected = true;
    for (int paint = 0; paint < 20; ++paint) {
        for (const auto& op : paintAll())
            if (op.kind == PaintOp::Kind::Text && op.at == Point{5, 35}) {
                EXPECT_TRUE(op.text.rfind("status text ", 0) == 0) << op.text;
            }
    }
    // The writers have to be joined before the vector goes, since destroying a std::thread that is
    // still joinable ends the program. After the joins no writer can change the band, so the last
    // checks do not depend on timing.
    stop = true;
    for (auto& w : writers)
        w.join();
    gf_showError("from another thread");
    std::thread([] { gf_showMessage("ignored"); }).join();
    EXPECT_EQ(lf_band(paintAll()).text, "from another thread");
}

// Headless, nobody sees the band: each new text it shows is one line on
// stderr too, with a line end inside a text folded into a blank.
TEST_F(StatusLineTest, WithoutADisplayTheBandAlsoGoesToStderr)
{
    // Stderr repeats what the band newly shows, whatever the log flag says. A second identical
    // text adds nothing, nor does the one dropped under the error.
    testing::internal::CaptureStderr();
    gf_showMessage("Waiting for MSFS 2020 ...");
    gf_showMessage("Waiting for MSFS 2020 ...");
    gf_showMessage("not logged", false);
    gf_showError("Reader error");
    gf_showMessage("dropped while the error shows");
    gf_clearError();
    gf_showMessage("Restarting after 2 seconds\nnow");
    gf_showMessage("Restarting after 2 seconds\nnow");
    // After 26 seconds the text has expired, so the same words count as new and give the second
    // "Restarting" line.
    for (int second = 0; second < 26; ++second)
        gf_ageStatusMessage();
    gf_showMessage("Restarting after 2 seconds\nnow");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Waiting for MSFS 2020 ...\n"
                                                      "not logged\n"
                                                      "Error Reader error\n"
                                                      "Restarting after 2 seconds now\n"
                                                      "Restarting after 2 seconds now\n");
}

} // namespace
} // namespace apv::test
