// Fuzz target of the table reader: any text must parse without a crash, give rows whose walk
// and lookups agree, and read integer cells the same way as a plain reference reader.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"
#include "game/config/SkillInfo.h"

namespace {

// Traps in every build type, unlike assert, and the do/while makes it a single statement that can
// follow an `if`.
#define CHECK(cond)                    \
    do {                               \
        if (!(cond)) __builtin_trap(); \
    } while (0)

// Takes a cell only as a whole: " +12 " gives 12, while "12x", an empty cell and the out-of-range
// "2147483648" give 0.
std::int32_t ReferenceInt(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // from_chars refuses a leading '+', so one is dropped here. In "+-5" it stays, so the text
    // gives 0 and not -5.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser, so logging is set up on the first input only.
    static const bool quiet = [] {
        eng::Log::ToStderr(false);
        eng::Log::SetMinimumLevel(eng::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    auto& mgr = game::ConfigMgr::Instance();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::ConfigTable table = mgr.getData("Fuzz", text);
    for (const auto& [key, row] : table) {
        CHECK(!key.empty());
        CHECK(key.find_first_of(",\r\n") == std::string::npos);
        // Compares addresses, not contents: a key met twice in the walk with separate rows would
        // trap.
        CHECK(table.Find(key) == &row);
        for (const auto& [name, cell] : row) {
            CHECK(cell.find_first_of(",\r\n") == std::string_view::npos);
            CHECK(row.Find(name) == cell);
            CHECK(game::ConfigMgr::ParseIntCell(cell) == ReferenceInt(cell));
        }
        const game::SkillInfo skill = game::ConfigMgr::DicToObject<game::SkillInfo>(row);
        // A row without an Id column is still converted, but its Id is not checked.
        if (const auto id = row.Find("Id")) CHECK(skill.Id == ReferenceInt(*id));
    }
    return 0;
}
