#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/NameRegistry.h"

namespace game {

class UIBase;

// Page controller classes by class name, so that a page's settings row can name its controller.
// A controller's .cpp registers it with UI_REGISTER_PAGE(Class).
class UIPageRegistry {
public:
    // Adds the controller to the object and returns it.
    using Factory = UIBase* (*)(eng::GameObject& host);

    // False, and the first registration kept, when the name is taken (start-up then fails).
    static bool Register(std::string_view name, Factory make, std::string_view origin = "?");
    // The new controller on `host`, or nullptr when no controller class has that name.
    static UIBase* Create(std::string_view name, eng::GameObject& host);
    static bool Contains(std::string_view name);
    static std::vector<std::string> Names();
};

template <class T>
bool RegisterPage(std::string_view origin = "?") {
    static_assert(std::is_base_of_v<UIBase, T>, "page controllers derive from UIBase");
    return UIPageRegistry::Register(
        T::StaticTypeName(), [](eng::GameObject& host) -> UIBase* { return host.AddComponent<T>(); }, origin);
}

#define UI_PAGE_CONCAT_INNER(a, b) a##b
#define UI_PAGE_CONCAT(a, b) UI_PAGE_CONCAT_INNER(a, b)
// Put in the controller's .cpp.
#define UI_REGISTER_PAGE(T)                                                            \
    [[maybe_unused]] static const bool UI_PAGE_CONCAT(ui_page_registered_, __LINE__) = \
        ::game::RegisterPage<T>(ENG_REGISTRATION_ORIGIN)

}  // namespace game
