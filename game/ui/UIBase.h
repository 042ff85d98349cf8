#pragma once
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class PrefabAsset;
class RectTransform;
class Transform;
}  // namespace eng

namespace game {

class UIData;

// The controller of one page, attached to the UI manager's object. It loads the page's UI by its
// uiName, hangs it under the manager's UIRoot and runs the page's hooks; the manager decides
// when pages are shown, hidden and closed.
class UIBase : public eng::Component {
public:
    std::string_view TypeName() const override { return "UIBase"; }

    int PageId() const { return m_iPageId; }
    // Root of the page's UI; empty until it has loaded.
    eng::RectTransform* PageUI() const;
    const std::shared_ptr<UIData>& uiData() const { return m_uiData; }
    // What the page was opened or last shown with.
    const std::any& data() const { return m_Data; }
    // The UI has loaded and its object is active.
    bool IsActive() const;

    // Starts loading the page's UI; returns before the load completes.
    void Open(std::shared_ptr<UIData> uidata, std::any data);
    // An empty `data` keeps the stored one.
    void Show(std::any data);
    void Hide();
    void Close();
    void Dispose();

    // The loaded UI instance (empty when the load failed).
    void OnLoadRes(eng::Handle<eng::GameObject> uiAsset);
    void InitUI();

    virtual void OnReturn();
    virtual void OnClose();

    // Sub-pages made from m_gAssets (no page of the game has any).
    eng::Transform* AddUIPage(const std::string& name, eng::Transform* parent);
    eng::Transform* AddUISubPage(const std::string& name);
    eng::Transform* AddUISubPageToTransform(const std::string& name, eng::Transform* parent);
    std::shared_ptr<eng::PrefabAsset> GetUISubPageAsset(const std::string& name) const;
    void AddPanelDepths(const std::any& target, int depth, bool recursive);

protected:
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
    std::shared_ptr<UIData> m_uiData;
    std::any m_Data;
    std::vector<std::shared_ptr<eng::PrefabAsset>> m_gAssets;
};

}  // namespace game
