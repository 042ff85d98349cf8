// Hooks the UI module into every engine: prefab nodes with a "rect" block get a RectTransform.
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Fills a RectTransform from a prefab's "rect" block. A bad key or value is logged and skipped
// while the remaining keys still apply; a block that is not an object changes nothing.
void ReadRect(GameObject& go, const JsonRef& node, PrefabContext& ctx) {
    if (!node.IsObject()) {
        Log::Warning("[Prefab] " + ctx.source() + ": \"rect\" of " + go.name() + " is not an object");
        return;
    }
    // Done before any field is read, so even an empty block calls Ensure.
    RectTransform* rt = RectTransform::Ensure(go);
    struct Field {
        const char* name;
        void (RectTransform::*set)(glm::vec2);
    };
    static const Field kFields[] = {
        {"anchorMin", &RectTransform::SetAnchorMin},
        {"anchorMax", &RectTransform::SetAnchorMax},
        {"pivot", &RectTransform::SetPivot},
        {"anchoredPosition", &RectTransform::SetAnchoredPosition},
        {"sizeDelta", &RectTransform::SetSizeDelta},
    };
    // Walks the keys of the data rather than kFields: a misspelt key gets reported, and no setter
    // is called for a field left out.
    for (const std::string& key : node.Keys()) {
        const Field* f = nullptr;
        for (const Field& k : kFields)
            if (key == k.name) f = &k;
        if (!f) {
            Log::Warning("[Prefab] " + ctx.source() + ": rect of " + go.name() + " has no field \"" + key +
                         "\"");
            continue;
        }
        const JsonRef v = node.Get(key);
        glm::vec2 value(0.f);
        // The shape is tested before ReadField runs, so [0.5] or ["a", 1] is skipped instead of
        // setting half a vector.
        if (!v.IsArray() || v.Size() != 2 || !v.At(0).IsNumber() || !v.At(1).IsNumber() ||
            !ReadField(v, value, ctx)) {
            Log::Warning("[Prefab] " + ctx.source() + ": rect." + key + " of " + go.name() +
                         " has the wrong shape");
            continue;
        }
        (rt->*(f->set))(value);
    }
}

void InstallUi(Engine& engine) {
    engine.assets().SetTransformReader(ReadRect);
}

// Initialising this constant adds the hook at program start; the value itself is not read.
[[maybe_unused]] const bool g_installed = Engine::AddStartHook(InstallUi);

}  // namespace
}  // namespace eng
