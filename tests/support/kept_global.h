#pragma once
// One global as a test found it, put back when the object goes: a fixture
// member per global its tests change, so the next test in the same process
// meets what a fresh program has.
#include <atomic>
#include <utility>

namespace apv::test {

template <class T>
class Kept {
public:
    explicit Kept(T& global) : global_(global), saved_(global) {}
    ~Kept() { global_ = std::move(saved_); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    T& global_;
    T saved_;
};

template <class T>
class Kept<std::atomic<T>> {
public:
    explicit Kept(std::atomic<T>& global) : global_(global), saved_(global.load()) {}
    ~Kept() { global_.store(saved_); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    std::atomic<T>& global_;
    T saved_;
};

template <class T>
Kept(T&) -> Kept<T>;

} // namespace apv::test
