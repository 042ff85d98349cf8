#include "game/ui/UIBase.h"

#include <utility>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/resources/ResMgr.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMgr.h"

namespace game {

namespace {

// Not tied to the controller: if the page is closed (and its controller destroyed) before the UI
// arrives, the instance still reaches us here and is handed back to the loader.
eng::Task<void> LoadPageUI(eng::Handle<UIBase> page, std::string address) {
    bool delivered = false;
    auto deliver = [page](eng::Handle<eng::GameObject> ui) {
        if (UIBase* p = page.Get())
            p->OnLoadRes(ui);
        else if (ui)
            ResMgr::Instance().ReleaseInstance(ui);
    };
    co_await ResMgr::Instance().LoadAndInstantiateAsset(
        address, [&delivered, &deliver](eng::Handle<eng::GameObject> ui) {
            delivered = true;
            deliver(ui);
        });
    // A failed load hands nothing over; the page still has to hear of it.
    if (!delivered) deliver({});
}

void ResetLocal(eng::Transform& t) {
    t.localScale = glm::vec3(1.f);
    t.localPosition = glm::vec3(0.f);
}

// Pages draw as screen overlays, each above the pages opened before it.
void SetUpPageCanvas(eng::GameObject& root, int depth) {
    auto* canvas = root.GetComponent<eng::Canvas>();
    if (!canvas) canvas = root.AddComponent<eng::Canvas>();
    canvas->renderMode = eng::Canvas::RenderMode::ScreenSpaceOverlay;
    canvas->overrideSorting = true;
    canvas->sortingOrder = depth;
    if (!root.GetComponent<eng::CanvasScaler>()) root.AddComponent<eng::CanvasScaler>();
}

}  // namespace

eng::RectTransform* UIBase::PageUI() const {
    return m_PageRoot.Get();
}

bool UIBase::IsActive() const {
    const eng::RectTransform* root = m_PageRoot.Get();
    return root && root->gameObject()->activeSelf();
}

void UIBase::Open(std::shared_ptr<UIData> uidata, std::any data) {
    if (!uidata) return;
    m_uiData = std::move(uidata);
    m_iPageId = m_uiData->PageID();
    m_Data = std::move(data);
    OnAwake();
    // The hook may have closed the page already.
    if (!m_uiData) return;
    eng::StartDetached(LoadPageUI(eng::Handle<UIBase>(this), m_uiData->UIName()));
}

void UIBase::Show(std::any data) {
    if (data.has_value()) m_Data = std::move(data);
    OnShow();
}

void UIBase::Hide() {
    OnHide();
}

void UIBase::Close() {
    eng::Log::Info((m_uiData ? m_uiData->UIName() : std::string()) + ".Close");
    OnHide();
    Dispose();
}

void UIBase::Dispose() {
    RemoveEventListener();
    OnDispose();
    if (eng::RectTransform* root = m_PageRoot.Get()) {
        eng::GameObject* go = root->gameObject();
        // The root came from the loader; handing it back also drops the loader's record of it.
        if (!eng::Engine::Get().assets().ReleaseInstance(go)) eng::Destroy(go);
    }
    m_uiData.reset();
    m_PageRoot.Reset();
    m_gAssets.clear();
    eng::Destroy(this);
}

void UIBase::OnLoadRes(eng::Handle<eng::GameObject> uiAsset) {
    eng::GameObject* go = uiAsset.Get();
    if (!m_uiData) {
        // Closed while loading: the UI is not wanted any more.
        if (go) ResMgr::Instance().ReleaseInstance(uiAsset);
        return;
    }
    auto* rect = go ? dynamic_cast<eng::RectTransform*>(go->transform()) : nullptr;
    if (!rect) {
        // Not a page: it is not left lying in the scene.
        if (go) ResMgr::Instance().ReleaseInstance(uiAsset);
        EventMgr::DispatchEvent(
            CoreEvent<std::shared_ptr<UIData>>(ECoreEventType::EID_UI_LoadFail, m_uiData));
        return;
    }
    m_PageRoot = rect;
    rect->SetParent(UIMgr::Instance().UIRoot(), true);
    go->SetName(m_uiData->UIName());
    ResetLocal(*rect);
    SetUpPageCanvas(*go, m_uiData->UIDepth());

    const std::shared_ptr<UIData> record = m_uiData;
    EventMgr::DispatchEvent(CoreEvent<std::shared_ptr<UIData>>(ECoreEventType::EID_UI_LoadSuccess, record));
    // A success handler may have closed the page.
    if (m_uiData != record) return;
    InitUI();
}

void UIBase::InitUI() {
    if (!m_uiData) return;
    if (eng::RectTransform* root = m_PageRoot.Get()) m_uiData->SetUIObject(root->gameObject());
    OnStart();
    AddEventListener();
    FillStaticContent();
    FillDynamicContent();
}

void UIBase::OnReturn() {
    UIMgr::Instance().Return(m_iPageId);
}

void UIBase::OnClose() {
    UIMgr::Instance().Close(m_iPageId);
}

std::shared_ptr<eng::PrefabAsset> UIBase::GetUISubPageAsset(const std::string& name) const {
    for (const auto& asset : m_gAssets)
        if (asset && asset->root().Get("name").String() == name) return asset;
    return nullptr;
}

eng::Transform* UIBase::AddUIPage(const std::string& name, eng::Transform* parent) {
    const std::shared_ptr<eng::PrefabAsset> asset = GetUISubPageAsset(name);
    if (!asset) return nullptr;
    const bool atRoot = !parent || (m_uiData && name == m_uiData->UIName());
    eng::Transform* under = atRoot ? UIMgr::Instance().UIRoot() : parent;
    eng::GameObject* go = eng::Engine::Get().assets().InstantiateNow(*asset, under, nullptr);
    if (!go) return nullptr;
    go->SetName(name);
    ResetLocal(*go->transform());
    return go->transform();
}

eng::Transform* UIBase::AddUISubPage(const std::string& name) {
    return AddUIPage(name, m_PageRoot.Get());
}

eng::Transform* UIBase::AddUISubPageToTransform(const std::string& name, eng::Transform* parent) {
    return AddUIPage(name, parent);
}

void UIBase::AddPanelDepths(const std::any&, int, bool) {}

}  // namespace game
