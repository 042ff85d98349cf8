/*
 * Casts the untyped node pointer back to the library's JSON type and answers queries from it.
 * Lookups and conversions test the type before touching the value, so a mismatch ends in an empty
 * view or the fallback. Children come back as new views pointing into the same tree, so the parsed
 * document must outlive them all.
 */
#include "engine/assets/Json.h"

#include <nlohmann/json.hpp>

namespace eng {
using J = nlohmann::ordered_json;
namespace {
// The cast is unchecked: the pointer must have been taken from an ordered_json, not from the
// library's default json type.
const J* N(const void* p) {
    return static_cast<const J*>(p);
}
}  // namespace

bool JsonRef::IsNull() const {
    return !node_ || N(node_)->is_null();
}
bool JsonRef::IsBool() const {
    return node_ && N(node_)->is_boolean();
}
bool JsonRef::IsNumber() const {
    return node_ && N(node_)->is_number();
}
bool JsonRef::IsString() const {
    return node_ && N(node_)->is_string();
}
bool JsonRef::IsArray() const {
    return node_ && N(node_)->is_array();
}
bool JsonRef::IsObject() const {
    return node_ && N(node_)->is_object();
}
std::size_t JsonRef::Size() const {
    return node_ && (IsArray() || IsObject()) ? N(node_)->size() : 0;
}

JsonRef JsonRef::At(std::size_t i) const {
    if (!IsArray() || i >= N(node_)->size()) return JsonRef();
    return JsonRef(&(*N(node_))[i]);
}

JsonRef JsonRef::Get(const std::string& key) const {
    if (!IsObject()) return JsonRef();
    auto it = N(node_)->find(key);
    return it == N(node_)->end() ? JsonRef() : JsonRef(&*it);
}

bool JsonRef::Has(const std::string& key) const {
    return IsObject() && N(node_)->contains(key);
}

std::vector<std::string> JsonRef::Keys() const {
    std::vector<std::string> out;
    if (!IsObject()) return out;
    // Keys come out in insertion order, because ordered_json does not sort them.
    for (auto it = N(node_)->begin(); it != N(node_)->end(); ++it) out.push_back(it.key());
    return out;
}

bool JsonRef::Bool(bool fallback) const {
    if (IsBool()) return N(node_)->get<bool>();
    if (IsNumber()) return N(node_)->get<double>() != 0.0;
    return fallback;
}

int JsonRef::Int(int fallback) const {
    if (!IsNumber()) return IsBool() ? (N(node_)->get<bool>() ? 1 : 0) : fallback;
    const double d = N(node_)->get<double>();
    // The first test catches NaN. The range test must precede the cast, since converting an
    // out-of-range double to int is undefined: 2147483648 gives the fallback, while 2.9 becomes 2.
    if (d != d || d > 2147483647.0 || d < -2147483648.0) return fallback;
    return static_cast<int>(d);
}

double JsonRef::Double(double fallback) const {
    return IsNumber() ? N(node_)->get<double>() : fallback;
}

std::string JsonRef::String(const std::string& fallback) const {
    return IsString() ? N(node_)->get<std::string>() : fallback;
}

std::string JsonRef::Dump() const {
    return node_ ? N(node_)->dump() : "null";
}

}  // namespace eng
