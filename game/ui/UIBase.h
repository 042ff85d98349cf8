#pragma once
// The page controller base: a scene component attached to the UI manager's object for each open
// page. The manager drives the hooks; a page fills them.
#include <any>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace game {

class UIBase : public eng::Component {
public:
    std::string_view TypeName() const override { return "UIBase"; }

    int PageId() const { return m_iPageId; }
    // Root of the page's UI; empty until it has loaded.
    eng::RectTransform* PageUI() const { return m_PageRoot.Get(); }
    const std::any& data() const { return m_Data; }
    bool IsActive() const {
        eng::RectTransform* root = m_PageRoot.Get();
        return root && root->gameObject()->activeSelf();
    }

    // An empty `data` keeps the stored one; then the show hook.
    void Show(std::any data) {
        if (data.has_value()) m_Data = std::move(data);
        OnShow();
    }
    void Hide() { OnHide(); }

protected:
    // The page's hooks, in the order the manager calls them over a page's life.
    virtual void OnAwake() = 0;
    virtual void OnStart() = 0;
    virtual void AddEventListener() = 0;
    virtual void FillStaticContent() = 0;
    virtual void FillDynamicContent() = 0;
    virtual void RemoveEventListener() = 0;
    virtual void OnHide() = 0;
    virtual void OnShow() = 0;
    virtual void OnDispose() = 0;

    int m_iPageId = 0;
    eng::Handle<eng::RectTransform> m_PageRoot;
    std::any m_Data;
};

}  // namespace game
