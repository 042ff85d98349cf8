#pragma once
// Reading and writing the members of the player's stored JSON records. Only .cpp files include
// this (it brings nlohmann-json). Readers never throw: a member of the wrong kind keeps the value
// the field already has and is named in `skipped`, so a damaged record still reads as far as it can.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include <algorithm>
#include <tuple>

#include "engine/core/Log.h"
#include "game/config/RecordFields.h"

namespace game::stored {

// Records are written in field order; they are read into a map-backed value, whose lookups and
// insertions stay cheap however many members a damaged or hostile text holds.
using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// Limits of a stored text, checked before it is parsed: beyond them the text is refused.
inline constexpr std::size_t kMaxMembers = 100000;  // members of one object
inline constexpr std::size_t kMaxDepth = 64;        // nesting of objects and arrays
inline constexpr std::size_t kMaxTextBytes = 64u << 20;

// One pass over the text: counts the members of each object and the nesting, so that a text
// beyond the limits is refused in linear time, before any value is built. Strings are skipped
// with their escapes; anything else is left to the parser.
inline bool CheckShape(std::string_view text, std::string& error) {
    if (text.size() > kMaxTextBytes) {
        error = "it is larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return false;
    }
    std::vector<std::pair<bool, std::size_t>> open;  // (is object, members so far)
    open.reserve(16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            continue;
        }
        if (c == '{' || c == '[') {
            if (open.size() >= kMaxDepth) {
                error = "it nests deeper than " + std::to_string(kMaxDepth) + " levels";
                return false;
            }
            open.emplace_back(c == '{', 0);
        } else if (c == '}' || c == ']') {
            if (!open.empty()) open.pop_back();
        } else if (c == ':' && !open.empty() && open.back().first) {
            if (++open.back().second > kMaxMembers) {
                error = "an object has more than " + std::to_string(kMaxMembers) + " members";
                return false;
            }
        }
    }
    return true;
}

// Parses a stored text that must be one JSON object. False with a reason otherwise.
inline bool ParseObject(std::string_view text, ReadJson& out, std::string& error) {
    if (!CheckShape(text, error)) return false;
    out = ReadJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        error = "it is not well-formed JSON";
        return false;
    }
    if (!out.is_object()) {
        error = "it is not a JSON object";
        return false;
    }
    return true;
}

struct ReadNotes {
    std::vector<std::string> skipped;  // "Owner.member" of every member left out
    void Skip(std::string_view owner, std::string_view name) {
        std::string s(owner);
        s += '.';
        s += name;
        skipped.push_back(std::move(s));
    }
};

// The member `name` of object `j`, or nullptr.
inline const ReadJson* Member(const ReadJson& j, std::string_view name) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(std::string(name));
    return it == j.end() ? nullptr : &*it;
}

inline bool ToInt64(const ReadJson& v, std::int64_t& out) {
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        out = v.get<std::int64_t>();
        return true;
    }
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    return false;
}

inline void Read(const ReadJson& j, std::string_view owner, std::string_view name, std::int32_t& out,
                 ReadNotes& notes) {
    const ReadJson* v = Member(j, name);
    if (!v) return;
    std::int64_t x = 0;
    if (ToInt64(*v, x) && x >= std::numeric_limits<std::int32_t>::min() &&
        x <= std::numeric_limits<std::int32_t>::max())
        out = static_cast<std::int32_t>(x);
    else
        notes.Skip(owner, name);
}

inline void Read(const ReadJson& j, std::string_view owner, std::string_view name, std::int64_t& out,
                 ReadNotes& notes) {
    const ReadJson* v = Member(j, name);
    if (!v) return;
    std::int64_t x = 0;
    if (ToInt64(*v, x))
        out = x;
    else
        notes.Skip(owner, name);
}

inline void Read(const ReadJson& j, std::string_view owner, std::string_view name, bool& out,
                 ReadNotes& notes) {
    const ReadJson* v = Member(j, name);
    if (!v) return;
    if (v->is_boolean())
        out = v->get<bool>();
    else
        notes.Skip(owner, name);
}

inline void Read(const ReadJson& j, std::string_view owner, std::string_view name, float& out,
                 ReadNotes& notes) {
    const ReadJson* v = Member(j, name);
    if (!v) return;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
            out = static_cast<float>(d);
            return;
        }
    }
    notes.Skip(owner, name);
}

// A text that is never absent: null leaves it as it is.
inline void Read(const ReadJson& j, std::string_view owner, std::string_view name, std::string& out,
                 ReadNotes& notes) {
    const ReadJson* v = Member(j, name);
    if (!v || v->is_null()) return;
    if (v->is_string())
        out = v->get<std::string>();
    else
        notes.Skip(owner, name);
}

inline void Read(const ReadJson& j, std::string_view owner, std::string_view name, RecordText& out,
                 ReadNotes& notes) {
    const ReadJson* v = Member(j, name);
    if (!v) return;
    if (v->is_string())
        out = v->get<std::string>();
    else if (v->is_null())
        out.reset();
    else
        notes.Skip(owner, name);
}

