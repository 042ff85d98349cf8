#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/config/ConfigRow.h"
#include "game/config/OrderedMap.h"
#include "game/config/RecordFields.h"
#include "game/framework/Singleton.h"

namespace game {

using ConfigTable = OrderedMap<ConfigRow>;  // row key -> row, file order

// Every design table in memory, parsed once from the text assets labelled "config".
class ConfigMgr : public Singleton<ConfigMgr> {
public:
    int linestart = 1;
    int rowstart = 0;
    std::string splitword = ",";

    void Init() override;

    static bool InitFinished() { return m_bInitFinished; }
    static const std::string& CurLangKey() { return m_strCurLangKey; }

    // Parses one table (the asset's name is the table name).
    ConfigTable getData(const eng::TextAsset& asset);
    ConfigTable getData(const std::string& name, std::string_view text);

    const ConfigTable* getTable(const std::string& tablename);
    int getTableLength(const std::string& tablename) const;
    const ConfigRow* getLine(const std::string& id, const std::string& tablename);
    const ConfigRow* getLine(int id, const std::string& tablename);
    std::optional<std::string> getValue(const std::string& id, const std::string& keyname,
                                        const std::string& tablename);
    std::optional<std::string> getValue(int id, const std::string& keyname, const std::string& tablename);

    // A new record filled from a row: every column whose name is a field of T sets that field;
    // other columns are ignored. Integer cells that are not a decimal integer give 0.
    template <ConfigRecord T>
    static T DicToObject(const ConfigRow& row);
    // The same for a row that may be missing (the answer of getLine): nothing for nothing.
    template <ConfigRecord T>
    static std::optional<T> DicToObject(const ConfigRow* row);

    // A decimal integer cell: blanks around it and one leading sign allowed; anything else,
    // or a value outside 32 bits, reads as 0.
    static std::int32_t ParseIntCell(std::string_view text);

    // Loader steps, public so that tests can drive them with assets of their own.
    void getConfigAssetAsync();
    void ConfigMgr_Completed(const std::vector<std::string>& locations);
    void OnUISettingsCallBack(const std::shared_ptr<eng::TextAsset>& asset, int total);
    void OnCallBack(const std::vector<std::shared_ptr<eng::TextAsset>>& assets);

    // Forgets the process-wide state (tests).
    static void ResetStatics();

private:
    OrderedMap<ConfigTable> ConfigDictionary;
    OrderedMap<int> ConfigLongthDictionary;
    std::vector<std::shared_ptr<eng::TextAsset>> ConfigTextAssets;
    bool initCalled_ = false;
    // A new number at every Init (of any instance), so that answers of an earlier load round
    // are told apart and dropped.
    int loadRound_ = 0;
    static inline int s_loadRounds = 0;

    static inline bool m_bInitFinished = false;
    static inline std::string m_strCurLangKey = "_cn";
};

template <ConfigRecord T>
T ConfigMgr::DicToObject(const ConfigRow& row) {
    T record{};
    // Each field takes the column of its name; no field has an empty name, so empty column
    // names are passed over as well.
    ForEachField(record, [&row](std::string_view name, auto& member) {
        const std::optional<std::string_view> cell = row.Find(name);
        if (!cell) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::int32_t>)
            member = ParseIntCell(*cell);
        else
            member = std::string(*cell);
    });
    return record;
}

template <ConfigRecord T>
std::optional<T> ConfigMgr::DicToObject(const ConfigRow* row) {
    if (!row) return std::nullopt;
    return DicToObject<T>(*row);
}

}  // namespace game
