#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/config/OrderedMap.h"
#include "game/framework/Singleton.h"

namespace game {

using ConfigRow = OrderedMap<std::string>;     // column name -> cell text, header order
using ConfigTable = OrderedMap<ConfigRow>;     // row key -> row, file order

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

    // Loader steps, public so that tests can drive them with assets of their own.
    void getConfigAssetAsync();
    void ConfigMgr_Completed(const std::vector<std::string>& locations);
    void OnUISettingsCallBack(const std::shared_ptr<eng::TextAsset>& asset, int total);
    void OnCallBack(const std::vector<std::shared_ptr<eng::TextAsset>>& assets);

    // Forgets the process-wide state (tests).
    static void ResetStatics() {
        m_bInitFinished = false;
        m_strCurLangKey = "_cn";
    }

private:
    OrderedMap<ConfigTable> ConfigDictionary;
    OrderedMap<int> ConfigLongthDictionary;
    std::vector<std::shared_ptr<eng::TextAsset>> ConfigTextAssets;
    bool initCalled_ = false;

    static inline bool m_bInitFinished = false;
    static inline std::string m_strCurLangKey = "_cn";
};

}  // namespace game
