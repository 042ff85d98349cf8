// Fuzz target of the rich-text markup reader: any text splits into runs without a crash; the
// runs never hold more characters than the text, sprites carry no text, sizes stay finite, and
// a text without "<" comes back unchanged as one style.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"
#include "tools/fuzz/support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::TextStyle base;
    std::vector<eng::TextRun> runs;
    eng::ParseRichText(text, base, runs);
    std::size_t chars = 0;
    for (const eng::TextRun& r : runs) {
        if (r.isSprite()) FUZZ_CHECK(r.text.empty());
        chars += r.text.size();
        FUZZ_CHECK(std::isfinite(r.style.size));
        for (int i = 0; i < 4; ++i) FUZZ_CHECK(std::isfinite(r.style.color[i]));
    }
    FUZZ_CHECK(chars <= size);
    FUZZ_CHECK(eng::PlainText(runs).size() == chars);
    if (text.find('<') == std::string_view::npos) {
        FUZZ_CHECK(eng::PlainText(runs) == text);
        for (const eng::TextRun& r : runs) FUZZ_CHECK(r.style == base);
    }
    return 0;
}
