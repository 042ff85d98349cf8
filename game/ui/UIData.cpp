/*
 * Fills a page's record from its row of the settings table and afterwards keeps handles to the
 * page's controller and UI object. The constructor does all the reading, and the setters attach
 * the objects later, once they exist.
 */
#include "game/ui/UIData.h"

#include <optional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"
#include "game/ui/UIBase.h"

namespace game {

namespace {

std::vector<std::string> SplitAssetNames(std::string_view cell) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes the size itself, so a trailing bar ends cleanly: "A|" yields A, then
    // start is 2, no further bar is found and the loop breaks.
    while (start <= cell.size()) {
        const std::size_t bar = cell.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? cell.size() : bar;
        // Empty pieces ("A||B", an empty cell) name no asset.
        if (end > start) out.emplace_back(cell.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

}  // namespace

UIData::UIData(int pageID, int depth) : m_page(pageID), m_UIDepth(depth) {
    const ConfigRow* dic = ConfigMgr::Instance().getLine(pageID, TableName);
    // The page id and depth are already set at this point, so a record without a row still has
    // them, but its UI name is empty.
    if (!dic) {
        eng::Log::Warning("dic == null");
        return;
    }
    auto text = [dic](std::string_view column) -> std::optional<std::string_view> {
        return dic->Find(column);
    };
    auto number = [&text](std::string_view column) {
        const auto cell = text(column);
        // A missing column reads as 0.
        return cell ? ConfigMgr::ParseIntCell(*cell) : 0;
    };
    m_uiName = std::string(text("uiName").value_or(""));
    m_strUIScriptName = std::string(text("uiScriptName").value_or(""));
    m_uiMode = static_cast<EUIMode>(number("uiMode"));
    m_uiWindowType = static_cast<EUIWindowType>(number("uiWindowType"));
    // The mask column is optional: no column means no mask.
    m_UIMaskType = static_cast<EUIMaskType>(number("uiMaskType"));
    if (const auto assets = text("uiAssetsName")) m_UIAssetsName = SplitAssetNames(*assets);
}

UIBase* UIData::UI() const {
    return m_ui.Get();
}
void UIData::SetUI(UIBase* ui) {
    m_ui = ui;
}
eng::GameObject* UIData::UIObject() const {
    return m_UIObject.Get();
}
void UIData::SetUIObject(eng::GameObject* go) {
    m_UIObject = go;
}

// Only the handles are cleared; nothing is destroyed here, and the settings stay readable.
void UIData::Dispose() {
    m_UIObject.Reset();
    m_ui.Reset();
}

}  // namespace game
