#pragma once
// Things found by name (component types, tree nodes, state behaviours, pages). Entries are added
// from static initialisers all over the program, so their order is unknown: a second entry
// under a taken name is never allowed to win silently. The first one stays, and the clash is
// kept until start-up asks for it (NameRegistries::Check), which fails the start naming both.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

namespace detail {
// Every clash of every registry, in the order they happened.
std::vector<std::string>& RegistryClashes();
}  // namespace detail

template <class Entry>
class NameRegistry {
public:
    // `kind` names what is registered in messages ("component", "page").
    explicit NameRegistry(std::string kind) : kind_(std::move(kind)) {}

    // The entry now under `name`: the new one, or the earlier one when the name was taken.
    // `origin` says where the registration came from (a source file), for the clash message.
    const Entry& Add(std::string name, Entry entry, std::string_view origin) {
        const auto it = index_.find(name);
        if (it != index_.end()) {
            const Slot& first = *slots_[it->second];
            detail::RegistryClashes().push_back(kind_ + " \"" + name + "\" is registered twice: in " +
                                                first.origin + " and in " + std::string(origin));
            return first.entry;
        }
        index_.emplace(name, slots_.size());
        slots_.push_back(
            std::make_unique<Slot>(Slot{std::move(name), std::string(origin), std::move(entry)}));
        return slots_.back()->entry;
    }

    // Stable address while the registry lives (callers may keep it).
    const Entry* Find(std::string_view name) const {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : &slots_[it->second]->entry;
    }
    bool Contains(std::string_view name) const { return index_.find(name) != index_.end(); }

    // In registration order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        out.reserve(slots_.size());
        for (const auto& s : slots_) out.push_back(s->name);
        return out;
    }
    std::size_t Size() const { return slots_.size(); }
    // f(name, entry) in registration order; stops at the first f that returns true.
    template <class F>
    const Entry* FindIf(F&& f) const {
        for (const auto& s : slots_)
            if (f(s->name, s->entry)) return &s->entry;
        return nullptr;
    }
    const std::string& kind() const { return kind_; }

private:
    struct Slot {
        std::string name;
        std::string origin;
        Entry entry;
    };
    std::string kind_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

struct NameRegistries {
    // False, with every clash in `error` (one per line), when any registry had a duplicate name.
    static bool Check(std::string& error);
    // For tests that provoke a clash on purpose.
    static void ClearClashes();
};

}  // namespace eng

// The file a registration macro is written in, without the build machine's folders.
#define ENG_REGISTRATION_ORIGIN ::eng::detail::ShortOrigin(__FILE__)

namespace eng::detail {
// The path from the first of the project's top folders on. The build maps the source folder
// away already (so no path of the build machine lands in the binary); this is the fallback.
constexpr std::string_view ShortOrigin(std::string_view file) {
    if (file.empty() || file.front() != '/') return file;
    std::size_t first = std::string_view::npos;
    for (std::string_view root : {"/engine/", "/game/", "/tests/", "/app/", "/bench/", "/tools/"}) {
        const auto at = file.find(root);
        if (at < first) first = at;
    }
    return first == std::string_view::npos ? file : file.substr(first + 1);
}
}  // namespace eng::detail
