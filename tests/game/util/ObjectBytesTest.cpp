// The binary object form of records, on every record type.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "game/config/ConfigRecords.h"
#include "game/util/ObjectBytes.h"
#include "tests/game/config/RecordSamples.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using game::ObjectBytes;
namespace FuncUtil = game::FuncUtil;
using record_samples::FieldNames;
using record_samples::ForEachRecordType;
using record_samples::Sample;

// Records from seeds 0, 40, 80 and so on; n = 0 gives an empty list.
std::vector<game::Scene01Info> Buildings(int n) {
    std::vector<game::Scene01Info> list;
    for (int i = 0; i < n; ++i) list.push_back(Sample<game::Scene01Info>(i * 40));
    return list;
}

TEST(ObjectBytesTest, RoundTripKeepsOrderAndToleratesWhatFollowsTheStream) {
    const auto list = Buildings(5);
    Bytes bytes = FuncUtil::ObjectToBytes(list);
    EXPECT_EQ(FuncUtil::BytesToObject<std::vector<game::Scene01Info>>(bytes), list);

    // A stored buffer is padded with zeros; anything after the stream is not read.
    Bytes padded = bytes;
    // The tail is as long as the stream plus 256 bytes. Ending it in 0xff afterwards shows that
    // the tail need not be zeros either.
    padded.resize(bytes.size() * 2 + 256, 0);
    EXPECT_EQ(FuncUtil::BytesToObject<std::vector<game::Scene01Info>>(padded), list);
    padded.back() = 0xff;
    EXPECT_EQ(FuncUtil::BytesToObject<std::vector<game::Scene01Info>>(padded), list);

    // An empty list is a value, not a failure: an optional without a value would not compare equal
    // to an empty vector.
    EXPECT_EQ(FuncUtil::BytesToObject<std::vector<game::Scene01Info>>(FuncUtil::ObjectToBytes(Buildings(0))),
              Buildings(0));
    // The lambda takes r only for its type, which decltype recovers; the value compared is a fresh
    // sample.
    ForEachRecordType([](auto r) {
        using T = decltype(r);
        SCOPED_TRACE(std::string(T::RecordName));
        const T sample = Sample<T>(7);
        EXPECT_EQ(FuncUtil::BytesToObject<T>(FuncUtil::ObjectToBytes(sample)), sample);
    });
}

TEST(ObjectBytesTest, TheStreamCarriesClassFieldNamesAndValues) {
    const auto list = Buildings(2);
    // Read with the JSON library instead of BytesToObject, so the layout is checked apart from our
    // own reader. The ordered variant keeps keys in stream order; the plain one would sort them by
    // name and the check of the field order would mean nothing.
    const auto j = nlohmann::ordered_json::from_cbor(FuncUtil::ObjectToBytes(list));
    EXPECT_EQ(j["class"], "List<Scene01Info>");
    ASSERT_EQ(j["items"].size(), 2u);
    const auto& first = j["items"][0];
    EXPECT_EQ(first["class"], "Scene01Info");
    std::vector<std::string> names;
    for (auto it = first["fields"].begin(); it != first["fields"].end(); ++it) names.push_back(it.key());
    EXPECT_EQ(names, FieldNames<game::Scene01Info>());
    EXPECT_EQ(first["fields"]["Id"], list[0].Id);
    EXPECT_EQ(first["fields"]["Name"], *list[0].Name);
}

// A refusal has two parts: an empty optional and exactly one error line with a fixed opening. What
// follows the opening may differ with the cause.
TEST(ObjectBytesTest, MalformedStreamsAreRefusedWithALogLine) {
    using Node = ObjectBytes::Node;
    const Bytes good = FuncUtil::ObjectToBytes(Buildings(3));
    // A Scene01Info whose Id is the given node.
    auto withId = [](Node id) {
        // The tree is built by hand because ObjectToBytes can only write an Id of the record's own
        // type. names and children run in parallel, so a further field needs an entry in both.
        Node rec;
        rec.kind = Node::Kind::Object;
        rec.text = "Scene01Info";
        rec.names = {"Id"};
        rec.children = {std::move(id)};
        Node list;
        list.kind = Node::Kind::List;
        list.text = "List<Scene01Info>";
        list.children = {rec};
        return ObjectBytes::EncodeNode(list);
    };
    Node text;
    // The text looks like a number, yet it must be refused and not converted.
    text.kind = Node::Kind::Text;
    text.text = "12";
    Node big;
    big.kind = Node::Kind::Int;
    // 2^40 fits the node's 64-bit integer but not 32 bits. Its low 32 bits are all zero, so a
    // reader that merely narrowed it would return a believable Id of 0.
    big.integer = std::int64_t{1} << 40;

    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"zeros", Bytes(64, 0)},
        {"cut short", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"another class", FuncUtil::ObjectToBytes(std::vector<game::UnitInfo>{game::UnitInfo{}})},
        {"a record, not a list", FuncUtil::ObjectToBytes(game::Scene01Info{})},
        {"a text for an integer", withId(text)},
        {"an integer past 32 bits", withId(big)},
        {"plain JSON text", Bytes{'{', '"', 'a', '"', ':', '1', '}'}},
        {"deep nesting", Bytes(200000, 0x81)},
        {"deep maps", [] {
             Bytes b;
             // Each round opens a one-pair map and writes its key, so the next map becomes the
             // value of the one before. A reader that recursed without a depth limit could run out
             // of stack.
             for (int i = 0; i < 100000; ++i) b.insert(b.end(), {0xa1, 0x61, 'k'});
             return b;
         }()},
        {"a tag", Bytes{0xc1, 0x00}},
        {"huge declared length", Bytes{0x9b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00}},
        {"stray break", Bytes{0xff}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A new capture for each case, so that the count of one entry covers this case alone.
        eng::LogCapture log;
        EXPECT_EQ(FuncUtil::BytesToObject<std::vector<game::Scene01Info>>(bytes), std::nullopt);
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, eng::LogLevel::Error);
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // prefix test.
        EXPECT_EQ(entries[0].text.rfind("[FuncUtil.BytesToObject] the bytes cannot be read: ", 0), 0u)
            << entries[0].text;
    }
}

}  // namespace
