/*
 * Loads a catalogue entry's image as a texture and wraps it in a Sprite with the default pivot and
 * scale.
 */
#include "engine/render/Sprite.h"

#include "engine/assets/AssetLoader.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

std::shared_ptr<Asset> LoadSprite(const CatalogueEntry& e, std::string& error) {
    auto texture = Texture::LoadFromFile(e.path, error);
    if (!texture) return nullptr;
    // Replaces the file stem that LoadFromFile set.
    texture->name = e.address;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    return sprite;
}

// Static initialisation registers the loader, so no explicit call is needed.
[[maybe_unused]] const bool g_kindRegistered =
    AssetLoader::AddModuleKind("sprite", LoadSprite, ENG_REGISTRATION_ORIGIN);

}  // namespace
}  // namespace eng
