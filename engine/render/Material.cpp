/*
 * Holds a material's values in a short list searched by integer id, with the ids drawn from one
 * process-wide table of names. Value writes, keyword changes and copies raise a version number, by
 * which a change can be noticed. Materials read from JSON are cached per engine under their
 * description, so equal descriptions share one object and a change to it shows everywhere it is
 * used.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// An id is the name's index in the list. Entries are never removed, so an id stays valid for the
// life of the process.
struct PropertyIds {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names;
};

// Built on first use, so asking for an id during static initialisation works whatever the order of
// the source files.
PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

// Prefab materials by their description, for this engine.
class MaterialCache : public EngineSystem {
public:
    explicit MaterialCache(Engine&) {}
    void Tick(FramePhase) override {}
    // Owns a reference to each material, so a cached one lives on after its last user has let it
    // go.
    std::unordered_map<std::string, std::shared_ptr<Material>> byText;
};

}  // namespace

// The first name gets 0, the next new one 1, and a repeated name its earlier id.
int Shader::PropertyToID(std::string_view name) {
    auto& ids = Ids();
    const std::string key(name);
    if (auto it = ids.byName.find(key); it != ids.byName.end()) return it->second;
    const int id = static_cast<int>(ids.names.size());
    ids.names.push_back(key);
    ids.byName.emplace(key, id);
    return id;
}

// Unknown ids give an empty view. The view borrows the table's string, which may move when a new
// name is added, so copy it to keep it.
std::string_view Shader::PropertyName(int id) {
    const auto& ids = Ids();
    if (id < 0 || id >= static_cast<int>(ids.names.size())) return {};
    return ids.names[static_cast<std::size_t>(id)];
}

int Material::kColor() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

int Material::kMainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

Material::Material(std::string shaderName) : shader(std::move(shaderName)) {}

// The pointer is good only until a property is added, since that can move the list.
Material::Property* Material::Find(int id) {
    for (auto& p : props_)
        if (p.id == id) return &p;
    return nullptr;
}

const Material::Property* Material::Find(int id) const {
    for (const auto& p : props_)
        if (p.id == id) return &p;
    return nullptr;
}

// Overwriting replaces the type as well: an id set as a float and then as a colour holds just the
// colour, and GetFloat then answers 0. The version rises even when the new value equals the old.
template <class V>
void Material::Set(int id, V value) {
    if (Property* p = Find(id))
        p->value = std::move(value);
    else
        props_.push_back({id, std::move(value)});
    ++version_;
}

void Material::SetFloat(int id, float v) {
    Set(id, v);
}
void Material::SetColor(int id, const glm::vec4& c) {
    Set(id, c);
}
void Material::SetVector(int id, const glm::vec4& v) {
    Set(id, v);
}
void Material::SetMatrix(int id, const glm::mat4& m) {
    Set(id, m);
}
void Material::SetTexture(int id, std::shared_ptr<const Texture> t) {
    Set(id, std::move(t));
}

float Material::GetFloat(int id) const {
    const Property* p = Find(id);
    if (!p) return 0.f;
    if (const float* f = std::get_if<float>(&p->value)) return *f;
    return 0.f;
}

glm::vec4 Material::GetColor(int id) const {
    const Property* p = Find(id);
    // An unset main colour reads as white, other unset ones as zero. A value stored under another
    // type reads as zero even for the main colour.
    if (!p) return id == kColor() ? glm::vec4(1.f) : glm::vec4(0.f);
    if (const glm::vec4* v = std::get_if<glm::vec4>(&p->value)) return *v;
    return glm::vec4(0.f);
}

// Colours and vectors are stored as the same type, so an unset main colour reads as white here
// too.
glm::vec4 Material::GetVector(int id) const {
    return GetColor(id);
}

glm::mat4 Material::GetMatrix(int id) const {
    const Property* p = Find(id);
    if (!p) return glm::mat4(1.f);
    if (const glm::mat4* m = std::get_if<glm::mat4>(&p->value)) return *m;
    return glm::mat4(1.f);
}

std::shared_ptr<const Texture> Material::GetTexture(int id) const {
    const Property* p = Find(id);
    if (!p) return nullptr;
    if (const auto* t = std::get_if<std::shared_ptr<const Texture>>(&p->value)) return *t;
    return nullptr;
}

bool Material::HasProperty(int id) const {
    return Find(id) != nullptr;
}

glm::vec4 Material::color() const {
    return GetColor(kColor());
}
void Material::SetColor(const glm::vec4& c) {
    SetColor(kColor(), c);
}

void Material::EnableKeyword(std::string_view k) {
    // Enabling twice neither adds a second entry nor raises the version.
    if (IsKeywordEnabled(k)) return;
    keywords_.emplace_back(k);
    ++version_;
}

void Material::DisableKeyword(std::string_view k) {
    auto it = std::find(keywords_.begin(), keywords_.end(), k);
    if (it == keywords_.end()) return;
    keywords_.erase(it);
    ++version_;
}

bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

// The name and shader stay as they were. The version moves on from this material's own count
// instead of taking the other's, so the copy registers as a change.
void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    props_ = other.props_;
    keywords_ = other.keywords_;
    renderQueue = other.renderQueue;
    ++version_;
}

// Accepts a bare colour string, which also becomes the name, or an object whose fields are all
// optional. A malformed colour or vector gives null with the error set.
std::shared_ptr<Material> Material::FromJson(const JsonRef& v, std::string& error) {
    PrefabContext ctx("material");
    auto m = std::make_shared<Material>();
    if (v.IsString()) {
        glm::vec4 c(1.f);
        if (!ReadField(v, c, ctx)) {
            error = "not a colour: " + v.String();
            return nullptr;
        }
        m->name = v.String();
        m->SetColor(c);
        return m;
    }
    if (!v.IsObject()) {
        error = "a material is a colour or an object";
        return nullptr;
    }
    m->name = v.Get("name").String("Material");
    m->shader = v.Get("shader").String("Standard");
    // The current value serves as the default, so a missing entry changes nothing.
    m->renderQueue = v.Get("renderQueue").Int(m->renderQueue);
    if (v.Has("color")) {
        glm::vec4 c(1.f);
        if (!ReadField(v.Get("color"), c, ctx)) {
            error = "bad colour in material " + m->name;
            return nullptr;
        }
        m->SetColor(c);
    }
    const JsonRef floats = v.Get("floats");
    for (const auto& key : floats.Keys()) m->SetFloat(key, floats.Get(key).Float());
    // Both groups end up in the same storage, and a name listed in both keeps its vector, which is
    // read last.
    for (const char* group : {"colors", "vectors"}) {
        const JsonRef g = v.Get(group);
        for (const auto& key : g.Keys()) {
            glm::vec4 c(0.f);
            if (!ReadField(g.Get(key), c, ctx)) {
                error = "bad value for " + key + " in material " + m->name;
                return nullptr;
            }
            m->SetColor(key, c);
        }
    }
    const JsonRef kw = v.Get("keywords");
    for (std::size_t i = 0; i < kw.Size(); ++i) m->EnableKeyword(kw.At(i).String());
    return m;
}

// Needs a live engine for anything but null, which clears the result and succeeds. On failure the
// result is left untouched and nothing is cached, so the same text is parsed again next time.
bool ReadField(const JsonRef& v, std::shared_ptr<Material>& out, PrefabContext&) {
    if (v.IsNull()) {
        out.reset();
        return true;
    }
    auto& cache = Engine::Get().System<MaterialCache>().byText;
    const std::string key = v.Dump();
    if (auto it = cache.find(key); it != cache.end()) {
        out = it->second;
        return true;
    }
    std::string error;
    auto m = Material::FromJson(v, error);
    if (!m) return false;  // the loader logs the field as malformed
    // The cache takes its own reference before the local one is moved out.
    cache.emplace(key, m);
    out = std::move(m);
    return true;
}

}  // namespace eng
