#pragma once
// A livery catalogue built from a hand-made list, as a scan would hand it
// over, on the working folder of ScanTest.
#include "scan_fixture.h"

#include "liveries/livery_catalogue.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_state.h"
#include "records/aircraft.h"

#include <algorithm>
#include <string>
#include <vector>

namespace apv::test {

class CatalogueTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        largeTypes.insert({"A319", "A321"});
        heavyTypes.insert("B744");
        similarTypeGroups = {{"A319", "A320", "A321"}, {"C150", "C152"}};
    }

    // Builds the catalogue from the liveries, sorted as a scan leaves them.
    static void install(std::vector<LiveryData> list)
    {
        std::sort(list.begin(), list.end());
        scannedLiveries.assign(list.begin(), list.end());
        liveryIndexesBuilt = false;
        gf_processScannedLiveries();
        scannedLiveries.clear();
    }

public:
    static AircraftInfo aircraft(const std::string& airline, const std::string& type, const std::string& registration,
                                 std::int32_t category, bool cargo = false)
    {
        AircraftInfo a;
        a.airline = airline;
        a.type = type;
        a.registration = registration;
        a.callsign = airline + "123";
        a.category = category;
        a.cargo = cargo;
        return a;
    }
};

} // namespace apv::test
