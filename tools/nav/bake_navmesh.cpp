// Bakes the navigation mesh of each scene at content time, so that loading a scene does not run
// Recast: the mesh is built with the engine's own build code and settings from the scene as it
// loads, and written next to the scene as <scene>_NavMesh.navmesh with the hash of its sources.
//   bake_navmesh [--assets DIR] [--data-dir DIR] [SCENE...]   (default: every scene with a NavMeshSource)
// Run it again whenever a scene's walkable sources change (after tools/resort/make_resort.py);
// a test fails while the island's bake is stale.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavSystem.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bake_navmesh [--assets DIR] [--data-dir DIR] [SCENE...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assetsDir = IR_SOURCE_ASSETS;
    std::string dataDir = (fs::temp_directory_path() / "idle-resort-bake").string();
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--assets" || a == "--data-dir") && i + 1 < argc)
            (a == "--assets" ? assetsDir : dataDir) = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            scenes.push_back(a);
    }
    eng::EngineConfig cfg;
    cfg.assetsPath = assetsDir;
    cfg.dataPath = dataDir;
    eng::Engine engine(cfg);
    if (!engine.assets().InitializeNow()) return 1;
    const bool all = scenes.empty();
    if (all)
        for (const std::string& address : engine.assets().Locate("scenes"))
            if (const auto* e = engine.assets().Find(address); e && e->kind == "scene")
                scenes.push_back(address);

    int failures = 0;
    for (const std::string& name : scenes) {
        std::string error;
        // The load builds the mesh once more (the old bake may not match): that is not news here.
        eng::Log::SetMinimumLevel(eng::LogLevel::Error);
        eng::Scene* scene = engine.assets().LoadSceneNow(name, eng::LoadSceneMode::Single, error);
        eng::Log::SetMinimumLevel(eng::LogLevel::Info);
        if (!scene) {
            std::fprintf(stderr, "bake_navmesh: %s cannot be loaded: %s\n", name.c_str(), error.c_str());
            ++failures;
            continue;
        }
        const eng::NavMeshGeometry g = eng::NavMeshGeometry::FromScene(*scene);
        if (g.empty()) {
            if (!all) std::fprintf(stderr, "bake_navmesh: %s has nothing walkable\n", name.c_str());
            failures += all ? 0 : 1;
            continue;
        }
        const eng::NavMeshBuildSettings& settings = engine.System<eng::NavSystem>().buildSettings();
        eng::BakedNavMesh baked;
        baked.sourceHash = eng::NavMeshSourceHash(g, settings);
        baked.tile = eng::NavMesh::BuildTile(g, settings, &error);
        if (baked.tile.empty()) {
            std::fprintf(stderr, "bake_navmesh: %s: %s\n", name.c_str(), error.c_str());
            ++failures;
            continue;
        }
        const fs::path scenePath = engine.assets().Find(name)->path;
        const fs::path out = scenePath.parent_path() / (eng::BakedNavMeshAddress(name) + ".navmesh");
        const std::string bytes = eng::EncodeBakedNavMesh(baked);
        std::ofstream f(out, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            std::fprintf(stderr, "bake_navmesh: cannot write %s\n", out.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %zu bytes, hash %016llx\n", out.string().c_str(), bytes.size(),
                    static_cast<unsigned long long>(baked.sourceHash));
    }
    return failures == 0 ? 0 : 1;
}
