// The window layer on its headless backend: queue, creation, update region,
// controls and paint recording.
#include "platform/window/controls.h"
#include "platform/window/headless_driver.h"
#include "platform/window/paint.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace apv {
namespace {

// Exercises the window layer through a window whose procedure records each message it gets and
// draws a fixed picture on a paint. The fixture creates one such window per test, forgets the
// messages of its creation, and drains queue and paint record at the end. Tests then post,
// invalidate, click or type, pump the headless driver until it is idle, and compare the recorded
// messages and paint operations. The record is shared and has no lock, so it may only be touched
// by the thread that pumps.
std::vector<Message> seen;
int createdWhileCreating = 0;

// Records first and decides afterwards, so even a refused creation is seen. Anything but the paint
// and that refusal goes to the default procedure, which the close test relies on.
LRESULT recordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    seen.push_back(Message{w, m, wp, lp});
    if (m == WM_CREATE)
        ++createdWhileCreating;
    // The creation parameter arrives in lp, so a test passes -1 to have this procedure refuse the
    // window.
    if (m == WM_CREATE && lp == -1)
        return -1;
    if (m == WM_PAINT) {
        PaintInfo info;
        HDC dc = gf_beginPaint(w, info);
        // Larger than some update regions on purpose of the clipping check: what is recorded is
        // the part of this rectangle inside the region.
        gf_fillRect(dc, Rect{0, 0, 100, 100}, gf_createSolidBrush(Colour{1, 2, 3}));
        gf_setBackgroundMode(dc, BackgroundMode::Transparent);
        gf_setTextColour(dc, Colour{9, 9, 9});
        gf_textOut(dc, 5, 6, u"h\u00e9");
        gf_endPaint(w, info);
        return 0;
    }
    return gf_defWindowProc(w, m, wp, lp);
}

class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gf_startWindowLayer(WindowBackend::Headless);
        // Counted for this test's window alone, whichever test made one before.
        createdWhileCreating = 0;
        WindowSpec spec;
        spec.title = "T";
        spec.x = 10;
        spec.y = 20;
        spec.width = 200;
        spec.height = 100;
        spec.proc = recordingProc;
        window = gf_createWindow(spec);
        ASSERT_NE(window, nullptr);
        // Drops what creation sent, so that tests see only their own messages.
        seen.clear();
    }
    // The window goes with its test, and with it any paint it still owes: the
    // next test's pump and paint record hold its own window's alone.
    void TearDown() override
    {
        // The close test has already destroyed its window by the time this runs.
        if (gf_isWindow(window))
            gf_destroyWindow(window);
        gf_driverPumpUntilIdle();
        gf_driverTakePaintOps();
    }
    // Empties the record before pumping and leaves it filled afterwards, so a test can still look
    // at the parameters of the messages behind the returned ids.
    std::vector<UINT> pumpedIds()
    {
        seen.clear();
        gf_driverPumpUntilIdle();
        std::vector<UINT> ids;
        for (const auto& m : seen)
            ids.push_back(m.message);
        return ids;
    }
    HWND window = nullptr;
};

TEST_F(WindowLayerTest, CreateSendsCreateBeforeReturningAndMinusOneFails)
{
    EXPECT_EQ(createdWhileCreating, 1);
    WindowSpec spec;
    spec.width = 10;
    spec.height = 10;
    spec.proc = recordingProc;
    spec.createParam = -1;
    // A procedure that answers WM_CREATE with -1 makes the creation fail, which shows as a null
    // handle.
    EXPECT_EQ(gf_createWindow(spec), nullptr);
    // Right and bottom are position plus size: 10 + 200 = 210 and 20 + 100 = 120. The client
    // rectangle starts at 0, 0 instead.
    EXPECT_EQ(gf_getWindowRect(window), (Rect{10, 20, 210, 120}));
    EXPECT_EQ(gf_getClientRect(window), (Rect{0, 0, 200, 100}));
}

