#include "game/config/ConfigMgr.h"

#include <algorithm>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"

namespace game {

namespace {

// Splits at every separator; no quoting, adjacent separators make an empty cell.
void SplitCells(std::string_view line, char sep, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = line.find(sep, start);
        if (pos == std::string_view::npos) {
            out.push_back(line.substr(start));
            return;
        }
        out.push_back(line.substr(start, pos - start));
        start = pos + 1;
    }
}

// Lines end at "\n", "\r\n" or "\r"; reading stops at the first empty line.
void SplitLines(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t j = i;
        while (j < n && text[j] != '\n' && text[j] != '\r') ++j;
        if (j == i) return;
        out.push_back(text.substr(i, j - i));
        if (j < n && text[j] == '\r' && j + 1 < n && text[j + 1] == '\n')
            i = j + 2;
        else
            i = j + 1;
    }
}

}  // namespace

void ConfigMgr::Init() {
    m_bInitFinished = false;
    ConfigDictionary.clear();
    ConfigDictionary.reserve(19);
    ConfigLongthDictionary.clear();
    ConfigLongthDictionary.reserve(19);
    initCalled_ = true;
    getConfigAssetAsync();
    Singleton<ConfigMgr>::Init();
}

void ConfigMgr::getConfigAssetAsync() {
    if (m_bInitFinished) return;
    eng::Log::Info(" [ConfigMgr] Awake Get ConfigSettings");
    eng::Engine::Get().assets().LoadResourceLocations("config").Completed(
        [](const eng::AsyncOp<std::vector<std::string>>& op) {
            if (!op.Succeeded()) {
                eng::Log::Error("[ConfigMgr] the config tables cannot be located: " + op.Error());
                return;
            }
            if (ConfigMgr::HasInstance()) ConfigMgr::Instance().ConfigMgr_Completed(op.Result());
        });
}

void ConfigMgr::ConfigMgr_Completed(const std::vector<std::string>& locations) {
    const int total = static_cast<int>(locations.size());
    for (const auto& address : locations) {
        eng::Engine::Get().assets().LoadAsset<eng::TextAsset>(address).Completed(
            [total, address](const eng::AsyncOp<std::shared_ptr<eng::TextAsset>>& op) {
                if (!op.Succeeded()) {
                    eng::Log::Error("[ConfigMgr] table " + address + " could not be loaded: " + op.Error());
                    return;
                }
                if (ConfigMgr::HasInstance()) ConfigMgr::Instance().OnUISettingsCallBack(op.Result(), total);
            });
    }
}

void ConfigMgr::OnUISettingsCallBack(const std::shared_ptr<eng::TextAsset>& asset, int total) {
    ConfigTextAssets.push_back(asset);
    if (static_cast<int>(ConfigTextAssets.size()) == total) OnCallBack(ConfigTextAssets);
}

void ConfigMgr::OnCallBack(const std::vector<std::shared_ptr<eng::TextAsset>>& assets) {
    const std::string langTable = "LanguagePackage" + m_strCurLangKey;
    for (const auto& a : assets) {
        if (!a) continue;
        const std::string& name = a->address;
        if (name.find("LanguagePackage") != std::string::npos && name != langTable) continue;
        if (a->text.empty()) continue;
        ConfigDictionary.Set(name, getData(*a));
    }
    m_bInitFinished = true;
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_ConfigMgrInit, 1));
}

ConfigTable ConfigMgr::getData(const eng::TextAsset& asset) { return getData(asset.address, asset.text); }

ConfigTable ConfigMgr::getData(const std::string& name, std::string_view text) {
    ConfigTable table;
    std::vector<std::string_view> lines;
    SplitLines(text, lines);
    if (lines.empty()) {
        if (!ConfigLongthDictionary.Contains(name)) ConfigLongthDictionary.TryAdd(name, -linestart);
        return table;
    }
    const char sep = splitword.empty() ? ',' : splitword[0];
    std::vector<std::string_view> headerViews;
    SplitCells(lines[0], sep, headerViews);
    std::vector<std::string> header(headerViews.begin(), headerViews.end());
    std::vector<std::string_view> cells;
    table.reserve(lines.size());
    for (std::size_t i = static_cast<std::size_t>(std::max(linestart, 0)); i < lines.size(); ++i) {
        SplitCells(lines[i], sep, cells);
        if (cells.empty() || cells[0].empty()) {
            eng::Log::Warning(fmt::format("[ConfigMgr. getData] Empty Index {0}, {1}", name, i));
            continue;
        }
        ConfigRow row;
        row.reserve(cells.size());
        const std::size_t first = static_cast<std::size_t>(std::max(rowstart, 0));
        // Cells past the header have no column name: they are dropped.
        const std::size_t last = std::min(cells.size(), header.size());
        for (std::size_t k = first; k < last; ++k) {
            const std::string& col = header[k];
            if (k == first && col.empty()) {
                eng::Log::Warning(fmt::format("[ConfigMgr. getData] Empty key {0} , {1}", name, rowstart));
                continue;
            }
            if (row.Contains(col)) {
                eng::Log::Warning("[ConfigMgr. getData] " + name + " , " + col);
                continue;
            }
            row.TryAdd(col, std::string(cells[k]));
        }
        std::string key(cells[0]);
        if (table.Contains(key)) {
            eng::Log::Warning(fmt::format("[ConfigMgr. getData] <color=red>{0} </color>, {1}, {2}", name, i,
                                          lines[i - 1]));
            continue;
        }
        table.TryAdd(std::move(key), std::move(row));
    }
    if (!ConfigLongthDictionary.Contains(name))
        ConfigLongthDictionary.TryAdd(name, static_cast<int>(lines.size()) - linestart);
    return table;
}

const ConfigTable* ConfigMgr::getTable(const std::string& tablename) {
    if (!m_bInitFinished || !initCalled_) return nullptr;
    const ConfigTable* t = ConfigDictionary.Find(tablename);
    if (t && !t->empty()) return t;
    eng::Log::Warning("[ConfigMgr] " + tablename + " cant find");
    return nullptr;
}

int ConfigMgr::getTableLength(const std::string& tablename) const {
    if (!m_bInitFinished) return -1;
    const int* n = ConfigLongthDictionary.Find(tablename);
    return n ? *n : 0;
}

const ConfigRow* ConfigMgr::getLine(const std::string& id, const std::string& tablename) {
    if (!m_bInitFinished) return nullptr;
    const ConfigTable* t = getTable(tablename);
    return t ? t->Find(id) : nullptr;
}

const ConfigRow* ConfigMgr::getLine(int id, const std::string& tablename) {
    return getLine(std::to_string(id), tablename);
}

std::optional<std::string> ConfigMgr::getValue(const std::string& id, const std::string& keyname,
                                               const std::string& tablename) {
    const ConfigRow* row = getLine(id, tablename);
    if (!row) return std::nullopt;
    const std::string* v = row->Find(keyname);
    if (!v) return std::nullopt;
    return *v;
}

std::optional<std::string> ConfigMgr::getValue(int id, const std::string& keyname, const std::string& tablename) {
    return getValue(std::to_string(id), keyname, tablename);
}

}  // namespace game
