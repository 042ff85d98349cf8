#pragma once
// The render module of an engine: it steps particle systems (after the frame's updates and
// routines, on game time) and, in the render phase, hands the main camera's view to the backend.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace eng {

class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
class TextMesh;
class UiDrawList;
class UiSource;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;
    void Tick(FramePhase phase) override;

    static RenderSystem& Get() { return Engine::Get().System<RenderSystem>(); }

    Renderer& backend() { return *backend_; }
    // Replaces the backend (the window layer installs its GL one; tests install recorders).
    void SetBackend(std::unique_ptr<Renderer> backend);

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(SkinnedMeshRenderer* r);
    void Remove(SkinnedMeshRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(TextMesh* t);
    void Remove(TextMesh* t);
    // UI layers painted over the scene, lowest sorting order first (ties: the order added).
    void AddUiSource(UiSource* s);
    void RemoveUiSource(UiSource* s);
    std::size_t meshRendererCount() const { return meshes_.size(); }
    std::size_t particleSystemCount() const { return systems_.size(); }

    // Debug lines drawn through the main camera for a while (see DebugLines).
    DebugLines& debugLines() { return debugLines_; }

    // The last frame handed to the backend.
    const RenderFrame& lastFrame() const { return frame_; }

private:
    void SimulateParticles();
    void RenderFrameNow();

    std::unique_ptr<Renderer> backend_;
    template <class T>
    static void AddTo(std::vector<T*>& list, T* item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item);
    // Components take themselves out when disabled or destroyed, so these stay valid. Each knows
    // its slot, so a scene full of renderers unloads in linear time.
    std::vector<MeshRenderer*> meshes_;
    std::vector<SkinnedMeshRenderer*> skinned_;
    std::vector<ParticleSystem*> systems_;
    std::vector<ParticleSystem*> stepping_;
    std::vector<TextMesh*> texts_;
    struct UiEntry {
        UiSource* source;
        std::uint64_t added;  // breaks ties between equal sorting orders
    };
    std::vector<UiEntry> uiSources_;
    std::uint64_t uiAdded_ = 0;
    std::unique_ptr<UiDrawList> ui_;
    RenderFrame frame_;
    DebugLines debugLines_;
};

}  // namespace eng