TEST_F(WindowLayerTest, PostsFromManyThreadsArriveInOrderOfEachThreadBeforeThePaint)
{
    // The paint is already owed before the first post, so finding it last shows that posted
    // messages go first.
    gf_invalidateRect(window, nullptr, false);
    constexpr int perThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([this, t] {
            // The message id carries the thread's number and wParam the position in its sequence,
            // so the order can be checked per thread. Between threads no order is expected.
            for (int i = 0; i < perThread; ++i)
                gf_postMessage(window, WM_APP + 1 + t, static_cast<WPARAM>(i));
        });
    for (auto& p : posters)
        p.join();
    seen.clear();
    gf_driverPumpUntilIdle();
    std::vector<int> next(4, 0);
    bool paintSeen = false;
    for (const auto& m : seen) {
        if (m.message == WM_PAINT) {
            paintSeen = true;
            continue;
        }
        EXPECT_FALSE(paintSeen) << "a paint came before a posted message";
        const int t = static_cast<int>(m.message - WM_APP - 1);
        // Each thread has its own counter, so a lost, doubled or swapped message breaks the
        // sequence.
        EXPECT_EQ(static_cast<int>(m.wParam), next[t]++);
    }
    EXPECT_TRUE(paintSeen);
    EXPECT_EQ(next, std::vector<int>(4, perThread));
}

TEST_F(WindowLayerTest, InvalidationsAccumulateIntoOnePaintOfTheirUnion)
{
    // Uses up the first paint of the new window, which would otherwise widen the region under
    // test.
    gf_driverPumpUntilIdle();
    const Rect a{10, 10, 20, 20};
    const Rect b{50, 5, 60, 15};
    std::thread other([&] { gf_invalidateRect(window, &b, false); });
    gf_invalidateRect(window, &a, false);
    // Joined before the pump, so that both rectangles are in the region when the paint comes.
    other.join();
    gf_invalidateRect(nullptr, &a, true);   // no window: nothing
    gf_driverTakePaintOps();
    EXPECT_EQ(pumpedIds(), std::vector<UINT>{WM_PAINT});
    const auto ops = gf_driverTakePaintOps();
    ASSERT_FALSE(ops.empty());
    // The fill is clipped to the update region.
    EXPECT_EQ(ops.front().rect, (Rect{10, 5, 60, 20}));
    EXPECT_TRUE(pumpedIds().empty()) << "the region is valid after the paint";
}

TEST_F(WindowLayerTest, TextIsRecordedAsUtf8WithItsColourAndTransparency)
{
    gf_invalidateRect(window, nullptr, true);
    gf_driverPumpUntilIdle();
    const auto ops = gf_driverTakePaintOps();
    const auto text = std::find_if(ops.begin(), ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::Kind::Text; });
    ASSERT_NE(text, ops.end());
    EXPECT_EQ(text->text, "h\xc3\xa9");
    EXPECT_EQ(text->at, (Point{5, 6}));
    EXPECT_EQ(text->colour, (Colour{9, 9, 9}));
    EXPECT_TRUE(text->transparent);
    // erase = true fills the background first.
    EXPECT_EQ(ops.front().kind, PaintOp::Kind::Fill);
    // This is the background, covering the whole client area, and not the procedure's own fill,
    // which would end at 100, 100.
    EXPECT_EQ(ops.front().rect, (Rect{0, 0, 200, 100}));
}

TEST_F(WindowLayerTest, CheckBoxClickOnlyReportsAndTheProgramDecides)
{
    HWND box = gf_createControl(window, ControlKind::CheckBox, 32790, Rect{5, 121, 17, 133}, "");
    gf_setCheck(box, true);
    ASSERT_TRUE(gf_driverClick(window, 32790));
    const auto ids = pumpedIds();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_COMMAND);
    // The low word of wParam holds the control's id and lParam its handle.
    EXPECT_EQ(seen[0].wParam & 0xFFFF, 32790u);
    EXPECT_EQ(reinterpret_cast<HWND>(seen[0].lParam), box);
    EXPECT_TRUE(gf_isChecked(box)) << "the box toggled itself";

    gf_enableWindow(box, false);
    EXPECT_FALSE(gf_driverClick(window, 32790));
    EXPECT_TRUE(pumpedIds().empty());
    EXPECT_FALSE(gf_driverClick(window, 1)) << "no such control";
}

