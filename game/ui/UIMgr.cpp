/*
 * Carries a page from request to close. Open makes a record, has UIPageRegistry create the
 * controller on the manager's own object, lists the record and hands it to the controller. The
 * outcome comes back as a core event: OnLoadSuccess hides the splash and lets OpenSuccess
 * rearrange the pages beneath, while OnUILoadFail takes the record out again. Init has to run
 * before the first Open, or these events go unheard.
 */
#include "game/ui/UIMgr.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/framework/GameMgr.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIPageRegistry.h"

namespace game {

namespace {
void LogOpenFailed(const std::string& what) {
    eng::Log::Error("UI [ " + what + " ] Open Failed!");
}
}  // namespace

void UIMgr::Init() {
    iCurPanelDepth = 0;
    EventMgr::AddEventListener<UIDataPtr>(ECoreEventType::EID_UI_LoadFail,
                                          EventMgr::CoreEventDelegate<UIDataPtr>(this, &UIMgr::OnUILoadFail));
    EventMgr::AddEventListener<UIDataPtr>(
        ECoreEventType::EID_UI_LoadSuccess,
        EventMgr::CoreEventDelegate<UIDataPtr>(this, &UIMgr::OnLoadSuccess));
    EventMgr::AddEventListener<int>(ECoreEventType::EID_Waiting,
                                    EventMgr::CoreEventDelegate<int>(this, &UIMgr::OnUIWaitingState));
    m_queueUIOpened.clear();
}

// The delegates are built from the same object and methods as in Init, so a listener added there
// needs its removal here; otherwise the event would still point at this manager.
void UIMgr::Dispose() {
    EventMgr::RemoveEventListener<UIDataPtr>(
        ECoreEventType::EID_UI_LoadFail, EventMgr::CoreEventDelegate<UIDataPtr>(this, &UIMgr::OnUILoadFail));
    EventMgr::RemoveEventListener<UIDataPtr>(
        ECoreEventType::EID_UI_LoadSuccess,
        EventMgr::CoreEventDelegate<UIDataPtr>(this, &UIMgr::OnLoadSuccess));
    EventMgr::RemoveEventListener<int>(ECoreEventType::EID_Waiting,
                                       EventMgr::CoreEventDelegate<int>(this, &UIMgr::OnUIWaitingState));
    SingletonComponent<UIMgr>::Dispose();
}

void UIMgr::Open(EUIPageID pageID, std::any param) {
    eng::Log::Info("加载界面" + PageIdName(pageID));
    Open(static_cast<int>(pageID), std::move(param));
}

// An id outside 1 to 999 is logged and dropped, which also keeps out -1, the value GetPage reads
// as the top page. A page already open is shown with the new parameter and keeps its place in the
// list.
void UIMgr::Open(int pageID, std::any param) {
    if (!IsValidPageID(pageID)) {
        LogOpenFailed(std::to_string(pageID));
        return;
    }
    if (const UIDataPtr opened = GetPage(pageID)) {
        if (UIBase* ui = opened->UI()) ui->Show(std::move(param));
        return;
    }
    // Raised for every page made, whether or not the open gets further.
    iCurPanelDepth += 10;
    // The depth is not lowered when a page closes: the first page after Init gets 10 and the
    // second 20, even if the first is gone by then.
    auto record = std::make_shared<UIData>(pageID, iCurPanelDepth);
    if (record->UIMode() != EUIMode::NativeMode) return;
    UIBase* ui = UIPageRegistry::Create(record->UIName(), *gameObject());
    if (!ui) {
        LogOpenFailed(PageIdName(pageID));
        if (pageID == static_cast<int>(EUIPageID::UIMainMenu))
            GameMgr::FailStartup("the main menu page has no controller");
        return;
    }
    record->SetUI(ui);
    // Listed before the controller opens, so that a load event raised during that call finds the
    // record. The id is the list size at this moment: a page opened over two others gets 3.
    m_queueUIOpened.push_back(record);
    record->SetID(std::max(static_cast<int>(m_queueUIOpened.size()), 1));
    ui->Open(record, std::move(param));
}

void UIMgr::RemoveRecord(const UIDataPtr& record) {
    auto it = std::find(m_queueUIOpened.begin(), m_queueUIOpened.end(), record);
    if (it != m_queueUIOpened.end()) m_queueUIOpened.erase(it);
}

// By value: the caller's reference may point into the list it is removed from.
void UIMgr::CloseRecord(UIDataPtr record) {
    if (!record) return;
    // Off the list first, so that lookups made while the controller closes no longer find the
    // page, and the loops that close the last record move on. Dispose comes last because the
    // controller is read from the record.
    RemoveRecord(record);
    if (UIBase* ui = record->UI()) ui->Close();
    record->Dispose();
}

void UIMgr::Close(int pageID) {
    CloseRecord(GetPage(pageID));
}

void UIMgr::Show(int pageID, std::any data) {
    if (const UIDataPtr record = GetPage(pageID))
        if (UIBase* ui = record->UI()) ui->Show(std::move(data));
}

void UIMgr::Hide(int pageID) {
    if (const UIDataPtr record = GetPage(pageID))
        if (UIBase* ui = record->UI()) ui->Hide();
}

// With A (full), B (popup) and C on top, Return(C) closes C, shows B and, because B is a popup,
// goes on to show A, where it stops. B is not closed on the way, since ReturnPageID still names C.
void UIMgr::Return(int pageID) {
    if (!IsValidPageID(pageID)) return;
    if (ReturnPageID == -1) ReturnPageID = pageID;
    int current = pageID;
    // Each step goes one page further down, so the list size bounds the walk.
    for (std::size_t steps = 0; steps <= m_queueUIOpened.size() + 1; ++steps) {
        // Looked up before Close, since a closed page has no position left to look beneath.
        const UIDataPtr pre = GetPrePage(current);
        if (!pre) {
            Close(current);
            break;
        }
        if (current == ReturnPageID) Close(current);
        if (UIBase* ui = pre->UI()) ui->Show({});
        if (pre->WindowType() != EUIWindowType::Popup) break;
        current = pre->PageID();
    }
    ReturnPageID = -1;
}

void UIMgr::ClosePrePage(int pageID) {
    if (GetPrePage(pageID)) Close(pageID);
}

// With pages 3, 5, 7 and 8 from the bottom, CloseAllExcept(5) closes 8 and 7 and leaves 3 and 5.
// An invalid id closes nothing.
void UIMgr::CloseAllExcept(int pageID) {
    if (!IsValidPageID(pageID)) return;
    while (!m_queueUIOpened.empty() && m_queueUIOpened.back()->PageID() != pageID)
        CloseRecord(m_queueUIOpened.back());
}

void UIMgr::CloseAll() {
    while (!m_queueUIOpened.empty()) CloseRecord(m_queueUIOpened.back());
}

void UIMgr::CloseAllExceptLoadingWindow() {
    CloseAll();
}

UIMgr::UIDataPtr UIMgr::GetPage(int pageID) const {
    if (pageID == -1) return GetCurrUIData();
    if (!IsValidPageID(pageID)) return nullptr;
    for (auto it = m_queueUIOpened.rbegin(); it != m_queueUIOpened.rend(); ++it)
        if ((*it)->PageID() == pageID) return *it;
    return nullptr;
}

UIMgr::UIDataPtr UIMgr::GetPrePage(int pageID) const {
    if (!IsValidPageID(pageID)) return nullptr;
    for (std::size_t i = m_queueUIOpened.size(); i-- > 0;)
        if (m_queueUIOpened[i]->PageID() == pageID) return i > 0 ? m_queueUIOpened[i - 1] : nullptr;
    return nullptr;
}

bool UIMgr::GetPageIsOpened(int pageID) const {
    // Without the range check, -1 would count as open whenever the list holds a page.
    return IsValidPageID(pageID) && GetPage(pageID) != nullptr;
}

UIMgr::UIDataPtr UIMgr::GetCurrUIData() const {
    return m_queueUIOpened.empty() ? nullptr : m_queueUIOpened.back();
}

UIMgr::UIDataPtr UIMgr::GetEffectMaskUIData() const {
    for (auto it = m_queueUIOpened.rbegin(); it != m_queueUIOpened.rend(); ++it)
        if ((*it)->UIMaskType() != EUIMaskType::NoEffect) return *it;
    eng::Log::Error("GetEffectMaskUIData Error");
    return nullptr;
}

void UIMgr::OpenSuccess(EUIWindowType type, int /*pageID*/) {
    // Works on the top page, which need not be the one that has just loaded.
    if (m_queueUIOpened.empty()) return;
    const UIDataPtr top = m_queueUIOpened.back();
    if (top->UIMaskType() != EUIMaskType::NoEffect)
        SetMaskPanelActive(top->UIMaskType() == EUIMaskType::Mask, top);
    // A popup closes the tips beneath it, skips Other pages and stops at the first popup or full
    // page. A full page closes tips and hides popups down to the next full page, which it hides as
    // well. For Full A, Full B, Popup C, Tips D and a new Full E, D is closed, C and B are hidden
    // and A is left alone.
    if (type != EUIWindowType::Popup && type != EUIWindowType::Full) return;

    // Decided on the list as it stands, then applied, so that hooks changing the list cannot
    // disturb the walk.
    struct Step {
        UIDataPtr record;
        bool close;
    };
    std::vector<Step> steps;
    // Starts just under the top page. The list is not empty here, so the subtraction cannot wrap,
    // and a lone page gives no steps.
    for (std::size_t i = m_queueUIOpened.size() - 1; i-- > 0;) {
        const UIDataPtr& r = m_queueUIOpened[i];
        const EUIWindowType t = r->WindowType();
        if (type == EUIWindowType::Popup) {
            if (t == EUIWindowType::Other) continue;
            if (t != EUIWindowType::Tips) break;
            steps.push_back({r, true});
            continue;
        }
        if (t == EUIWindowType::Tips) {
            steps.push_back({r, true});
        } else if (t == EUIWindowType::Popup) {
            steps.push_back({r, false});
        } else if (t == EUIWindowType::Full) {
            steps.push_back({r, false});
            break;
        }
    }
    for (const Step& s : steps) {
        // The hooks of an earlier step may have closed this record; it is then skipped, and the
        // step's own copy keeps it alive for the comparison.
        if (std::find(m_queueUIOpened.begin(), m_queueUIOpened.end(), s.record) == m_queueUIOpened.end())
            continue;
        if (s.close)
            CloseRecord(s.record);
        else if (UIBase* ui = s.record->UI())
            ui->Hide();
    }
}

void UIMgr::SetMaskPanelActive(bool isActive, const UIDataPtr& data) {
    if (!isActive || !data) return;
    if (UIBase* ui = data->UI())
        if (eng::RectTransform* root = ui->PageUI()) lastMaskPanelLayer = root->gameObject()->layer;
}

void UIMgr::HideSphlash() {
    if (eng::GameObject* splash = m_gUISphlash.Get()) eng::Destroy(splash);
    m_gUISphlash.Reset();
    // Set even when there was no splash, so that OnLoadSuccess does not call this again for later
    // pages.
    IsSphlashHiding = true;
}

// Has to come before the first page has loaded, because later loads no longer hide a splash.
void UIMgr::SetSplash(eng::GameObject* splash) {
    m_gUISphlash = splash;
}

void UIMgr::OnUILoadFail(const CoreEvent<UIDataPtr>& e) {
    RemoveRecord(e.Data());
    // The game is played on the main menu; without it there is nothing to play.
    if (e.Data() && e.Data()->PageID() == static_cast<int>(EUIPageID::UIMainMenu))
        GameMgr::FailStartup("the main menu page " + e.Data()->UIName() + " cannot be built");
}

void UIMgr::OnLoadSuccess(const CoreEvent<UIDataPtr>& e) {
    const UIDataPtr& record = e.Data();
    if (!record) return;
    if (!IsSphlashHiding) HideSphlash();
    OpenSuccess(record->WindowType(), record->PageID());
}

void UIMgr::OnUIWaitingState(const CoreEvent<int>&) {}

bool UIMgr::IsPageLoading(int) const {
    return false;
}
bool UIMgr::IsPageNoNeedClosed(int) const {
    return false;
}
void UIMgr::Return2UIMain() {}
void UIMgr::Hide2UIMain() {}
void UIMgr::OpenUIToolTips(const std::string&) {}
void UIMgr::OpenUIToolTipsFromKey(const std::string&) {}
void UIMgr::ShowMainTopUI(bool) {}

eng::Transform* UIMgr::UIRoot() {
    eng::Transform* root = m_UIRoot.Get();
    // A root waiting to be destroyed can still be reached through the handle, but pages hung on it
    // would go with it, so a new one is made.
    if (root && !root->gameObject()->IsDestroyPending()) return root;
    eng::GameObject* go = eng::GameObject::Create("UIRoot");
    // Open pages outlive scene changes, as the manager does.
    eng::DontDestroyOnLoad(go);
    m_UIRoot = go->transform();
    return go->transform();
}

}  // namespace game
