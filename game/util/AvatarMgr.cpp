/*
 * Builds one skinned renderer on a skeleton object out of several skinned parts. ChangeSkin
 * instantiates the named models, hands their renderers to CombineObject and destroys the instances
 * afterwards. CombineObject collects materials, sub-meshes and bones part by part, packs the
 * textures into an atlas if asked to, and only then replaces the old renderer. Sub-meshes refer to
 * materials by index, so the order of the material list must not change between collecting and
 * packing.
 */
#include "game/util/AvatarMgr.h"

#include <algorithm>
#include <memory>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

namespace game {

namespace {

// Side of the block a material without a texture gets in the atlas.
constexpr int kPlainBlock = 8;

// Parents come before their children, so when two transforms share a name, the search in
// CombineObject settles on the first one in this order.
void CollectTransforms(eng::Transform* t, std::vector<eng::Transform*>& out) {
    out.push_back(t);
    for (int i = 0; i < t->childCount(); ++i) CollectTransforms(t->GetChild(i), out);
}

// One sub-mesh of a part, with the index of the material that draws it (-1: none).
struct Entry {
    std::shared_ptr<const eng::Mesh> mesh;
    int subMesh = 0;
    int material = -1;
};

// What a material looks like as atlas pixels: its main texture (white when it has none) times
// its colour, since the merged material draws everything in plain white.
class AtlasSources {
public:
    // Looks are compared by texture pointer and tint, so materials with the same pair share one
    // result and a tinted copy is made only once. Two untextured materials of the same colour also
    // share their block.
    std::shared_ptr<const eng::Texture> For(const eng::Material* m) {
        const std::shared_ptr<const eng::Texture> tex =
            m ? m->GetTexture(AvatarMgr::COMBINE_DIFFUSE_TEXTURE) : nullptr;
        const glm::vec4 tint = m ? m->color() : glm::vec4(1.f);
        for (const auto& k : known_)
            if (k.texture == tex && k.tint == tint) return k.result;
        std::shared_ptr<const eng::Texture> result;
        if (tint == glm::vec4(1.f)) {
            result = tex;  // null packs as white
        } else if (!tex) {
            result = std::make_shared<eng::Texture>(kPlainBlock, kPlainBlock, tint);
        } else {
            // The tint goes into a copy because the source texture belongs to the material and may
            // be used elsewhere. A channel of 0.5 under a tint of 0.5 is stored as 0.25.
            auto t = std::make_shared<eng::Texture>(*tex);
            for (int y = 0; y < t->height(); ++y)
                for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, t->GetPixel(x, y) * tint);
            result = std::move(t);
        }
        known_.push_back({tex, tint, result});
        return result;
    }

private:
    struct Known {
        // Holding the texture keeps its address from being reused while the cache compares
        // pointers.
        std::shared_ptr<const eng::Texture> texture;
        glm::vec4 tint;
        std::shared_ptr<const eng::Texture> result;
    };
    std::vector<Known> known_;
};

// A copy of the mesh whose UVs address the rectangle instead of the whole texture.
std::shared_ptr<const eng::Mesh> MappedInto(const eng::Mesh& src, const eng::AtlasRect& r) {
    // A u of 0.5 in a rectangle with x 0.25 and width 0.25 becomes 0.5 * 0.25 + 0.25 = 0.375; u
    // from 0 to 1 covers exactly the rectangle's width, and v its height likewise.
    auto m = std::make_shared<eng::Mesh>(src);
    for (glm::vec2& uv : m->uv) uv = glm::vec2(uv.x * r.width + r.x, uv.y * r.height + r.y);
    m->MarkChanged();
    return m;
}

}  // namespace

void AvatarMgr::ChangeSkin(eng::GameObject* go, const std::vector<std::string>& equipments, bool combine) {
    if (!go) {
        eng::Log::Warning("[AvatarMgr] ChangeSkin: no skeleton given");
        return;
    }
    eng::AssetLoader& assets = eng::Engine::Get().assets();
    std::vector<eng::Handle<eng::GameObject>> models;
    std::vector<eng::SkinnedMeshRenderer*> parts;
    for (const std::string& name : equipments) {
        std::string error;
        auto prefab = std::dynamic_pointer_cast<eng::PrefabAsset>(assets.LoadNow(name, error));
        if (!prefab) {
            eng::Log::Warning("[AvatarMgr] equipment " + name + " is not a model" +
                              (error.empty() ? "" : ": " + error));
            continue;
        }
        eng::GameObject* model = assets.InstantiateNow(*prefab, nullptr, nullptr);
        if (!model) continue;
        // Remembered before the check for a skinned part, so a model without one is destroyed at
        // the end as well.
        models.emplace_back(model);
        auto* part = model->GetComponentInChildren<eng::SkinnedMeshRenderer>(true);
        if (!part) {
            eng::Log::Warning("[AvatarMgr] equipment " + name + " has no skinned mesh");
            continue;
        }
        parts.push_back(part);
    }
    CombineObject(go, parts, combine);
    // The instances have to live until CombineObject has read their renderers. What it keeps
    // afterwards are shared materials and the skeleton's own transforms, so nothing on the new
    // renderer points into the destroyed models.
    for (const auto& m : models)
        if (eng::GameObject* g = m.Get()) eng::Engine::Get().DestroyImmediate(g);
}

