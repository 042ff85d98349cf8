#pragma once
// Pages and row views find their widgets by fixed slash paths below their root; a path the
// asset lacks is logged once, naming who looked for it, and reads as empty.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

template <class T>
eng::Handle<T> FindWidget(const eng::Transform* root, std::string_view path, std::string_view who) {
    eng::Transform* t = root ? root->Find(path) : nullptr;
    T* found = nullptr;
    if (t) {
        if constexpr (std::is_base_of_v<eng::Transform, T>)
            found = dynamic_cast<T*>(t);
        else
            found = t->gameObject()->GetComponent<T>();
    }
    if (!found)
        eng::Log::Error(std::string("[") + std::string(who) + "] missing " +
                        std::string(T::StaticTypeName()) + " at \"" + std::string(path) + "\"");
    return eng::Handle<T>(found);
}

}  // namespace game
