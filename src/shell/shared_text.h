#pragma once
// A display text that one thread replaces while the UI thread paints it: every
// read is a whole copy, so a paint never sees a half-written string.
#include <mutex>
#include <string>

namespace apv {

class SharedText {
public:
    SharedText() = default;
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    void set(std::string text)
    {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    SharedText& operator=(std::string text)
    {
        set(std::move(text));
        return *this;
    }
    void clear() { set({}); }
    std::string get() const
    {
        std::lock_guard lock(mutex_);
        return text_;
    }
    bool empty() const
    {
        std::lock_guard lock(mutex_);
        return text_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

} // namespace apv
