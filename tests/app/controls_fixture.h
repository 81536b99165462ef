#pragma once
// The main window with its settings controls on the headless backend, a user
// who clicks and types, and a recorder in place of the exit request.
#include "app/commands.h"
#include "app/request_flags.h"
#include "app/settings_controls.h"
#include "app/window_proc.h"
#include "foundation/settings.h"
#include "platform/window/controls.h"
#include "app/window_fixture.h"
#include "support/parameters_file.h"

#include <pugixml.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace apv::test {

struct ExitCall {
    ExitReason reason;
    int seconds;
    bool operator==(const ExitCall&) const = default;
};

inline std::vector<ExitCall>& exitCalls()
{
    static std::vector<ExitCall> calls;
    return calls;
}

class ControlsTest : public MainWindowTest {
    Kept<std::vector<ExitCall>> keptExitCalls_{exitCalls()};

protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        exitRequester = [](ExitReason reason, int seconds) { exitCalls().push_back({reason, seconds}); };
    }

    HWND control(const ControlBinding& binding) const { return gf_findControl(window, binding.controlId); }
    std::string boxText(const ControlBinding& binding) const { return gf_getWindowText(control(binding)); }
    bool enabled(const ControlBinding& binding) const { return gf_isWindowEnabled(control(binding)); }
    bool checked(const ControlBinding& binding) const { return gf_isChecked(control(binding)); }

    // Types text into the box (which the user can only do while it is enabled) and presses Enter.
    void enter(ControlBinding& box, const std::string& text)
    {
        box.enable(true);
        gf_setWindowText(control(box), text);
        ASSERT_TRUE(gf_driverPressEnter(window, box.controlId));
        gf_driverPumpUntilIdle();
    }
    void click(const ControlBinding& binding)
    {
        ASSERT_TRUE(gf_driverClick(window, binding.controlId));
        gf_driverPumpUntilIdle();
    }

    static std::string message()
    {
        std::lock_guard lock(mainWindow.messageMutex);
        return mainWindow.messageText;
    }
    static std::string error()
    {
        std::lock_guard lock(mainWindow.messageMutex);
        return mainWindow.errorText;
    }
    // The value parameters.xml holds for key, if any.
    std::optional<std::string> stored(const std::string& key) const { return storedParameter(dir / "parameters.xml", key); }
    bool logged(const std::string& line) const { return logText().find(line + "\r\n") != std::string::npos; }
};

} // namespace apv::test
