#pragma once
// The shop and skill files: {"<root>": {"<id>": {...}, ...}}. Only .cpp files include this.
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/FileSystem.h"
#include "game/data/StoredJson.h"

namespace game::dicfile {

// Keeps a copy of a file that cannot be read as it is, so that the next save, which writes a
// fresh file, does not destroy the only copy.
inline void KeepUnreadable(const std::string& path, const std::string& text, const std::string& why) {
    const std::string backup = path + ".unreadable";
    const bool kept = FileSystem::WriteAllBytes(backup, text.data(), text.size());
    eng::Log::Warning("[" + path + "] " + why + (kept ? "; its text is kept in " + backup : std::string()));
}

// The map stored in the file; empty when the file is missing (after `missingWarning` + path) or
// unreadable. Entries whose key is not a decimal id, or whose value is not an object, are left out.
template <class V, class ReadFn>
std::map<std::int32_t, V> Load(const std::string& path, std::string_view root,
                               std::string_view missingWarning, ReadFn read) {
    std::map<std::int32_t, V> out;
    if (!FileSystem::Exists(path)) {
        eng::Log::Warning(std::string(missingWarning) + path);
        return out;
    }
    const auto bytes = FileSystem::ReadFileByte(path);
    if (!bytes) return out;  // the read error is logged
    const std::string text(bytes->begin(), bytes->end());
    stored::ReadJson j;
    std::string error;
    if (!stored::ParseObject(text, j, error)) {
        KeepUnreadable(path, text, "cannot be read (" + error + "); starting empty");
        return out;
    }
    const stored::ReadJson* dic = stored::Member(j, root);
    if (!dic || dic->is_null()) return out;
    if (!dic->is_object()) {
        KeepUnreadable(path, text, std::string(root) + " is not an object; starting empty");
        return out;
    }
    std::vector<std::string> skipped;
    for (auto it = dic->begin(); it != dic->end(); ++it) {
        const std::string& key = it.key();
        std::int32_t id = 0;
        const auto r = std::from_chars(key.data(), key.data() + key.size(), id);
        if (r.ec != std::errc() || r.ptr != key.data() + key.size() || !it->is_object()) {
            skipped.push_back(std::string(root) + "." + key);
            continue;
        }
        V value{};
        read(*it, value, skipped);
        out[id] = value;
    }
    if (!skipped.empty()) {
        std::string names;
        for (const auto& s : skipped) names += (names.empty() ? "" : ", ") + s;
        KeepUnreadable(path, text, "has entries of the wrong kind, left out: " + names);
    }
    return out;
}

// Writes the map (to a temporary file renamed over the old one). False when the write failed.
template <class V>
bool Save(const std::string& path, std::string_view root, const std::map<std::int32_t, V>& dic) {
    stored::Json inner = stored::Json::object();
    for (const auto& [id, value] : dic) {
        stored::Json v;
        to_json(v, value);
        inner[std::to_string(id)] = std::move(v);
    }
    stored::Json j = stored::Json::object();
    j[std::string(root)] = std::move(inner);
    const std::string text = j.dump();
    return FileSystem::WriteAllBytes(path, text.data(), text.size());
}

}  // namespace game::dicfile
