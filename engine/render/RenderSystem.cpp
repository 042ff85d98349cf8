#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiDrawList.h"

namespace eng {

namespace {

// The camera's view as six planes (normals inward) for sphere tests, and its vertical scale for
// sizes on screen.
struct ViewVolume {
    bool active = false;
    glm::vec4 planes[6]{};
    glm::mat4 viewProj{1.f};
    float yScale = 1.f;

    ViewVolume() = default;
    ViewVolume(const glm::mat4& vp, float projectionYScale)
        : active(true), viewProj(vp), yScale(projectionYScale) {
        const glm::vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
        const glm::vec4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
        const glm::vec4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
        const glm::vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        const glm::vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1,
                                  row3 - row1, row3 + row2, row3 - row2};
        for (int i = 0; i < 6; ++i) {
            const float len = glm::length(glm::vec3(raw[i]));
            // A degenerate projection culls nothing rather than everything.
            planes[i] = len > 0.f ? raw[i] / len : glm::vec4(0.f, 0.f, 0.f, 1.f);
        }
    }
    bool Overlaps(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
    // The sphere's diameter as a fraction of the screen height.
    float ScreenHeight(const glm::vec3& c, float r) const {
        const float w = viewProj[0][3] * c.x + viewProj[1][3] * c.y + viewProj[2][3] * c.z + viewProj[3][3];
        if (!(w > 1e-4f)) return 1.f;  // at or behind the eye: as large as it gets
        return std::abs(r * yScale / w);
    }
};

}  // namespace

RenderSystem::RenderSystem(Engine& engine) {
    // Particles move after the frame's updates and routines, so what game code set this frame
    // (play, stop, new positions) shows in the same frame.
    engine.AddToPhase(FramePhase::Animation, this);
    engine.AddToPhase(FramePhase::Render, this);
    // Every run draws through the null backend until a window installs its GL one.
    backend_ = std::make_unique<NullRenderer>();
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<Renderer> backend) {
    if (!backend) {
        Log::Warning("RenderSystem: no backend given; keeping " + std::string(backend_->name()));
        return;
    }
    backend_ = std::move(backend);
}

template <class T>
void RenderSystem::AddTo(std::vector<T*>& list, T* item) {
    if (item->renderSlot_ >= 0) return;
    item->renderSlot_ = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
void RenderSystem::RemoveFrom(std::vector<T*>& list, T* item) {
    const int slot = item->renderSlot_;
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(slot)] != item)
        return;
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    last->renderSlot_ = slot;
    list.pop_back();
    item->renderSlot_ = -1;
}

void RenderSystem::Add(MeshRenderer* r) {
    AddTo(meshes_, r);
}
void RenderSystem::Remove(MeshRenderer* r) {
    RemoveFrom(meshes_, r);
}
void RenderSystem::Add(SkinnedMeshRenderer* r) {
    AddTo(skinned_, r);
}
void RenderSystem::Remove(SkinnedMeshRenderer* r) {
    RemoveFrom(skinned_, r);
}
void RenderSystem::Add(ParticleSystem* p) {
    AddTo(systems_, p);
}
void RenderSystem::Remove(ParticleSystem* p) {
    RemoveFrom(systems_, p);
    // A system taken out mid-step (a hook deactivated it) must not be stepped afterwards.
    if (!stepping_.empty())
        std::replace(stepping_.begin(), stepping_.end(), p, static_cast<ParticleSystem*>(nullptr));
}

void RenderSystem::Add(TextMesh* t) {
    if (std::find(texts_.begin(), texts_.end(), t) == texts_.end()) texts_.push_back(t);
}
void RenderSystem::Remove(TextMesh* t) {
    texts_.erase(std::remove(texts_.begin(), texts_.end(), t), texts_.end());
}
void RenderSystem::AddUiSource(UiSource* s) {
    if (!s) return;
    for (const UiEntry& e : uiSources_)
        if (e.source == s) return;
    uiSources_.push_back({s, uiAdded_++});
}
void RenderSystem::RemoveUiSource(UiSource* s) {
    uiSources_.erase(
        std::remove_if(uiSources_.begin(), uiSources_.end(), [s](const UiEntry& e) { return e.source == s; }),
        uiSources_.end());
}

void RenderSystem::Tick(FramePhase phase) {
    if (phase == FramePhase::Animation)
        SimulateParticles();
    else if (phase == FramePhase::Render) {
        RenderFrameNow();
        // Also when nothing is drawn, so that a headless run does not pile lines up.
        debugLines_.EndFrame(Time::time());
    }
}

