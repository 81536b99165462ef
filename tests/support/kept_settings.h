#pragma once
// The whole settings table as a test found it: every value, and the control
// each shown setting is bound to. A KeptSettings object puts it all back when
// it goes, so a test that changes a setting leaves the next test the table it
// had; a test program runs whole in one process.
#include "foundation/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace apv::test {

struct SettingState {
    const ParameterBase* setting = nullptr;
    std::variant<std::monostate, bool, int, float, std::string> value;
    HWND hwnd = nullptr;
    EditProc savedProc = nullptr;
    bool operator==(const SettingState&) const = default;
};

// Every setting object of the table, stored or not.
inline std::vector<ParameterBase*> allSettings()
{
    const ParameterLists lists = gf_registeredParameters();
    std::vector<ParameterBase*> all;
    all.insert(all.end(), lists.plainBools.begin(), lists.plainBools.end());
    all.insert(all.end(), lists.checkBoxes.begin(), lists.checkBoxes.end());
    all.insert(all.end(), lists.plainInts.begin(), lists.plainInts.end());
    all.insert(all.end(), lists.intEditBoxes.begin(), lists.intEditBoxes.end());
    all.insert(all.end(), lists.plainTexts.begin(), lists.plainTexts.end());
    all.insert(all.end(), lists.textEditBoxes.begin(), lists.textEditBoxes.end());
    // Those the parameters file never holds.
    for (ParameterBase* p : std::initializer_list<ParameterBase*>{
             &parkingPercentagePar, &maxFitFlPar, &allInstallPathPar, &callsign2ObjectIdPar, &flushStaticButton,
             &unblockButton, &rereadButton, &authorPar, &datePar, &versionPar, &copyrightPar, &msfsPar})
        all.push_back(p);
    return all;
}

inline SettingState settingState(ParameterBase* p)
{
    SettingState s;
    s.setting = p;
    if (auto* b = dynamic_cast<BoolParameter*>(p))
        s.value = b->value.load();
    else if (auto* n = dynamic_cast<NumberParameter*>(p))
        s.value = n->value.load();
    else if (auto* f = dynamic_cast<FloatParameter*>(p))
        s.value = f->value.load();
    else if (auto* t = dynamic_cast<StringParameter*>(p))
        s.value = t->value();
    if (auto* c = dynamic_cast<ControlBinding*>(p)) {
        s.hwnd = c->hwnd.load();
        s.savedProc = c->savedProc;
    }
    return s;
}

inline std::vector<SettingState> settingsTable()
{
    std::vector<SettingState> table;
    for (ParameterBase* p : allSettings())
        table.push_back(settingState(p));
    return table;
}

// In memory only: parameters.xml is the test's own and stays as it wrote it.
inline void restoreSetting(const SettingState& s)
{
    auto* p = const_cast<ParameterBase*>(s.setting);
    if (auto* b = dynamic_cast<BoolParameter*>(p))
        b->value = std::get<bool>(s.value);
    else if (auto* n = dynamic_cast<NumberParameter*>(p))
        n->value = std::get<int>(s.value);
    else if (auto* f = dynamic_cast<FloatParameter*>(p))
        f->value = std::get<float>(s.value);
    else if (auto* t = dynamic_cast<StringParameter*>(p))
        t->assign(std::get<std::string>(s.value));
    if (auto* c = dynamic_cast<ControlBinding*>(p)) {
        c->hwnd = s.hwnd;
        c->savedProc = s.savedProc;
    }
}

// The keys whose value or control differ between two states of the table.
inline std::vector<std::string> changedSettings(const std::vector<SettingState>& before,
                                                const std::vector<SettingState>& after)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (!(before[i] == after[i]))
            keys.push_back(before[i].setting->key);
    return keys;
}

class KeptSettings {
public:
    KeptSettings() : table_(settingsTable()) {}
    ~KeptSettings()
    {
        for (const SettingState& s : table_)
            restoreSetting(s);
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    std::vector<SettingState> table_;
};

// For a test without a fixture of its own.
class KeepsSettings : public ::testing::Test {
private:
    KeptSettings kept_;
};

} // namespace apv::test
