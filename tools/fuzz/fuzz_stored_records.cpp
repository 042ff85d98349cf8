// Fuzz target of the player's stored records read from their JSON text. The first byte picks the
// record; the rest is its stored text. A text is either refused with a reason or read as far as
// it goes; what was read writes out as a text that reads back to the same text, with no member
// left out that the first read took.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/AccountData.h"
#include "game/data/CharacterData.h"
#include "game/data/DeviceSettingData.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

template <class R>
void RoundTrip(std::string_view text) {
    R first;
    std::string error;
    std::vector<std::string> skipped;
    if (!R::FromJsonText(text, first, error, skipped)) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    const std::string written = first.ToJsonText();
    R second;
    std::vector<std::string> skippedAgain;
    FUZZ_CHECK(R::FromJsonText(written, second, error, skippedAgain));
    // A member left out at the first read may still be left out (its text is kept as it was),
    // but what the game wrote itself must read back.
    for (const std::string& name : skippedAgain) {
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        std::fprintf(stderr, "written:\n%s\nleft out when read back: %s\n", written.c_str(), name.c_str());
        __builtin_trap();
    }
    FUZZ_CHECK(second.ToJsonText() == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            RoundTrip<game::CharacterData>(text);
            break;
        case 1:
            RoundTrip<game::AccountData>(text);
            break;
        default:
            RoundTrip<game::DeviceSettingData>(text);
            break;
    }
    return 0;
}
