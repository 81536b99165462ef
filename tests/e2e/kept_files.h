#pragma once
// The files of the user that no fault of a peer may cost: the settings, the
// park airports list and a learned stand file, taken before a run and held
// against what is there after it. A file may have been saved anew in
// between, but only whole: it still reads, and it still holds everything it
// held before.
#include "e2e/world.h"

#include "support/read_file.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace apv::e2e {

// A learned file of Frankfurt's stock stand file: changes and options the
// run's own learning can only add to.
inline const char* learnedFrankfurt = R"(<?xml version="1.0"?>
<meta>
	<info name="author" value="APVA" />
	<info name="version" value="10.8.2" />
	<info name="date" value="Mar 01 2024" />
</meta>
<parameters>
	<parameter name="airport_name" value="Frankfurt am Main" />
	<parameter name="publisher" value="stock" />
</parameters>
<parkpositions>
	<parkpos id="A24" radius_change="true" radius="38.0">
		<opt reg="D-AIBL" day="3" hh="10,11" cs="DLH12" />
	</parkpos>
	<parkpos id="A25">
		<opt reg="D-AIZA" day="4" hh="20,21" cs="DLH400" />
		<opt reg="D-AIZA" day="5" hh="20" soft="true" />
	</parkpos>
</parkpositions>
)";

class KeptFiles {
public:
    // Places the learned file in the world's working folder, then takes all three.
    explicit KeptFiles(const World& w) : world_(w)
    {
        std::filesystem::create_directories(learned().parent_path());
        test::writeFile(learned(), learnedFrankfurt);
        settingsBefore_ = lf_settingKeys(settings());
        parkAirportsBefore_ = lf_parkAirportCodes(test::readFile(parkAirports()));
        optionsBefore_ = lf_learnedOptions(learned());
    }

    std::filesystem::path settings() const { return world_.appData() / "APVA" / "parameters.xml"; }
    std::filesystem::path parkAirports() const { return world_.work() / "airports" / "my_park_airports.txt"; }
    std::filesystem::path learned() const { return world_.work() / "airports" / "learned" / "stock" / "EDDF.xml"; }

    void expectWhole() const
    {
        const std::set<std::string> keys = lf_settingKeys(settings());
        EXPECT_FALSE(keys.empty()) << "parameters.xml no longer reads:\n" << test::readFile(settings());
        for (const std::string& key : settingsBefore_)
            EXPECT_EQ(keys.count(key), 1u) << "parameters.xml lost " << key;
        EXPECT_EQ(lf_parkAirportCodes(test::readFile(parkAirports())), parkAirportsBefore_)
            << test::readFile(parkAirports());
        const std::map<std::string, std::size_t> options = lf_learnedOptions(learned());
        for (const auto& [stand, count] : optionsBefore_) {
            const auto found = options.find(stand);
            ASSERT_NE(found, options.end()) << "the learned file lost " << stand << ":\n" << test::readFile(learned());
            EXPECT_GE(found->second, count) << "the learned file lost options of " << stand;
        }
    }

private:
    // The parameter names of a settings file that reads; none when it does not.
    static std::set<std::string> lf_settingKeys(const std::filesystem::path& file)
    {
        std::set<std::string> keys;
        pugi::xml_document doc;
        if (doc.load_file(file.c_str()))
            for (const pugi::xml_node p : doc.child("parameters").children("parameter"))
                keys.insert(p.attribute("name").value());
        return keys;
    }

    // The airport codes of the list in their order (a reserved stand after the code may come and go).
    static std::vector<std::string> lf_parkAirportCodes(const std::string& text)
    {
        std::vector<std::string> codes;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            line = line.substr(0, line.find_first_of(",\r"));
            if (!line.empty())
                codes.push_back(line);
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    // Stand name -> option count of a learned file; empty when it does not read.
    static std::map<std::string, std::size_t> lf_learnedOptions(const std::filesystem::path& file)
    {
        std::map<std::string, std::size_t> options;
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str()))
            return options;
        for (const pugi::xml_node p : doc.child("parkpositions").children("parkpos")) {
            const auto opts = p.children("opt");
            options[p.attribute("id").value()] = static_cast<std::size_t>(std::distance(opts.begin(), opts.end()));
        }
        return options;
    }

    const World& world_;
    std::set<std::string> settingsBefore_;
    std::vector<std::string> parkAirportsBefore_;
    std::map<std::string, std::size_t> optionsBefore_;
};

} // namespace apv::e2e
