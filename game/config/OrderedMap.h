#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

// A string-keyed map that walks in insertion order (tables walk rows in file order, rows walk
// columns in header order).
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    bool Contains(std::string_view key) const { return index_.find(std::string(key)) != index_.end(); }
    const V* Find(std::string_view key) const {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(std::string_view key) {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // Adds the key if absent; false (and nothing changed) if it is already there.
    bool TryAdd(std::string key, V value) {
        auto [it, inserted] = index_.emplace(key, entries_.size());
        if (!inserted) return false;
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }
    // Adds or replaces, keeping the position of an existing key.
    void Set(std::string key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return;
        }
        TryAdd(std::move(key), std::move(value));
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    void reserve(std::size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& at(std::size_t i) const { return entries_[i]; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace game
