// Linked into every test program: a test that leaves a setting changed fails,
// naming the settings, and the table is put back for the tests after it. So a
// leak shows where it is made, not in whichever test later meets it.
#include "support/kept_settings.h"

#include <gtest/gtest.h>

namespace apv::test {
namespace {

class SettingsCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_ = settingsTable(); }

    // Called while the test is still the current one, before the printers
    // report it, so the failure counts as the test's own.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::vector<std::string> keys = changedSettings(before_, settingsTable());
        if (keys.empty())
            return;
        std::string list;
        for (const std::string& k : keys)
            list += (list.empty() ? "" : ", ") + k;
        ADD_FAILURE() << "the test left settings changed: " << list;
        for (const SettingState& s : before_)
            restoreSetting(s);
    }

    std::vector<SettingState> before_;
};

const bool lf_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsCheck);
    return true;
}();

} // namespace
} // namespace apv::test
