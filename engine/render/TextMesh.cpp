/*
 * Registers world text labels as a component, names their prefab fields and lists each label with
 * the render system while it is enabled. An anchor may be given by name or by number, and both
 * forms end up as the same TextAnchor value.
 */
#include "engine/render/TextMesh.h"

#include <array>
#include <string_view>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(TextMesh);

namespace {
// The order must match TextAnchor, because a name's index is cast to the enum: MiddleCenter is at
// index 4 in both.
constexpr std::array<std::string_view, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                          "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                          "LowerLeft",  "LowerCenter",  "LowerRight"};
}

bool ReadField(const JsonRef& v, TextAnchor& out, PrefabContext& ctx) {
    if (v.IsString()) {
        for (std::size_t i = 0; i < kAnchorNames.size(); ++i)
            if (v.String() == kAnchorNames[i]) {
                out = static_cast<TextAnchor>(i);
                return true;
            }
        Log::Warning("[Prefab] " + ctx.source() + ": unknown text anchor \"" + v.String() + "\"");
        return false;
    }
    int i = 0;
    // The range check comes before the cast, so 7 gives LowerCenter while 9 or -1 fails and leaves
    // out unchanged.
    if (!ReadField(v, i, ctx) || i < 0 || i >= static_cast<int>(kAnchorNames.size())) return false;
    out = static_cast<TextAnchor>(i);
    return true;
}

void TextMesh::Reflect(Fields<TextMesh>& f) {
    f.Add("text", &TextMesh::text)
        .Add("color", &TextMesh::color)
        .Add("fontSize", &TextMesh::fontSize)
        .Add("characterSize", &TextMesh::characterSize)
        .Add("anchor", &TextMesh::anchor)
        .Add("faceCamera", &TextMesh::faceCamera)
        .Add("depthTest", &TextMesh::depthTest)
        .Add("outlineColor", &TextMesh::outlineColor)
        .Add("outlineWidth", &TextMesh::outlineWidth);
}

void TextMesh::OnEnable() {
    RenderSystem::Get().Add(this);
}
void TextMesh::OnDisable() {
    RenderSystem::Get().Remove(this);
}

}  // namespace eng
