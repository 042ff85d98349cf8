/*
 * Walks the list of config record types and checks that field lists, equality and the JSON form
 * agree for each. The type list and the sample values come from the shared sample helpers, so a
 * type added to AllConfigRecords is covered without a new test. A last test feeds one record
 * damaged JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "game/config/ConfigRecords.h"
#include "game/config/RecordJson.h"
#include "tests/game/config/RecordSamples.h"

namespace {

using record_samples::FieldNames;
using record_samples::ForEachRecordType;
using record_samples::Sample;

TEST(RecordFieldsTest, EveryRecordNamesItsFieldsOnceAndUniquely) {
    std::set<std::string> records;
    ForEachRecordType([&records](auto r) {
        using T = decltype(r);
        SCOPED_TRACE(std::string(T::RecordName));
        EXPECT_TRUE(records.insert(std::string(T::RecordName)).second);
        const auto names = FieldNames<T>();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        EXPECT_EQ(T{}, T{});  // all integers 0, no texts
    });
    // The exact count makes a record type added or removed by accident fail here; a deliberate
    // change has to update it.
    EXPECT_EQ(records.size(), 36u);
}

TEST(RecordJsonTest, EveryRecordRoundTripsWithMembersInColumnOrder) {
    ForEachRecordType([](auto r) {
        using T = decltype(r);
        SCOPED_TRACE(std::string(T::RecordName));
        // Seed 3 numbers the fields from 4, so an integer in second place gets -5 * 1000003 =
        // -5000015.
        const T sample = Sample<T>(3);
        const nlohmann::ordered_json j = sample;
        std::vector<std::string> members;
        for (auto it = j.begin(); it != j.end(); ++it) members.push_back(it.key());
        EXPECT_EQ(members, FieldNames<T>());
        EXPECT_EQ(j.get<T>(), sample);
        EXPECT_EQ(nlohmann::ordered_json::parse(j.dump()).get<T>(), sample);
    });
}

TEST(RecordJsonTest, ReadingKeepsInitialValuesForMissingOrDamagedMembers) {
    // Node is 2^64 - 1, which plain narrowing would turn into -1; it has to stay 0 instead.
    const auto j = nlohmann::ordered_json::parse(
        R"({"Id": 12, "Name": 5, "IconName": null, "Prefab": "Bar_lvl_01", "Type": "3", "Need": 4294967296, "Node": 18446744073709551615, "BuildingID": -4294967296,
            "IsArea": 1.0, "Lv": -2147483648, "Unknown": 1})");
    game::Scene01Info expected;
    expected.Id = 12;
    expected.Prefab = "Bar_lvl_01";
    expected.Lv = -2147483647 - 1;
    EXPECT_EQ(j.get<game::Scene01Info>(), expected);
    EXPECT_EQ(nlohmann::ordered_json::array().get<game::Scene01Info>(), game::Scene01Info{});
}

}  // namespace
