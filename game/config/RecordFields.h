#pragma once
// Field lists of the config records. A record declares its columns once, as
//
//     static constexpr std::string_view RecordName = "SpeedUp01Info";
//     static constexpr auto Fields() {
//         return std::make_tuple(Field("Index", &SpeedUp01Info::Index), ...);
//     }
//
// in column order, and that list drives the conversion from table rows, the JSON form and the
// binary object form. Fields are 32-bit integers or texts; a text is std::optional because a
// record made without a value for it holds no text at all, which is not the same as "".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace game {

using RecordText = std::optional<std::string>;

template <class T, class M>
struct RecordField {
    using Record = T;
    using Member = M;
    std::string_view name;
    M T::*member;
};

template <class T, class M>
constexpr RecordField<T, M> Field(std::string_view name, M T::*member) {
    static_assert(std::is_same_v<M, std::int32_t> || std::is_same_v<M, RecordText>,
                  "record fields are 32-bit integers or optional texts");
    return RecordField<T, M>{name, member};
}

template <class T>
concept ConfigRecord = requires {
    { T::RecordName } -> std::convertible_to<std::string_view>;
    T::Fields();
} && std::is_default_constructible_v<T>;

// Calls f(field) for every field descriptor of T, in column order.
template <ConfigRecord T, class F>
constexpr void ForEachField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, T::Fields());
}

// Calls f(name, member) for every field of a record, in column order.
template <ConfigRecord T, class F>
void ForEachField(T& record, F&& f) {
    ForEachField<T>([&](const auto& field) { f(field.name, record.*(field.member)); });
}
template <ConfigRecord T, class F>
void ForEachField(const T& record, F&& f) {
    ForEachField<T>([&](const auto& field) { f(field.name, record.*(field.member)); });
}

template <ConfigRecord T>
constexpr std::size_t FieldCount() {
    return std::tuple_size_v<decltype(T::Fields())>;
}

}  // namespace game