LRESULT enterCatcher(HWND w, UINT m, WPARAM wp, LPARAM lp);
WndProc savedEditProc = nullptr;
int entersCaught = 0;
// Swallows the Enter character (13) and hands everything else to the box's earlier procedure,
// without which typed text would not arrive.
LRESULT enterCatcher(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_CHAR && wp == 13) {
        ++entersCaught;
        return 0;
    }
    return gf_callWindowProc(savedEditProc, w, m, wp, lp);
}

TEST_F(WindowLayerTest, EditBoxTypesThroughItsProcedureAndEnterIsCaught)
{
    HWND edit = gf_createControl(window, ControlKind::EditBox, 32808, Rect{217, 203, 241, 219}, "");
    EXPECT_TRUE(gf_driverType(window, 32808, "4x\xc3\xa9"));
    EXPECT_EQ(gf_getWindowText(edit), "4x\xc3\xa9");
    // Character 8 is backspace. It has to remove the whole accented letter, though that takes two
    // bytes in UTF-8.
    gf_sendMessage(edit, WM_CHAR, 8);
    EXPECT_EQ(gf_getWindowText(edit), "4x");
    EXPECT_TRUE(gf_driverPressEnter(window, 32808));
    EXPECT_EQ(gf_getWindowText(edit), "4x") << "Enter is no text";

    entersCaught = 0; // counted for this test's box alone, whichever test ran before
    // The returned procedure must be kept before any typing, because the catcher calls it for each
    // character it lets through.
    savedEditProc = gf_windowControlOps().subclassEdit(edit, enterCatcher);
    EXPECT_TRUE(gf_driverType(window, 32808, "2"));
    EXPECT_TRUE(gf_driverPressEnter(window, 32808));
    EXPECT_EQ(entersCaught, 1);
    EXPECT_EQ(gf_getWindowText(edit), "4x2");

    gf_enableWindow(edit, false);
    EXPECT_FALSE(gf_driverType(window, 32808, "9"));
}

TEST_F(WindowLayerTest, ControlStateSetFromAnotherThreadIsSeenAtOnce)
{
    ASSERT_EQ(gf_controlOps(), &gf_windowControlOps());
    HWND edit = gf_controlOps()->createEditBox(window, 7, 0, 0, 50, 16, "");
    HWND button = gf_controlOps()->createButton(window, 8, 0, 20, 50, 20, "Re-read");
    std::thread other([&] {
        gf_setWindowText(edit, "EGLL");
        gf_enableWindow(button, false);
    });
    other.join();
    // Read without pumping the queue: the changes must already be in effect once the other thread
    // has finished.
    EXPECT_EQ(gf_getWindowText(edit), "EGLL");
    EXPECT_FALSE(gf_isWindowEnabled(button));
    EXPECT_EQ(gf_findControl(window, 8), button);
    EXPECT_EQ(gf_getWindowText(button), "Re-read");
}

TEST_F(WindowLayerTest, CloseButtonDestroysByDefaultAndQuitCarriesItsCode)
{
    gf_driverClose(window);
    // Closing sends only WM_CLOSE to the procedure; the destroy follows from its default handling.
    EXPECT_EQ(pumpedIds(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(gf_isWindow(window));
    gf_invalidateRect(window, nullptr, true);   // a destroyed window paints nothing
    gf_postQuitMessage(255);
    const PumpResult r = gf_driverPumpUntilIdle();
    ASSERT_TRUE(r.quitCode.has_value());
    EXPECT_EQ(*r.quitCode, 255);
    EXPECT_TRUE(gf_driverTakePaintOps().empty());
}

TEST_F(WindowLayerTest, TopMostFollowsTheRequest)
{
    EXPECT_FALSE(gf_isTopMost(window));
    gf_setTopMost(window, true);
    EXPECT_TRUE(gf_isTopMost(window));
    gf_setTopMost(window, false);
    EXPECT_FALSE(gf_isTopMost(window));
    // Passing no window must simply return; there is nothing to check afterwards.
    gf_setTopMost(nullptr, true);
}

} // namespace
} // namespace apv
