/*
 * Copies the fields of the global mainWindow on construction and writes them back on destruction.
 * Each keep call stores a closure that holds a reference to one field and the value it had, and
 * the destructor runs these closures. The window must therefore outlive the object. A field not
 * passed to keep in the constructor is not restored.
 */
#pragma once
// The window's shared state as a test found it, put back when the object
// goes: the texts, counts and marks the threads set for the painting.
#include "shell/main_window.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace apv::test {

class KeptMainWindow {
public:
    KeptMainWindow()
    {
        MainWindow& w = mainWindow;
        {
            // These three fields are read under one lock so that they belong together; the
            // destructor takes the same mutex before writing them back.
            std::lock_guard lock(w.messageMutex);
            keep(w.messageText);
            keep(w.errorText);
            keep(w.messageShownAt);
        }
        keep(w.hdc);
        for (SharedText* t : {&w.simDetailText, &w.parkAirportName, &w.parkAirportInfo, &w.qualityFactorText,
                              &w.simStatusText, &w.licenseText, &w.userStandText, &w.objectIdText})
            keep(*t);
        keep(w.hwnd);
        keep(w.averageFitStatic);
        keep(w.averageFitLive);
        keep(w.liveryCount);
        for (std::atomic<std::int32_t>* n :
             {&w.parkingRowY, &w.messageClock, &w.parkingUpdates, &w.liveCount, &w.simaddonCount, &w.thirdpCount,
              &w.maxPark, &w.maxParkPercent, &w.parkedLiveCount, &w.parkedStaticCount, &w.qnhDisplay, &w.standCount,
              &w.renewalCountdown})
            keep(*n);
        for (std::atomic<bool>* b :
             {&w.handmadeMark, &w.rtStarting, &w.rtConnected, &w.parkAirportLoaded, &w.simConnected, &w.simReady,
              &w.userSpanKnown, &w.simaddonOk, &w.staticMark, &w.reservedStandOk, &w.timeShiftEnabled,
              &w.initialised})
            keep(*b);
        keep(w.trafficState);
        keep(w.weatherState);
    }
    ~KeptMainWindow()
    {
        std::lock_guard lock(mainWindow.messageMutex);
        for (const auto& restore : restores_)
            restore();
    }
    KeptMainWindow(const KeptMainWindow&) = delete;
    KeptMainWindow& operator=(const KeptMainWindow&) = delete;

private:
    // Chosen over the general template for atomics, which cannot be copied and so are saved by
    // load and restored by store.
    template <class T>
    void keep(std::atomic<T>& a)
    {
        restores_.push_back([&a, v = a.load()] { a.store(v); });
    }
    void keep(SharedText& t)
    {
        restores_.push_back([&t, v = t.get()] { t.set(v); });
    }
    // Takes plain fields; T must be copyable, since std::function requires a copyable closure.
    template <class T>
    void keep(T& x)
    {
        restores_.push_back([&x, v = x] { x = v; });
    }

    std::vector<std::function<void()>> restores_;
};

} // namespace apv::test
