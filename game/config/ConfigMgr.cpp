#include "game/config/ConfigMgr.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/config/I18N.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"

namespace game {

namespace {

// Reads the text line by line: a line ends at "\n", "\r\n" or "\r", and reading stops at the
// first empty line. Each line is split into cells at every separator in the same pass (no
// quoting; adjacent separators make an empty cell): starts gets the offset of each cell plus,
// last, the line's end + 1, so that cell k is [starts[k], starts[k + 1] - 1).
class LineReader {
public:
    LineReader(std::string_view text, char sep) : text_(text) {
        for (auto& c : kind_) c = 0;
        kind_[static_cast<unsigned char>(sep)] = kSep;
        kind_[static_cast<unsigned char>('\n')] = kEnd;  // line ends win over a separator
        kind_[static_cast<unsigned char>('\r')] = kEnd;
    }
    // False at the end of the text or at an empty line.
    bool Next(std::vector<std::uint32_t>& starts, std::string_view& line) {
        const std::size_t n = text_.size();
        std::size_t p = pos_;
        if (p >= n) return false;
        starts.clear();
        starts.push_back(static_cast<std::uint32_t>(p));
        const char* t = text_.data();
        for (; p < n; ++p) {
            const std::uint8_t k = kind_[static_cast<unsigned char>(t[p])];
            if (k == 0) continue;
            if (k == kEnd) break;
            starts.push_back(static_cast<std::uint32_t>(p + 1));
        }
        if (p == pos_) return false;
        line = text_.substr(pos_, p - pos_);
        starts.push_back(static_cast<std::uint32_t>(p + 1));
        pos_ = p < n && t[p] == '\r' && p + 1 < n && t[p + 1] == '\n' ? p + 2 : p + 1;
        return true;
    }

private:
    static constexpr std::uint8_t kSep = 1, kEnd = 2;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint8_t kind_[256];
};

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::int32_t ConfigMgr::ParseIntCell(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i])) ++i;
    while (n > i && IsBlank(s[n - 1])) --n;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == n) return 0;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) return 0;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return 0;
    return static_cast<std::int32_t>(value);
}

void ConfigMgr::ResetStatics() {
    m_bInitFinished = false;
    m_strCurLangKey = "_cn";
    I18N::ResetStatics();
}

void ConfigMgr::Init() {
    m_bInitFinished = false;
    ConfigDictionary.clear();
    ConfigDictionary.reserve(19);
    ConfigLongthDictionary.clear();
    ConfigLongthDictionary.reserve(19);
    // A second Init starts a fresh round; answers still on their way from the first are dropped.
    ConfigTextAssets.clear();
    loadRound_ = ++s_loadRounds;
    initCalled_ = true;
    getConfigAssetAsync();
    Singleton<ConfigMgr>::Init();
}

void ConfigMgr::getConfigAssetAsync() {
    if (m_bInitFinished) return;
    eng::Log::Info(" [ConfigMgr] Awake Get ConfigSettings");
    const int round = loadRound_;
    eng::Engine::Get().assets().LoadResourceLocations("config").Completed(
        [round](const eng::AsyncOp<std::vector<std::string>>& op) {
            if (!op.Succeeded()) {
                eng::Log::Error("[ConfigMgr] the config tables cannot be located: " + op.Error());
                return;
            }
            if (!ConfigMgr::HasInstance() || ConfigMgr::Instance().loadRound_ != round) return;
            if (op.Result().empty()) {
                eng::Log::Error("[ConfigMgr] no table is labelled config");
                return;
            }
            ConfigMgr::Instance().ConfigMgr_Completed(op.Result());
        });
}

