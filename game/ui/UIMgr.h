#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/SingletonComponent.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/EUIWindowType.h"
#include "game/ui/UIData.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

class UIBase;

// Opens, shows, hides and closes the game's pages. The open pages form one list, bottom first;
// a page's window type decides, once its UI has loaded, what happens to the pages beneath it.
class UIMgr : public SingletonComponent<UIMgr> {
    ENG_COMPONENT(UIMgr)
public:
    using UIDataPtr = std::shared_ptr<UIData>;

    void Init() override;
    void Dispose() override;

    // Logs "加载界面" and the page's name, then opens it.
    void Open(EUIPageID pageID, std::any param = {});
    // Opens the page, or shows it again when it is already open (loaded or not).
    void Open(int pageID, std::any param = {});
    void Close(int pageID);
    void Show(int pageID, std::any data = {});
    void Hide(int pageID);
    // Closes the page and shows again what lies beneath it, down to the nearest non-popup.
    void Return(int pageID);
    void ClosePrePage(int pageID);
    // Closes the pages above the topmost one with this id (all of them when it is not open).
    void CloseAllExcept(int pageID);
    void CloseAll();
    void CloseAllExceptLoadingWindow();

    // The topmost record with the id (1..999), or the top record for -1.
    UIDataPtr GetPage(int pageID) const;
    // The record just beneath the topmost one with the id.
    UIDataPtr GetPrePage(int pageID) const;
    bool GetPageIsOpened(int pageID) const;
    UIDataPtr GetCurrUIData() const;
    UIDataPtr GetEffectMaskUIData() const;

    // Applies the top page's window type to the pages beneath it.
    void OpenSuccess(EUIWindowType type, int pageID);
    void SetMaskPanelActive(bool isActive, const UIDataPtr& data);
    void HideSphlash();

    void OnUILoadFail(const CoreEvent<UIDataPtr>& e);
    void OnLoadSuccess(const CoreEvent<UIDataPtr>& e);
    void OnUIWaitingState(const CoreEvent<int>& e);

    // Kept for the pages' callers; the game has no loading, sticky, tooltip or top-bar pages.
    bool IsPageLoading(int pageID) const;
    bool IsPageNoNeedClosed(int pageID) const;
    void Return2UIMain();
    void Hide2UIMain();
    void OpenUIToolTips(const std::string& text);
    void OpenUIToolTipsFromKey(const std::string& key);
    void ShowMainTopUI(bool show);

    // Where every page's UI hangs; made on first use and kept across scene loads.
    eng::Transform* UIRoot();

    int m_iCurPanelDepth() const { return iCurPanelDepth; }
    int ReturnPageID = -1;
    int lastMaskPanelLayer = 5;
    bool IsSphlashHiding = false;
    // An optional splash screen, hidden on the first page load.
    void SetSplash(eng::GameObject* splash);
    const std::vector<UIDataPtr>& OpenedPages() const { return m_queueUIOpened; }

    static bool IsValidPageID(int pageID) { return pageID >= 1 && pageID <= 999; }

private:
    void CloseRecord(UIDataPtr record);
    void RemoveRecord(const UIDataPtr& record);

    std::vector<UIDataPtr> m_queueUIOpened;
    int iCurPanelDepth = 0;
    eng::Handle<eng::GameObject> m_gUISphlash;
    eng::Handle<eng::Transform> m_UIRoot;
};

}  // namespace game
