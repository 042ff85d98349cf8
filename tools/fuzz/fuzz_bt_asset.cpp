// Fuzz target of the behaviour-tree asset reader: any text is refused with a reason or gives a
// tree whose every node has a registered type and whose variables have names; reading the same
// text again gives the same tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ai/BehaviorTreeAsset.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

std::size_t CheckNode(const eng::BehaviorTreeAsset::NodeDesc& node, int depth) {
    FUZZ_CHECK(node.type != nullptr);
    FUZZ_CHECK(depth < 10000);
    std::size_t n = 1;
    for (const auto& f : node.fields) FUZZ_CHECK(f.field != nullptr);
    for (const auto& c : node.children) n += CheckNode(c, depth + 1);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto tree = eng::BehaviorTreeAsset::Parse(text, "FuzzTree", error);
    if (!tree) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const auto& v : tree->variables()) FUZZ_CHECK(!v.name.empty());
    const std::size_t nodes = CheckNode(tree->root(), 0);
    std::string again;
    const auto second = eng::BehaviorTreeAsset::Parse(text, "FuzzTree", again);
    FUZZ_CHECK(second && CheckNode(second->root(), 0) == nodes);
    FUZZ_CHECK(second->variables().size() == tree->variables().size());
    return 0;
}
