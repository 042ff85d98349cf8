#pragma once
// Surface settings for drawing: a shader name, named properties (floats, colours, vectors,
// matrices, textures) and keywords. Properties are keyed by an id from Shader::PropertyToID;
// the name forms look the id up. Reading a property that was never set gives its zero value.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Texture;
class JsonRef;
class PrefabContext;

class Shader {
public:
    // The same id for the same name for the whole process.
    static int PropertyToID(std::string_view name);
    static std::string_view PropertyName(int id);  // empty for an unknown id
};

class Material {
public:
    explicit Material(std::string shader = "Standard");
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;
    std::string shader;
    int renderQueue = 2000;

    void SetFloat(int id, float v);
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

    void SetColor(int id, const glm::vec4& c);
    void SetColor(std::string_view name, const glm::vec4& c) { SetColor(Shader::PropertyToID(name), c); }
    glm::vec4 GetColor(int id) const;
    glm::vec4 GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    void SetVector(int id, const glm::vec4& v);
    void SetVector(std::string_view name, const glm::vec4& v) { SetVector(Shader::PropertyToID(name), v); }
    glm::vec4 GetVector(int id) const;
    glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    void SetMatrix(int id, const glm::mat4& m);
    void SetMatrix(std::string_view name, const glm::mat4& m) { SetMatrix(Shader::PropertyToID(name), m); }
    glm::mat4 GetMatrix(int id) const;  // identity when unset
    glm::mat4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    void SetTexture(int id, std::shared_ptr<const Texture> t);
    void SetTexture(std::string_view name, std::shared_ptr<const Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    std::shared_ptr<const Texture> GetTexture(int id) const;
    std::shared_ptr<const Texture> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    // "_Color" (white until set) and "_MainTex".
    glm::vec4 color() const;
    void SetColor(const glm::vec4& c);
    std::shared_ptr<const Texture> mainTexture() const { return GetTexture(kMainTex()); }
    void SetMainTexture(std::shared_ptr<const Texture> t) { SetTexture(kMainTex(), std::move(t)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // Takes over every property and keyword of other (the shader and name stay).
    void CopyPropertiesFrom(const Material& other);

    struct Property {
        int id;
        std::variant<float, glm::vec4, glm::mat4, std::shared_ptr<const Texture>> value;
    };
    const std::vector<Property>& properties() const { return props_; }
    // Bumped by every change: lets a GPU backend refresh what it caches.
    std::uint64_t version() const { return version_; }

    static int kColor();
    static int kMainTex();

    // Prefab form: "#RRGGBB[AA]" (a Standard material of that colour) or {"name", "shader",
    // "color", "floats": {…}, "colors": {…}, "vectors": {…}, "keywords": […], "renderQueue"}.
    static std::shared_ptr<Material> FromJson(const JsonRef& v, std::string& error);

private:
    Property* Find(int id);
    const Property* Find(int id) const;
    template <class V>
    void Set(int id, V value);
    std::vector<Property> props_;
    std::vector<std::string> keywords_;
    std::uint64_t version_ = 0;
};

// Materials in prefabs: identical descriptions share one material, as an asset would.
bool ReadField(const JsonRef& v, std::shared_ptr<Material>& out, PrefabContext& ctx);

}  // namespace eng
