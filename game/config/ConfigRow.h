#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/config/OrderedMap.h"

namespace game {

// The columns of one table in header order, shared by all of its rows: each column's name and
// the header cell it was taken from.
class ConfigColumns {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Appends a column; false (nothing added) when the name is already there.
    bool Add(std::string name, std::size_t cell) {
        if (!index_.TryAdd(name, names_.size())) return false;
        names_.push_back(std::move(name));
        cells_.push_back(cell);
        return true;
    }
    std::size_t IndexOf(std::string_view name) const {
        const std::size_t* i = index_.Find(name);
        return i ? *i : npos;
    }
    std::size_t size() const { return names_.size(); }
    const std::string& name(std::size_t i) const { return names_[i]; }
    std::size_t cell(std::size_t i) const { return cells_[i]; }

private:
    std::vector<std::string> names_;
    std::vector<std::size_t> cells_;
    OrderedMap<std::size_t> index_;
};

// One row of a table: column name -> cell text, walked in header order. The cells are views
// into the table's own copy of its text, which every row shares, so a big table costs one
// small vector of cell offsets per row. A row keeps that text alive as long as it lives.
class ConfigRow {
public:
    struct Entry {
        const std::string& first;  // column name
        std::string_view second;   // cell text
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = Entry;
        struct pointer {
            Entry e;
            const Entry* operator->() const { return &e; }
        };

        const_iterator() = default;
        const_iterator(const ConfigRow* row, std::size_t i) : row_(row), i_(i) {}
        Entry operator*() const { return row_->at(i_); }
        pointer operator->() const { return pointer{row_->at(i_)}; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return row_ == o.row_ && i_ == o.i_; }

    private:
        const ConfigRow* row_ = nullptr;
        std::size_t i_ = 0;
    };

    ConfigRow() = default;
    // A parsed row: cell k of its line is text[starts[k], starts[k + 1] - 1); the row has the
    // first `count` columns of `columns`.
    ConfigRow(std::shared_ptr<const ConfigColumns> columns, std::shared_ptr<const std::string> text,
              std::vector<std::uint32_t> starts, std::size_t count)
        : cols_(std::move(columns)), text_(std::move(text)), starts_(std::move(starts)), count_(count) {}

    bool Contains(std::string_view name) const { return Find(name).has_value(); }
    // The cell of a column, or nothing when the row has no such column.
    std::optional<std::string_view> Find(std::string_view name) const {
        if (!cols_) return std::nullopt;
        const std::size_t i = cols_->IndexOf(name);
        if (i >= count_) return std::nullopt;
        return Cell(cols_->cell(i));
    }
    // Adds a column at the end if the row has none of that name; false otherwise.
    bool TryAdd(std::string name, std::string_view cell);
    // Adds or replaces, keeping the position of an existing column.
    void Set(std::string name, std::string_view cell);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Entry at(std::size_t i) const { return Entry{cols_->name(i), Cell(cols_->cell(i))}; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count_); }

    // Same columns with the same cells, in the same order.
    bool operator==(const ConfigRow& o) const;

private:
    std::string_view Cell(std::size_t k) const {
        return std::string_view(*text_).substr(starts_[k], starts_[k + 1] - 1 - starts_[k]);
    }
    // Rebuilds the row on storage of its own from (name, cell) pairs.
    void Rebuild(const std::vector<std::pair<std::string, std::string>>& cells);

    std::shared_ptr<const ConfigColumns> cols_;
    std::shared_ptr<const std::string> text_;
    std::vector<std::uint32_t> starts_;
    std::size_t count_ = 0;
};

}  // namespace game
