#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/EUIWindowType.h"

namespace eng {
class GameObject;
}

namespace game {

class UIBase;

// The registration record of one opened page: made when the page is opened, dropped when it is
// closed. The manager, the page's controller and the load events share one record.
class UIData {
public:
    // Reads the page's row of the table "UISettings"; without a row the record keeps its defaults.
    UIData(int pageID, int depth);

    int PageID() const { return m_page; }
    UIBase* UI() const;
    void SetUI(UIBase* ui);
    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int UIDepth() const { return m_UIDepth; }
    EUIMaskType UIMaskType() const { return m_UIMaskType; }
    eng::GameObject* UIObject() const;
    void SetUIObject(eng::GameObject* go);
    const std::string& UIName() const { return m_uiName; }
    EUIMode UIMode() const { return m_uiMode; }
    EUIWindowType WindowType() const { return m_uiWindowType; }
    const std::string& UIScriptName() const { return m_strUIScriptName; }
    const std::vector<std::string>& UIAssetsName() const { return m_UIAssetsName; }

    // Forgets the page's objects.
    void Dispose();

    static constexpr const char* TableName = "UISettings";

private:
    int m_page = 0;
    eng::Handle<UIBase> m_ui;
    int m_id = 0;
    int m_UIDepth = 0;
    EUIMaskType m_UIMaskType = EUIMaskType::None;
    eng::Handle<eng::GameObject> m_UIObject;
    std::string m_uiName;
    EUIMode m_uiMode = static_cast<EUIMode>(0);
    EUIWindowType m_uiWindowType = EUIWindowType::Null;
    std::string m_strUIScriptName;
    std::vector<std::string> m_UIAssetsName;
};

}  // namespace game