void ConfigMgr::ConfigMgr_Completed(const std::vector<std::string>& locations) {
    const int total = static_cast<int>(locations.size());
    const int round = loadRound_;
    for (const auto& address : locations) {
        eng::Engine::Get().assets().LoadAsset<eng::TextAsset>(address).Completed(
            [total, address, round](const eng::AsyncOp<std::shared_ptr<eng::TextAsset>>& op) {
                if (!ConfigMgr::HasInstance() || ConfigMgr::Instance().loadRound_ != round) return;
                if (!op.Succeeded()) {
                    // Counted as delivered without text: one broken table must not hold up the rest.
                    eng::Log::Error("[ConfigMgr] table " + address + " could not be loaded: " + op.Error());
                    ConfigMgr::Instance().OnUISettingsCallBack(nullptr, total);
                    return;
                }
                ConfigMgr::Instance().OnUISettingsCallBack(op.Result(), total);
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

ConfigTable ConfigMgr::getData(const eng::TextAsset& asset) {
    return getData(asset.address, asset.text);
}

ConfigTable ConfigMgr::getData(const std::string& name, std::string_view text) {
    ConfigTable table;
    const std::size_t firstLine = static_cast<std::size_t>(std::max(linestart, 0));
    // Lines after the header, recorded once per name; a text without a header has none.
    auto recordLength = [&](std::size_t linesRead) {
        if (ConfigLongthDictionary.Contains(name)) return;
        const auto count = static_cast<std::ptrdiff_t>(linesRead) - static_cast<std::ptrdiff_t>(firstLine);
        ConfigLongthDictionary.TryAdd(name, static_cast<int>(std::max<std::ptrdiff_t>(count, 0)));
    };
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        eng::Log::Error("[ConfigMgr. getData] " + name + " is too big to be a table");
        recordLength(0);
        return table;
    }
    // Spreadsheets save a byte-order mark; it is not part of the first column's name.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The rows keep views into one copy of the text they came from.
    const auto own = std::make_shared<const std::string>(text);
    const char* base = own->data();
    LineReader reader(*own, splitword.empty() ? ',' : splitword[0]);
    std::vector<std::uint32_t> starts;
    std::string_view line, previous;
    if (!reader.Next(starts, line)) {
        recordLength(0);
        return table;
    }
    std::size_t i = 0;  // index of `line`, the header being line 0

    // The columns every row takes, worked out once from the header: the first column read with
    // an empty name and any repeated name are left out, with a warning on every line that has
    // such a cell.
    struct Dropped {
        std::size_t cell;
        std::string warning;
    };
    auto columns = std::make_shared<ConfigColumns>();
    std::vector<Dropped> dropped;  // ascending cells
    const std::size_t firstCell = static_cast<std::size_t>(std::max(rowstart, 0));
    for (std::size_t k = firstCell; k + 1 < starts.size(); ++k) {
        std::string col(base + starts[k], starts[k + 1] - 1 - starts[k]);
        if (k == firstCell && col.empty())
            dropped.push_back({k, fmt::format("[ConfigMgr. getData] Empty key {0} , {1}", name, rowstart)});
        else if (columns->IndexOf(col) != ConfigColumns::npos)
            dropped.push_back({k, "[ConfigMgr. getData] " + name + " , " + col});
        else
            columns->Add(std::move(col), k);
    }
    const std::size_t columnCount = columns->size();
    const std::shared_ptr<const ConfigColumns> shared = std::move(columns);

    table.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (;;) {
        if (i >= firstLine) {
            if (starts[1] - 1 == starts[0]) {
                eng::Log::Warning(fmt::format("[ConfigMgr. getData] Empty Index {0}, {1}", name, i));
            } else {
                const std::size_t n = starts.size() - 1;  // cells of this line
                for (const Dropped& d : dropped) {
                    if (d.cell >= n) break;
                    eng::Log::Warning(d.warning);
                }
                // The row has the columns whose cell the line reaches; cells past the header have
                // no column name and are dropped.
                std::size_t count = 0;
                while (count < columnCount && shared->cell(count) < n) ++count;
                std::string key(base + starts[0], starts[1] - 1 - starts[0]);
                if (table.Contains(key))
                    eng::Log::Warning(fmt::format("[ConfigMgr. getData] <color=red>{0} </color>, {1}, {2}",
                                                  name, i, previous));
                else
                    table.TryAdd(std::move(key), ConfigRow(shared, own, starts, count));
            }
        }
        previous = line;
        if (!reader.Next(starts, line)) break;
        ++i;
    }
    recordLength(i + 1);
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
    const auto v = row->Find(keyname);
    if (!v) return std::nullopt;
    return std::string(*v);
}

std::optional<std::string> ConfigMgr::getValue(int id, const std::string& keyname,
                                               const std::string& tablename) {
    return getValue(std::to_string(id), keyname, tablename);
}

}  // namespace game
