/*
 * Stands in for a screen: drawing calls become PaintOp entries in a list that takeRecorded() hands
 * over and empties. Most window calls do nothing, because the Window record already holds the
 * state. Waiting and waking go through cv_ together with the caller's layerMutex, while
 * recordMutex_ guards the list alone.
 */
#include "platform/window/window_record.h"

#include <chrono>
#include <condition_variable>
#include <deque>

namespace apv {

namespace {
// Paints of a long headless run are kept only this far back.
constexpr std::size_t recordLimit = 200000;

class HeadlessBackend final : public WindowBackendImpl {
public:
    WindowBackend kind() const override { return WindowBackend::Headless; }
    void createNative(Window&) override {}
    void show(Window&) override {}
    void destroyNative(Window&) override {}
    void syncControl(Window&, const std::string&, bool, bool) override {}
    void wake() override { cv_.notify_all(); }
    // The caller holds layerMutex through lock; the wait releases it and takes it back before
    // returning. It may return with nothing new, after 200 ms or a spurious wake, so callers look
    // at the queue again in a loop.
    void waitForEvents(std::unique_lock<std::mutex>& lock) override
    {
        cv_.wait_for(lock, std::chrono::milliseconds(200));
    }
    void beginPaint(Window&, const Rect&) override {}
    void endPaint(Window&) override {}
    void fill(Window& w, const Rect& rect, Colour colour) override
    {
        PaintOp op;
        op.kind = PaintOp::Kind::Fill;
        op.window = &w;
        op.rect = rect;
        op.colour = colour;
        record(std::move(op));
    }
    // The end points are stored unsorted, so a line from (50, 80) to (10, 20) gives {50, 80, 10,
    // 20}, whose width() is -40.
    void line(Window& w, Point from, Point to, Colour colour) override
    {
        PaintOp op;
        op.kind = PaintOp::Kind::Line;
        op.window = &w;
        op.rect = Rect{from.x, from.y, to.x, to.y};
        op.colour = colour;
        record(std::move(op));
    }
    void text(Window& w, Point at, const std::string& utf8, Colour colour, bool transparent) override
    {
        PaintOp op;
        op.kind = PaintOp::Kind::Text;
        op.window = &w;
        op.at = at;
        op.text = utf8;
        op.colour = colour;
        op.transparent = transparent;
        record(std::move(op));
    }
    void setTopMost(Window&, bool) override {}
    // Takes layerMutex, which is not recursive, so the caller must not hold it.
    Rect screenRect(Window& w) override
    {
        std::lock_guard lock(layerMutex);
        return w.rect;
    }
    std::vector<PaintOp> takeRecorded() override
    {
        std::lock_guard lock(recordMutex_);
        std::vector<PaintOp> out(recorded_.begin(), recorded_.end());
        recorded_.clear();
        return out;
    }

private:
    void record(PaintOp op)
    {
        std::lock_guard lock(recordMutex_);
        // Checked before the push, so the list never exceeds recordLimit; one more operation drops
        // the oldest.
        if (recorded_.size() >= recordLimit)
            recorded_.pop_front();
        recorded_.push_back(std::move(op));
    }

    std::condition_variable cv_;
    std::mutex recordMutex_;
    std::deque<PaintOp> recorded_;
};
} // namespace

std::unique_ptr<WindowBackendImpl> gf_makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

} // namespace apv
