/*
 * Compares two stand lists index by index, so the order of stands and of their options counts too,
 * with tolerances of about half the last digit kept for headings and radii.
 */
#pragma once
// Two stand lists are the same as a stand file holds them: names, positions
// to six decimals, headings and radii to a tenth, flags, adjacency, options.
#include "records/stands.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace apv::test {

inline void expectSameStands(const std::vector<Stand>& written, const std::vector<Stand>& read)
{
    // On unequal sizes this returns from the function, so the loop cannot index past the shorter
    // list; the calling test itself runs on.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Stand& w = written[i];
        const Stand& r = read[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(r.name, w.name);
        EXPECT_NEAR(r.position.lat, w.position.lat, 1e-6);
        EXPECT_NEAR(r.position.lon, w.position.lon, 1e-6);
        // Headings are compared in radians, so the 0.05 degrees are converted: 90.04 read back as
        // 90.0 passes.
        EXPECT_NEAR(r.heading, w.heading, 0.05 * degToRad);
        // The factor 1852 turns nautical miles into metres, making the tolerance 5 cm.
        EXPECT_NEAR(r.radius * 1852, w.radius * 1852, 0.05);
        EXPECT_EQ(r.cargo, w.cargo);
        EXPECT_EQ(r.ramp, w.ramp);
        EXPECT_EQ(r.heli, w.heli);
        EXPECT_EQ(r.manual, w.manual);
        EXPECT_EQ(r.radiusChanged, w.radiusChanged);
        EXPECT_EQ(r.cargoChanged, w.cargoChanged);
        EXPECT_EQ(r.adjacent, w.adjacent);
        // A different option count ends the whole comparison, leaving later stands unchecked.
        ASSERT_EQ(r.options.size(), w.options.size());
        for (std::size_t k = 0; k < r.options.size(); ++k) {
            const StandOption& a = w.options[k];
            const StandOption& b = r.options[k];
            EXPECT_EQ(std::tie(b.airline, b.type, b.registration, b.callsign, b.coupledCallsign, b.id, b.day, b.learned,
                               b.soft),
                      std::tie(a.airline, a.type, a.registration, a.callsign, a.coupledCallsign, a.id, a.day, a.learned,
                               a.soft))
                << k;
            EXPECT_EQ(b.halfHours, a.halfHours) << k;
        }
    }
}

} // namespace apv::test
