#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Json.h"

namespace eng {

class Asset {
public:
    virtual ~Asset() = default;
    std::string address;
    std::string path;
};

class TextAsset : public Asset {
public:
    std::string text;
};

// A parsed JSON document (prefabs, scenes, controllers, trees). The document stays private so
// that readers go through JsonRef.
class JsonAsset : public Asset {
public:
    JsonAsset();
    ~JsonAsset() override;
    JsonRef root() const;
    // Parses text; false with a reason when it is not JSON.
    bool Parse(const std::string& text, std::string& error);

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
};

class PrefabAsset : public JsonAsset {};
class SceneAsset : public JsonAsset {};

struct CatalogueEntry {
    std::string address;
    std::string path;  // absolute file path
    std::string kind;  // "text", "prefab", "scene", "anim", "bt", "audio", "sprite", "json"
    std::vector<std::string> labels;
};

}  // namespace eng
