#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "game/config/Building01Info.h"
#include "game/config/ConfigMgr.h"
#include "game/config/LevelUp01Info.h"
#include "game/config/PeopleLimit01Info.h"
#include "game/config/SpeedUp01Info.h"

namespace game {

// Rows of the progression tables whose values would break the game (a negative price, reward or
// speed, a level that needs no experience, a building without steps) are refused: the reader
// answers none, as for a missing row, and a warning naming the table, the row and the column is
// logged once. Everything else of the table keeps working.
namespace table_checks {

// The first column whose value breaks the game, or none.
std::optional<std::string_view> BrokenColumn(const Building01Info& r);
std::optional<std::string_view> BrokenColumn(const SpeedUp01Info& r);
std::optional<std::string_view> BrokenColumn(const PeopleLimit01Info& r);
std::optional<std::string_view> BrokenColumn(const LevelUp01Info& r);

// Logs the refusal the first time this row of this table is refused.
void Refuse(std::string_view table, int id, std::string_view column, const std::string& value);
// Forgets which refusals were logged (a new load of the tables).
void Forget();

std::string ValueOf(const Building01Info& r, std::string_view column);
std::string ValueOf(const SpeedUp01Info& r, std::string_view column);
std::string ValueOf(const PeopleLimit01Info& r, std::string_view column);
std::string ValueOf(const LevelUp01Info& r, std::string_view column);

}  // namespace table_checks

// Row id of table Row::TableName, or none when it is missing or refused.
template <class Row>
std::optional<Row> CheckedRow(int id) {
    auto row = ConfigMgr::DicToObject<Row>(ConfigMgr::Instance().getLine(id, std::string(Row::TableName)));
    if (!row) return row;
    if (const auto column = table_checks::BrokenColumn(*row)) {
        table_checks::Refuse(Row::TableName, id, *column, table_checks::ValueOf(*row, *column));
        return std::nullopt;
    }
    return row;
}

}  // namespace game
