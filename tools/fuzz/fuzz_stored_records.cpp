// Fuzz target of the player's stored records read from their JSON text. The first byte picks the
// record; the rest is its stored text. A text is either refused with a reason or read as far as
// it goes; what was read writes out as a text that reads back cleanly to the same text.
#include <cstddef>
#include <cstdint>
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
    FUZZ_CHECK(skippedAgain.empty());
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
