#pragma once
// Helpers shared by the tests of the record forms: a sample of every record type.
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/config/ConfigRecords.h"

namespace record_samples {

// A record with a distinct value in every field; every third text is left without a value.
template <class T>
T Sample(int seed) {
    T r{};
    int i = seed;
    game::ForEachField(r, [&i](std::string_view name, auto& member) {
        ++i;
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::int32_t>)
            member = i % 2 ? -i * 1000003 : i;
        else if (i % 3)
            member = std::string(name) + " #" + std::to_string(i) + " 中文|x";
    });
    return r;
}

template <class T>
std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    game::ForEachField<T>([&names](const auto& f) { names.emplace_back(f.name); });
    return names;
}

template <class F>
void ForEachRecordType(F&& f) {
    std::apply([&f](auto... r) { (f(r), ...); }, game::AllConfigRecords{});
}

}  // namespace record_samples
