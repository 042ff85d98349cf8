#pragma once
// The page controller base: a scene component attached to the UI manager's object for each open
// page. The manager drives the hooks; a page fills them.
#include <any>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/framework/MonoBase.h"
#include "game/ui/UIData.h"

namespace game {

class UIBase : public MonoBase {
public:
    std::string_view TypeName() const override { return "UIBase"; }

    int PageId() const { return m_iPageId; }
    eng::Transform* PageUI() const { return m_PageRoot.Get(); }
    bool IsActive() const {
        eng::Transform* root = m_PageRoot.Get();
        return root && root->gameObject()->activeSelf();
    }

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

    // A parameter given replaces the stored one; then the show hook.
    void Show(std::any data) {
        if (data.has_value()) m_Data = std::move(data);
        OnShow();
    }
    void Hide() { OnHide(); }

protected:
    int m_iPageId = 0;
    eng::Handle<eng::Transform> m_PageRoot;
    UIData m_uiData;
    std::any m_Data;
    std::vector<eng::Handle<eng::GameObject>> m_gAssets;
};

}  // namespace game
