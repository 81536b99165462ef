#pragma once
// A working folder with the log open, and helpers the refdata tests share.
#include "foundation/log.h"
#include "foundation/parameters_xml.h"
#include "support/kept_reference_data.h"
#include "support/kept_settings.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace apv::test {

class WorkFolder : public ::testing::Test {
    KeptSettings keptSettings_; // first, so it is the last to go and puts the table back
    KeptReferenceData keptReferenceData_;
protected:
    void SetUp() override
    {
        gf_useParametersXmlPath((dir / "parameters.xml").string());
        gf_openLog();
    }
    void TearDown() override { gf_closeLog(); }

    std::string logText() const { return readFile(dir / "Log.txt"); }
    bool logHas(const std::string& text) const { return logText().find(text) != std::string::npos; }

    TempDir dir;
};

// A zip of (name, content) entries; a name ending in '/' is a folder.
inline void makeZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot create " + file.string());
    // libzip reads the buffers at zip_close.
    std::vector<std::unique_ptr<std::string>> keep;
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(archive, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        keep.push_back(std::make_unique<std::string>(content));
        zip_source_t* source = zip_source_buffer(archive, keep.back()->data(), keep.back()->size(), 0);
        if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
            zip_source_free(source);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace apv::test
