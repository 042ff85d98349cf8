// Fuzz target of the binary object form: any bytes are either refused (with a log line) or
// read into records that write and read back to the same records.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Log.h"
#include "game/config/Scene01Info.h"
#include "game/util/ObjectBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        eng::Log::ToStderr(false);
        return true;
    }();
    (void)quiet;
    using List = std::vector<game::Scene01Info>;
    const auto list = game::FuncUtil::BytesToObject<List>(std::span<const std::uint8_t>(data, size));
    if (list) {
        const auto again = game::FuncUtil::BytesToObject<List>(game::FuncUtil::ObjectToBytes(*list));
        if (!again || *again != *list) __builtin_trap();
    }
    return 0;
}
