#pragma once
#include <string>

namespace eng {
class JsonRef;
class PrefabContext;
}  // namespace eng

namespace game {

// What the statistics list adds to the settings the engine's list already carries (viewport,
// spacing, padding, scrolling): the row template, read from the page asset as
// "Params": { "ItemTemplate": "<address>", ... }.
struct MyParams {
    std::string ItemTemplate;
    float expandableItemExpandFactor = 2.f;
    bool freezeItemEndEdgeWhenResizing = false;
};

// Prefab field reader: members that are missing keep their values.
bool ReadField(const eng::JsonRef& v, MyParams& out, eng::PrefabContext& ctx);

}  // namespace game
