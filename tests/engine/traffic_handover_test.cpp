/*
 * Checks how live records get the engine tick at which they fall due, and where a batch goes after
 * that. A batch handed over with a delay of 30 waits in the shared trafficBatch until
 * gf_applyWaitingTraffic takes records out, or is dropped; one handed over with 18 goes straight
 * to the record sink. The fixture replaces that sink with one that collects into applied, so a
 * test can see both ways out. A polled batch enters trafficBatch only while the slot is empty and
 * opened by gf_setTrafficBatchWanted, and the tests read it under trafficBatchMutex.
 */
#include "engine/traffic_apply.h"
#include "livetraffic/batch_handover.h"
#include "livetraffic/traffic_client.h"
#include "records/engine_ticks.h"
#include "records/traffic_handover.h"

#include "support/kept_engine.h"
#include "support/program_links.h"
#include <gtest/gtest.h>

#include <vector>

using namespace apv;

namespace {

LiveRecord lf_record(std::uint32_t hexId, double timestamp)
{
    LiveRecord r;
    r.hexId = hexId;
    r.timestamp = timestamp;
    return r;
}

// The records the engine was given at once, in order.
class HandOver : public ::testing::Test {
    test::KeptEngine keptEngine_; // the engine's collections as the test found them
    test::KeptProgramLinks links_; // the history reaches the engine
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so it must not be called once the test object is gone.
        gf_trafficRecordSink() = [this](LiveRecord& r) { applied.push_back(r); };
        // A start other than 0 shows that due ticks count from the current engine tick.
        engineTicks = 5000;
    }

    void fill(std::initializer_list<double> stamps)
    {
        // Ids start again at 20000 with each call, so two batches can only be told apart by their
        // stamps.
        std::uint32_t hex = 20000;
        for (double t : stamps)
            trafficClient.liveRecords.push_back(lf_record(hex++, t));
    }

    std::vector<LiveRecord> applied;
};

struct StampCase {
    const char* name;
    std::vector<double> stamps;
    int delay;
    std::vector<int> dueTicks; // engineTicks 0
};

// GoogleTest finds this through the argument's namespace and prints the name instead of raw bytes;
// it must stay in the namespace of StampCase.
void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

class DueTicks : public ::testing::TestWithParam<StampCase> {};

TEST_P(DueTicks, AroundTheMedian)
{
    const StampCase& c = GetParam();
    std::vector<LiveRecord> records;
    for (double t : c.stamps)
        records.push_back(lf_record(20000, t));
    gf_stampDueTicks(records, 0, c.delay);
    std::vector<int> due;
    for (const LiveRecord& r : records)
        due.push_back(r.point.dueTick);
    EXPECT_EQ(due, c.dueTicks);
}

// A due tick is the delay times 100 plus the distance from the median in whole tenths of a second,
// times 10. For 50.0 and 50.25 with a delay of 12 the median is 50.25, so the first record gets
// 1200 - 20 = 1180.
INSTANTIATE_TEST_SUITE_P(
    Batches, DueTicks,
    ::testing::Values(StampCase{"Single", {100.0}, 30, {3000}},
                      // 0.35 s after and before the median: a tenth cut toward zero either way.
                      StampCase{"TenthsCutTowardZero", {100.35, 100.0, 99.65}, 30, {3030, 3000, 2970}},
                      // Four stamps: the median is the one at index 2 of the sorted list.
                      StampCase{"EvenCountTakesUpperMiddle", {10.0, 13.0, 11.0, 12.0}, 0, {-200, 100, -100, 0}},
                      StampCase{"StartUpDelay", {50.0, 50.25}, 12, {1180, 1200}},
                      // A line without a stamp reads 0, one from a broken feed lies far ahead:
                      // both stay a day from the median instead of overflowing the tick.
                      StampCase{"StampsFarFromTheMedian", {0.0, 1.7e9, 1.7e9, 4.0e9}, 30,
                                {3000 - 8640000, 3000, 3000, 3000 + 8640000}}));

