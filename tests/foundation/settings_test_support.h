#pragma once
// A working folder of its own with an open Log.txt and parameters.xml inside
// it, and a window layer stand-in that records the settings' controls.
#include "foundation/log.h"
#include "log_capture.h"
#include "foundation/parameters_xml.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace apv::test {

class SettingsFileTest : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
protected:
    void SetUp() override
    {
        gf_openLog();
        gf_useParametersXmlPath(path);
    }
    void TearDown() override { gf_closeLog(); }

    void writeParameters(const std::string& elements)
    {
        writeFile(path, "<?xml version=\"1.0\"?>\n<parameters>\n" + elements + "</parameters>\n");
    }
    std::string fileText() const { return readFile(path); }

    // (name, value) of every parameter element of the first parameters element, in file order.
    std::vector<std::pair<std::string, std::string>> entries() const
    {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(path.c_str()));
        std::vector<std::pair<std::string, std::string>> out;
        for (const pugi::xml_node p : doc.child("parameters").children("parameter"))
            out.emplace_back(p.attribute("name").value(), p.attribute("value").value());
        return out;
    }
    std::string stored(const std::string& key) const
    {
        for (const auto& [name, value] : entries())
            if (name == key)
                return value;
        return "<missing>";
    }

    // Lines written after the log's header line.
    std::vector<std::string> logLines() const { return logLinesAfterHeader(dir / "Log.txt"); }
    bool logged(const std::string& line) const
    {
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TempDir dir;
    std::string path = (dir / "parameters.xml").string();
};

// The window layer as the settings see it: every control it makes, with its
// place, mark, enabled state and text.
class FakeControls : public ControlOps {
public:
    struct Control {
        std::string kind;
        int id = 0;
        int x = 0, y = 0, width = 0, height = 0;
        std::string text;
        bool checked = false;
        bool enabled = true;
        EditProc proc = nullptr;
    };

    FakeControls() { gf_setControlOps(this); }
    ~FakeControls() override { gf_setControlOps(nullptr); }

    HWND createCheckBox(HWND, int id, int x, int y, int w, int h, const std::string& text) override
    {
        return add("check", id, x, y, w, h, text);
    }
    HWND createEditBox(HWND, int id, int x, int y, int w, int h, const std::string& text) override
    {
        return add("edit", id, x, y, w, h, text);
    }
    HWND createButton(HWND, int id, int x, int y, int w, int h, const std::string& text) override
    {
        return add("button", id, x, y, w, h, text);
    }
    void setCheck(HWND c, bool on) override { of(c).checked = on; }
    bool isChecked(HWND c) override { return of(c).checked; }
    void enable(HWND c, bool on) override { of(c).enabled = on; }
    void setText(HWND c, const std::string& text) override { of(c).text = text; }
    std::string getText(HWND c) override { return of(c).text; }
    EditProc subclassEdit(HWND c, EditProc proc) override
    {
        EditProc former = of(c).proc;
        of(c).proc = proc;
        return former;
    }

    static Control& of(HWND c) { return *reinterpret_cast<Control*>(c); }

    std::deque<Control> controls;

private:
    HWND add(const char* kind, int id, int x, int y, int w, int h, const std::string& text)
    {
        controls.push_back(Control{kind, id, x, y, w, h, text});
        return reinterpret_cast<HWND>(&controls.back());
    }
};

} // namespace apv::test