void AvatarMgr::CombineObject(eng::GameObject* skeleton, const std::vector<eng::SkinnedMeshRenderer*>& meshes,
                              bool combine) {
    if (!skeleton) {
        eng::Log::Warning("[AvatarMgr] CombineObject: no skeleton given");
        return;
    }
    std::vector<eng::Transform*> candidates;
    CollectTransforms(skeleton->transform(), candidates);

    std::vector<std::shared_ptr<eng::Material>> materials;
    std::vector<Entry> entries;
    std::vector<eng::Handle<eng::Transform>> bones;
    for (eng::SkinnedMeshRenderer* part : meshes) {
        if (!part) continue;
        // Start of this part's materials in the joint list. If earlier parts brought 3 and this
        // one has 2, its sub-meshes 0, 1 and 2 get the indices 3, 4 and 4.
        const int first = static_cast<int>(materials.size());
        const int count = static_cast<int>(part->sharedMaterials().size());
        materials.insert(materials.end(), part->sharedMaterials().begin(), part->sharedMaterials().end());
        if (part->sharedMesh)
            for (int s = 0; s < part->sharedMesh->subMeshCount(); ++s)
                // A sub-mesh past the part's last material is drawn with that last one.
                entries.push_back({part->sharedMesh, s, count > 0 ? first + std::min(s, count - 1) : -1});
        for (const auto& bone : part->bones) {
            eng::Transform* b = bone.Get();
            if (!b) continue;
            // The part's bones may belong to its own instance, so each is exchanged for the
            // skeleton's transform of the same name; otherwise the mesh would not follow the
            // skeleton. A bone used by two parts is listed once for each.
            auto it = std::find_if(candidates.begin(), candidates.end(), [b](eng::Transform* c) {
                return c->gameObject()->name() == b->gameObject()->name();
            });
            if (it != candidates.end()) bones.emplace_back(*it);
        }
    }

    std::vector<eng::CombineInstance> pieces;
    pieces.reserve(entries.size());
    std::shared_ptr<eng::Material> merged;
    if (combine) {
        // One atlas block per material, plus a white one for sub-meshes drawn by none.
        AtlasSources sources;
        std::vector<std::shared_ptr<const eng::Texture>> textures;
        for (const auto& m : materials) textures.push_back(sources.For(m.get()));
        // Index of the extra null texture behind those of the materials: with 5 materials it is 5,
        // and entries whose material is -1 use that rectangle.
        const int plain = static_cast<int>(textures.size());
        textures.push_back(nullptr);
        auto atlas = std::make_shared<eng::Texture>();
        atlas->name = skeleton->name() + " atlas";
        atlas->mipmaps = true;
        // The rectangles are looked up by texture index below, so textures must hold one element
        // per material even where two look the same.
        const auto rects = eng::PackTextures(*atlas, textures, 0, COMBINE_TEXTURE_MAX);
        if (rects.empty()) {
            eng::Log::Warning("[AvatarMgr] " + skeleton->name() +
                              ": textures not merged; the parts keep their materials");
            combine = false;
        } else {
            merged = std::make_shared<eng::Material>(std::string(COMBINE_SHADER));
            merged->name = skeleton->name() + " combined";
            merged->SetTexture(COMBINE_DIFFUSE_TEXTURE, atlas);
            // The parts' meshes are shared (with other characters, with the cached primitives):
            // the remapped UVs go into copies, never into them.
            for (const Entry& e : entries)
                pieces.push_back(
                    {MappedInto(*e.mesh,
                                rects[static_cast<std::size_t>(e.material >= 0 ? e.material : plain)]),
                     e.subMesh, glm::mat4(1.f)});
        }
    }
    // A test of its own and not an else, because a failed packing clears combine above and has to
    // end up here with the original meshes.
    if (!combine)
        for (const Entry& e : entries) pieces.push_back({e.mesh, e.subMesh, glm::mat4(1.f)});

    // The object may carry more than one renderer. Each must be gone at once, or GetComponent
    // would find the same one again and the loop would not end.
    while (auto* old = skeleton->GetComponent<eng::SkinnedMeshRenderer>())
        eng::Engine::Get().DestroyImmediate(old);
    auto* renderer = skeleton->AddComponent<eng::SkinnedMeshRenderer>();
    auto mesh = eng::Mesh::Combine(pieces, combine);
    mesh->name = skeleton->name() + " (Combined)";
    renderer->sharedMesh = std::move(mesh);
    renderer->bones = std::move(bones);
    if (combine)
        renderer->SetSharedMaterials({merged});
    else
        renderer->SetSharedMaterials(std::move(materials));
}

}  // namespace game
