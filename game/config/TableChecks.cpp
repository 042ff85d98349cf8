/*
 * Decides whether a progression row is usable and reports the unusable ones. CheckedRow first asks
 * BrokenColumn for a column name, then passes that name to ValueOf for its text, and hands both to
 * Refuse. Refuse keeps a shared set of the rows already reported, which Forget empties so that a
 * new load can warn again.
 */
#include "game/config/TableChecks.h"

#include <fmt/core.h>

#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "game/framework/Singleton.h"

namespace game {

namespace {

// The refusals already logged, forgotten with the other singletons.
class RefusalLog : public Singleton<RefusalLog> {
public:
    std::set<std::string, std::less<>> logged;
};

template <class Row>
std::string FieldText(const Row& r, std::string_view column) {
    // Stays empty when no column has this name or the column is a text; BaseMoney holding -5 gives
    // "-5".
    std::string out;
    ForEachField(const_cast<Row&>(r), [&](std::string_view name, auto& member) {
        if (name != column) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::int32_t>)
            out = std::to_string(member);
    });
    return out;
}

}  // namespace

namespace table_checks {

std::optional<std::string_view> BrokenColumn(const Building01Info& r) {
    // Checks run in order and stop at the first failure, so MaxLv 0 with BaseMoney -1 reports
    // MaxLv; prices may be 0, but MaxLv may not.
    if (r.MaxLv <= 0) return "MaxLv";
    if (r.BaseMoney < 0) return "BaseMoney";
    if (r.IncreaseMoney < 0) return "IncreaseMoney";
    if (r.ExpClick < 0) return "ExpClick";
    if (r.ExpUseBuilding < 0) return "ExpUseBuilding";
    if (r.BuildingPrice < 0) return "BuildingPrice";
    return std::nullopt;
}

std::optional<std::string_view> BrokenColumn(const SpeedUp01Info& r) {
    if (r.BaseMoney < 0) return "BaseMoney";
    if (r.IncreaseMoney < 0) return "IncreaseMoney";
    if (r.MoveSpeed < 0) return "MoveSpeed";
    return std::nullopt;
}

std::optional<std::string_view> BrokenColumn(const PeopleLimit01Info& r) {
    if (r.BaseMoney < 0) return "BaseMoney";
    if (r.IncreaseMoney < 0) return "IncreaseMoney";
    if (r.MaxPeople < 0) return "MaxPeople";
    return std::nullopt;
}

std::optional<std::string_view> BrokenColumn(const LevelUp01Info& r) {
    // Zero is refused too, unlike LvReward below, where only a negative value is.
    if (r.ExpNeed <= 0) return "ExpNeed";
    if (r.LvReward < 0) return "LvReward";
    return std::nullopt;
}

std::string ValueOf(const Building01Info& r, std::string_view column) {
    return FieldText(r, column);
}
std::string ValueOf(const SpeedUp01Info& r, std::string_view column) {
    return FieldText(r, column);
}
std::string ValueOf(const PeopleLimit01Info& r, std::string_view column) {
    return FieldText(r, column);
}
std::string ValueOf(const LevelUp01Info& r, std::string_view column) {
    return FieldText(r, column);
}

void Refuse(std::string_view table, int id, std::string_view column, const std::string& value) {
    // The column is not part of the key: SpeedUp01/3 is reported once even if a different column
    // is found broken later.
    const std::string key = fmt::format("{}/{}", table, id);
    auto& logged = RefusalLog::Instance().logged;
    if (!logged.insert(key).second) return;
    eng::Log::Warning(
        fmt::format("[Config] table {} row {} column {}: {} would break the game; the row is not used", table,
                    id, column, value));
}

void Forget() {
    RefusalLog::Instance().logged.clear();
}

}  // namespace table_checks

}  // namespace game
