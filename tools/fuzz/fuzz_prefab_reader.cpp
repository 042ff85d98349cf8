// Fuzz target of the prefab and scene reader and the component field setters. The first byte
// picks the form: a prefab (the text is one node) or a scene (the text's "objects" are roots).
// The objects are built below an inactive holder, so every field setter runs on the text but
// no component starts; then everything is destroyed again. Nested prefab names reach the game's
// real prefabs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tools/fuzz/support/FuzzCheck.h"

namespace {

eng::Engine& TheEngine() {
    static std::unique_ptr<eng::Engine> engine = [] {
        eng::EngineConfig cfg;
        cfg.dataPath = (std::filesystem::temp_directory_path() / "idle-resort-fuzz-prefab").string();
        std::filesystem::create_directories(cfg.dataPath);
        cfg.assetsPath = IR_SOURCE_ASSETS;
        auto e = std::make_unique<eng::Engine>(cfg);
        // Small enough that a nesting bomb ends fast, large enough for every real prefab.
        e->assets().SetMaxPrefabObjects(20000);
        return e;
    }();
    return *engine;
}

std::size_t CountTree(const eng::GameObject& go) {
    std::size_t n = 1;
    for (int i = 0; i < go.transform()->childCount(); ++i)
        n += CountTree(*go.transform()->GetChild(i)->gameObject());
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    eng::Engine& engine = TheEngine();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    eng::GameObject* holder = eng::GameObject::Create("FuzzHolder");
    holder->SetActive(false);
    std::string error;
    if (data[0] & 1) {
        eng::SceneAsset scene;
        scene.address = "FuzzScene";
        if (scene.Parse(text, error)) {
            const eng::JsonRef objects = scene.root().Get("objects");
            for (std::size_t i = 0; i < objects.Size(); ++i) {
                eng::PrefabAsset one;
                one.address = "FuzzScene";
                if (one.Parse(objects.At(i).Dump(), error))
                    engine.assets().InstantiateNow(one, holder->transform(), nullptr);
            }
        }
    } else {
        eng::PrefabAsset prefab;
        prefab.address = "FuzzPrefab";
        if (prefab.Parse(text, error)) engine.assets().InstantiateNow(prefab, holder->transform(), nullptr);
        // The holder and at most the limit of objects below it.
        FUZZ_CHECK(CountTree(*holder) <= 1 + 20000);
    }
    engine.DestroyImmediate(holder);
    return 0;
}
