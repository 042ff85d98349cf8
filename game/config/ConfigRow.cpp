/*
 * Edits and compares rows. A row's cells are views into text, and its columns an index, that other
 * rows of the table may share, so adding or setting a cell copies all cells out first. Rebuild
 * then gives this row storage of its own, and the others keep theirs.
 */
#include "game/config/ConfigRow.h"

namespace game {

bool ConfigRow::TryAdd(std::string name, std::string_view cell) {
    if (Contains(name)) return false;
    std::vector<std::pair<std::string, std::string>> cells;
    cells.reserve(count_ + 1);
    for (const Entry e : *this) cells.emplace_back(e.first, std::string(e.second));
    cells.emplace_back(std::move(name), std::string(cell));
    // Must follow the last copy: the old cells are views into the text that this lets go of, and
    // `cell` may be one too.
    Rebuild(cells);
    return true;
}

void ConfigRow::Set(std::string name, std::string_view cell) {
    if (!Contains(name)) {
        TryAdd(std::move(name), cell);
        return;
    }
    std::vector<std::pair<std::string, std::string>> cells;
    cells.reserve(count_);
    for (const Entry e : *this)
        cells.emplace_back(e.first, e.first == name ? std::string(cell) : std::string(e.second));
    Rebuild(cells);
}

// Names must be distinct: Add refuses a repeat, which would leave count_ larger than the number of
// columns.
void ConfigRow::Rebuild(const std::vector<std::pair<std::string, std::string>>& cells) {
    auto columns = std::make_shared<ConfigColumns>();
    auto text = std::make_shared<std::string>();
    std::vector<std::uint32_t> starts;
    starts.reserve(cells.size() + 1);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        columns->Add(cells[k].first, k);
        starts.push_back(static_cast<std::uint32_t>(text->size()));
        *text += cells[k].second;
        *text += ',';  // the offsets expect one separator after each cell
    }
    // Closes the last cell. "7" and "ab" give the text "7,ab," and starts 0, 2, 5, so cell 1
    // begins at 2 and has 5 - 1 - 2 = 2 characters.
    starts.push_back(static_cast<std::uint32_t>(text->size()));
    cols_ = std::move(columns);
    text_ = std::move(text);
    starts_ = std::move(starts);
    count_ = cells.size();
}

// Compares names and text rather than storage, so a parsed row can equal a rebuilt one.
bool ConfigRow::operator==(const ConfigRow& o) const {
    if (count_ != o.count_) return false;
    for (std::size_t i = 0; i < count_; ++i) {
        const Entry a = at(i), b = o.at(i);
        if (a.first != b.first || a.second != b.second) return false;
    }
    return true;
}

}  // namespace game