// Bytes are an array of numbers 0..255; null means none.
inline void Read(const ReadJson& j, std::string_view owner, std::string_view name,
                 std::optional<std::vector<std::uint8_t>>& out, ReadNotes& notes) {
    const ReadJson* v = Member(j, name);
    if (!v) return;
    if (v->is_null()) {
        out.reset();
        return;
    }
    if (!v->is_array()) {
        notes.Skip(owner, name);
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(v->size());
    for (const ReadJson& b : *v) {
        std::int64_t x = 0;
        if (!ToInt64(b, x) || x < 0 || x > 255) {
            notes.Skip(owner, name);
            return;
        }
        bytes.push_back(static_cast<std::uint8_t>(x));
    }
    out = std::move(bytes);
}

// A config record kept inside a stored record, read field by field like the record itself.
template <ConfigRecord T>
void ReadConfigRecord(const ReadJson& j, T& out, ReadNotes& notes) {
    ForEachField(out,
                 [&](std::string_view name, auto& member) { Read(j, T::RecordName, name, member, notes); });
}

inline Json Text(const RecordText& t) {
    return t ? Json(*t) : Json(nullptr);
}

inline Json Bytes(const std::optional<std::vector<std::uint8_t>>& b) {
    if (!b) return Json(nullptr);
    Json a = Json::array();
    a.get_ref<Json::array_t&>().reserve(b->size());
    for (std::uint8_t x : *b) a.push_back(x);
    return a;
}

// A float as the double with the same shortest decimal text, so 1.2f is written 1.2 rather than
// 1.2000000476837158; reading it back as a float gives the same float.
inline Json Float(float f) {
    if (!std::isfinite(f)) return Json(0.0);
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return Json(d);
}

// --- field lists ------------------------------------------------------------------------------
// A stored record declares its members once, in stored order, as a tuple of
//
//     stored::Plain("Id", &R::Id)                  read and written as they are
//     stored::Ranged("Level", &R::Level, 1, 100000) numbers clamped into a range on reading, with
//                                                   a warning naming the field
//     stored::Custom<R>("Gold", write, read)       anything with a form of its own
//
// and WriteFields / ReadFields walk that one list to write, read and check the record.

template <class T, class M>
struct PlainField {
    std::string_view name;
    M T::*member;
};
template <class T, class M>
struct RangedField {
    std::string_view name;
    M T::*member;
    M lo, hi;
};
template <class T>
struct CustomField {
    std::string_view name;
    Json (*write)(const T&);
    // Called with the member when the text has it.
    void (*read)(const ReadJson& value, T& record, ReadNotes& notes);
};

template <class T, class M>
constexpr PlainField<T, M> Plain(std::string_view name, M T::*member) {
    return {name, member};
}
template <class T, class M>
constexpr RangedField<T, M> Ranged(std::string_view name, M T::*member, M lo, M hi) {
    return {name, member, lo, hi};
}
template <class T>
constexpr CustomField<T> Custom(std::string_view name, Json (*write)(const T&),
                                void (*read)(const ReadJson&, T&, ReadNotes&)) {
    return {name, write, read};
}

inline Json Value(std::int32_t v) {
    return Json(v);
}
inline Json Value(std::int64_t v) {
    return Json(v);
}
inline Json Value(bool v) {
    return Json(v);
}
inline Json Value(float v) {
    return Float(v);
}
inline Json Value(const std::string& v) {
    return Json(v);
}
inline Json Value(const RecordText& v) {
    return Text(v);
}
inline Json Value(const std::optional<std::vector<std::uint8_t>>& v) {
    return Bytes(v);
}

template <class T, class M>
void WriteField(Json& j, const T& r, const PlainField<T, M>& f) {
    j[std::string(f.name)] = Value(r.*(f.member));
}
template <class T, class M>
void WriteField(Json& j, const T& r, const RangedField<T, M>& f) {
    j[std::string(f.name)] = Value(r.*(f.member));
}
template <class T>
void WriteField(Json& j, const T& r, const CustomField<T>& f) {
    j[std::string(f.name)] = f.write(r);
}

template <class T, class M>
void ReadField(const ReadJson& j, std::string_view owner, T& r, const PlainField<T, M>& f, ReadNotes& notes) {
    Read(j, owner, f.name, r.*(f.member), notes);
}
template <class T, class M>
void ReadField(const ReadJson& j, std::string_view owner, T& r, const RangedField<T, M>& f,
               ReadNotes& notes) {
    M& v = r.*(f.member);
    Read(j, owner, f.name, v, notes);
    if (v >= f.lo && v <= f.hi) return;
    const M fixed = std::clamp(v, f.lo, f.hi);
    eng::Log::Warning(fmt::format("[{0}] the stored {1} = {2} is outside {3}..{4}; it is read as {5}", owner,
                                  f.name, v, f.lo, f.hi, fixed));
    v = fixed;
}
template <class T>
void ReadField(const ReadJson& j, std::string_view /*owner*/, T& r, const CustomField<T>& f,
               ReadNotes& notes) {
    if (const ReadJson* v = Member(j, f.name)) f.read(*v, r, notes);
}

// The record as one JSON object, members in list order.
template <class T, class Fields>
Json WriteFields(const T& r, const Fields& fields) {
    Json j = Json::object();
    std::apply([&](const auto&... f) { (WriteField(j, r, f), ...); }, fields);
    return j;
}

// Fills the members the object has; the others keep their values.
template <class T, class Fields>
void ReadFields(const ReadJson& j, std::string_view owner, T& r, const Fields& fields, ReadNotes& notes) {
    std::apply([&](const auto&... f) { (ReadField(j, owner, r, f, notes), ...); }, fields);
}

// ToJsonText / FromJsonText of a record with a plain field list.
template <class T, class Fields>
bool ReadRecordText(std::string_view text, std::string_view owner, T& out, const Fields& fields,
                    std::string& error, std::vector<std::string>& skipped) {
    ReadJson j;
    if (!ParseObject(text, j, error)) return false;
    ReadNotes notes;
    ReadFields(j, owner, out, fields, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
    return true;
}

}  // namespace game::stored