TEST_F(HandOver, PolledBatchFillsAnEmptyOpenSlot)
{
    gf_setTrafficBatchWanted(true);
    fill({100.0, 100.5});
    gf_handOverTrafficBatch(trafficClient, 30);
    EXPECT_TRUE(trafficClient.liveRecords.empty());
    std::lock_guard lock(trafficBatchMutex);
    ASSERT_EQ(trafficBatch.size(), 2U);
    // Of two stamps the later one is the median, so the record at 100.0 lies 0.5 s before it and
    // falls due 50 ticks earlier.
    EXPECT_EQ(trafficBatch[0].point.dueTick, 5000 + 3000 - 50);
    EXPECT_EQ(trafficBatch[1].point.dueTick, 5000 + 3000);
    EXPECT_TRUE(applied.empty());
}

TEST_F(HandOver, PolledBatchDroppedWhileSlotFullOrClosed)
{
    gf_setTrafficBatchWanted(true);
    fill({100.0});
    gf_handOverTrafficBatch(trafficClient, 30);
    fill({102.0, 102.1});
    gf_handOverTrafficBatch(trafficClient, 30);
    EXPECT_TRUE(trafficClient.liveRecords.empty());
    {
        // The inner block gives the mutex back before the calls below work on the slot again.
        std::lock_guard lock(trafficBatchMutex);
        ASSERT_EQ(trafficBatch.size(), 1U);
        EXPECT_DOUBLE_EQ(trafficBatch[0].timestamp, 100.0);
        trafficBatch.clear();
    }
    gf_setTrafficBatchWanted(false);
    fill({104.0});
    gf_handOverTrafficBatch(trafficClient, 30);
    EXPECT_TRUE(trafficClient.liveRecords.empty());
    std::lock_guard lock(trafficBatchMutex);
    EXPECT_TRUE(trafficBatch.empty());
    EXPECT_TRUE(applied.empty());
}

TEST_F(HandOver, StartUpHistoryAppliedAtOnceInOrder)
{
    // The stamps are out of order on purpose: the sink must get the records as they came, not
    // sorted by due tick.
    fill({200.0, 199.0, 201.0});
    gf_handOverTrafficBatch(trafficClient, 18);
    ASSERT_EQ(applied.size(), 3U);
    EXPECT_EQ(applied[0].hexId, 20000U);
    EXPECT_EQ(applied[0].point.dueTick, 5000 + 1800);
    EXPECT_EQ(applied[1].point.dueTick, 5000 + 1800 - 100);
    EXPECT_EQ(applied[2].point.dueTick, 5000 + 1800 + 100);
    EXPECT_TRUE(trafficClient.liveRecords.empty());
    std::lock_guard lock(trafficBatchMutex);
    EXPECT_TRUE(trafficBatch.empty());
}

TEST_F(HandOver, EmptyBatchZeroesTheTimestamp)
{
    trafficClient.latestTimestamp = 1700000000.0;
    gf_setTrafficBatchWanted(true);
    gf_handOverTrafficBatch(trafficClient, 30);
    EXPECT_EQ(trafficClient.latestTimestamp.load(), 0.0);
    EXPECT_EQ(latestTrafficTimestamp.load(), 0.0);
}

TEST_F(HandOver, TickTakesTwoRecordsFromTheBack)
{
    gf_setTrafficBatchWanted(true);
    fill({1.0, 2.0, 3.0});
    gf_handOverTrafficBatch(trafficClient, 30);
    // One call applies at most two records and takes them from the end, so the three leave as
    // 20002, 20001 and then 20000.
    gf_applyWaitingTraffic();
    ASSERT_EQ(applied.size(), 2U);
    EXPECT_EQ(applied[0].hexId, 20002U);
    EXPECT_EQ(applied[1].hexId, 20001U);
    gf_applyWaitingTraffic();
    ASSERT_EQ(applied.size(), 3U);
    EXPECT_EQ(applied[2].hexId, 20000U);
    // The slot is free again for the next polled batch.
    fill({4.0});
    gf_handOverTrafficBatch(trafficClient, 30);
    std::lock_guard lock(trafficBatchMutex);
    EXPECT_EQ(trafficBatch.size(), 1U);
}

} // namespace
