#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Hash for string-keyed maps that are looked up by string_view without making a string.
struct StringKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// A string-keyed map that walks in insertion order (tables walk rows in file order). The
// index is an open-addressing table of entry numbers, so an insertion allocates nothing but
// the entry itself: big tables are built row by row at start-up.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    OrderedMap() = default;

    bool Contains(std::string_view key) const { return Lookup(key, StringKeyHash{}(key)) != kNone; }
    const V* Find(std::string_view key) const {
        const std::size_t i = Lookup(key, StringKeyHash{}(key));
        return i == kNone ? nullptr : &entries_[i].second;
    }
    V* Find(std::string_view key) {
        const std::size_t i = Lookup(key, StringKeyHash{}(key));
        return i == kNone ? nullptr : &entries_[i].second;
    }
    // Adds the key if absent; false (and nothing changed) if it is already there.
    bool TryAdd(std::string key, V value) {
        const std::size_t h = StringKeyHash{}(key);
        if (Lookup(key, h) != kNone) return false;
        if ((entries_.size() + 1) * 2 > slots_.size()) Rehash(std::max<std::size_t>(16, slots_.size() * 2));
        Place(static_cast<std::uint32_t>(entries_.size()), h);
        entries_.emplace_back(std::move(key), std::move(value));
        hashes_.push_back(h);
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
        hashes_.clear();
        slots_.clear();
    }
    void reserve(std::size_t n) {
        entries_.reserve(n);
        hashes_.reserve(n);
        std::size_t want = 16;
        while (want < n * 2) want *= 2;
        if (want > slots_.size()) Rehash(want);
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& at(std::size_t i) const { return entries_[i]; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t Lookup(std::string_view key, std::size_t h) const {
        if (slots_.empty()) return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = h & mask;; s = (s + 1) & mask) {
            const std::uint32_t slot = slots_[s];
            if (slot == 0) return kNone;
            const std::size_t i = slot - 1;
            if (hashes_[i] == h && entries_[i].first == key) return i;
        }
    }
    void Place(std::uint32_t index, std::size_t h) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = h & mask;
        while (slots_[s] != 0) s = (s + 1) & mask;
        slots_[s] = index + 1;
    }
    void Rehash(std::size_t slotCount) {
        slots_.assign(slotCount, 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) Place(static_cast<std::uint32_t>(i), hashes_[i]);
    }

    std::vector<Entry> entries_;
    std::vector<std::size_t> hashes_;   // hash of each entry's key
    std::vector<std::uint32_t> slots_;  // entry number + 1, 0 = free; size is a power of two
};

}  // namespace game