void RenderSystem::SimulateParticles() {
    const float dt = Time::deltaTime();
    stepping_.assign(systems_.begin(), systems_.end());
    for (ParticleSystem* p : stepping_)
        if (p) p->Simulate(dt);
    stepping_.clear();
}

void RenderSystem::RenderFrameNow() {
    if (!backend_->WantsFrames()) return;
    RenderFrame& f = frame_;
    f.items.clear();
    f.particles.clear();
    f.frame = Time::frameCount();
    f.width = Screen::width();
    f.height = Screen::height();
    Camera* cam = Camera::main();
    f.hasCamera = cam != nullptr;
    if (cam) {
        f.view = cam->worldToCameraMatrix();
        f.projection = cam->projectionMatrix();
        f.cameraPosition = cam->transform()->position();
        f.clearColor = cam->backgroundColor;
    }
    // With a camera, objects wholly outside its view are left out, and a mesh with lower-detail
    // versions is swapped for the one that fits its size on screen.
    const ViewVolume view =
        f.hasCamera ? ViewVolume(f.projection * f.view, f.projection[1][1]) : ViewVolume();
    auto gather = [&f, &view](const Mesh* mesh, const RendererComponent& r, const glm::mat4& m) {
        const Bounds& b = mesh->bounds();
        // A mesh built by hand may never have had its bounds worked out: draw it as it is.
        const bool knownBounds = b.extents != glm::vec3(0.f) || mesh->vertexCount() <= 1;
        if (view.active && knownBounds) {
            const glm::vec3 centre(m * glm::vec4(b.center, 1.f));
            const float scale = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                                                    glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                                    glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
            const float radius = glm::length(b.extents) * scale;
            if (!view.Overlaps(centre, radius)) return;
            if (!mesh->lods().empty()) mesh = &mesh->ForScreenHeight(view.ScreenHeight(centre, radius));
        }
        const auto& mats = r.sharedMaterials();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material* mat =
                static_cast<std::size_t>(s) < mats.size() ? mats[static_cast<std::size_t>(s)].get() : nullptr;
            f.items.push_back({mesh, s, mat, m, r.gameObject()});
        }
    };
    for (MeshRenderer* r : meshes_) {
        if (!r->isActiveAndEnabled()) continue;
        MeshFilter* mf = r->filter();
        if (!mf || !mf->sharedMesh) continue;
        gather(mf->sharedMesh.get(), *r, r->transform()->localToWorldMatrix());
    }
    for (SkinnedMeshRenderer* r : skinned_)
        if (r->isActiveAndEnabled() && r->sharedMesh) gather(r->sharedMesh.get(), *r, r->drawMatrix());
    for (ParticleSystem* p : systems_) {
        if (p->particles().empty()) continue;
        const auto* pr = p->GetComponent<ParticleSystemRenderer>();
        if (pr && !pr->isActiveAndEnabled()) continue;
        const Material* mat = pr && pr->sharedMaterial() ? pr->sharedMaterial().get() : nullptr;
        f.particles.push_back({p, mat, p->SimulationToWorld(), std::span<const Particle>(p->particles())});
    }
    f.texts.clear();
    for (TextMesh* t : texts_)
        if (t->isActiveAndEnabled() && !t->text.empty())
            f.texts.push_back({t, t->transform()->localToWorldMatrix()});

    f.light = LightInfo{};
    if (const Light* l = Light::main()) {
        f.light.fromScene = true;
        f.light.direction = l->direction();
        f.light.color = glm::vec3(l->color) * l->intensity;
    } else {
        // A late-morning sun from behind the viewer's left shoulder.
        f.light.direction = glm::normalize(glm::vec3(0.35f, -0.8f, 0.45f));
        f.light.color = glm::vec3(1.f, 0.96f, 0.88f);
    }
    f.light.ambientSky = glm::vec3(RenderSettings::ambientSkyColor());
    f.light.ambientGround = glm::vec3(RenderSettings::ambientGroundColor());

    f.lines = debugLines_.lines();

    f.ui = nullptr;
    if (!uiSources_.empty()) {
        if (!ui_) ui_ = std::make_unique<UiDrawList>();
        ui_->Clear();
        std::sort(uiSources_.begin(), uiSources_.end(), [](const UiEntry& a, const UiEntry& b) {
            const int oa = a.source->uiSortingOrder(), ob = b.source->uiSortingOrder();
            return oa != ob ? oa < ob : a.added < b.added;
        });
        // By index: a source may add or drop sources while it builds.
        for (std::size_t i = 0; i < uiSources_.size(); ++i)
            uiSources_[i].source->BuildUi(*ui_, f.width, f.height);
        f.ui = ui_.get();
    }
    backend_->Render(f);
}

}  // namespace eng
