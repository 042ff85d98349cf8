#pragma once
#include <array>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/config/Scene01Info.h"
#include "game/data/AccountData.h"
#include "game/data/CharacterData.h"
#include "game/data/DeviceSettingData.h"
#include "game/data/MySkillAtk.h"
#include "game/data/MySkillInfo.h"
#include "game/data/NumUnitInfo.h"
#include "game/data/ShopData.h"
#include "game/data/SkillData.h"
#include "game/framework/SingletonComponent.h"

namespace eng {
template <class T>
class Task;
}

namespace game {

// Payload of EID_PlayerGainExp: (CurrentLvExp, ExpNeed of the current level); the need is 0 past
// the last level of "LevelUp01".
using ExpProgress = std::pair<int, int>;

// The player's stored records and the operations on money, experience, gold, diamonds, shop and
// skills. Event payloads: EID_PlayerGainExp ExpProgress, EID_PlayerLvUp int (the level's reward),
// EID_RewardGold / EID_PayGold std::string (the amount), EID_REFRESH_UISKILL int 0,
// EID_RewardFreeDiamond / EID_PayFreeDiamond int, EID_REFRESH_PLAYERATK MySkillAtk.
//
// Each record is read from stored preferences the first time it is used, so a save can never
// replace a stored record with a fresh one that was made only because nothing had loaded it yet.
class DataMgr : public SingletonComponent<DataMgr> {
    ENG_COMPONENT(DataMgr)
public:
    static constexpr const char* kCharacterKey = "_characterData";
    static constexpr const char* kAccountKey = "_accountData";
    static constexpr const char* kDeviceKey = "_deviceSettingData";
    static constexpr const char* kVibrateKey = "VIBRATE";
    // Where an unreadable stored record is kept: the record's key followed by this.
    static constexpr const char* kUnreadableSuffix = ".unreadable";
    // Earlier good saves of each record: the key followed by ".backup1" (the newest) to ".backup3".
    static constexpr const char* kBackupSuffix = ".backup";
    static constexpr int kBackupCount = 3;
    // Backups rotate at most this often in wall-clock time, so that the three of them reach back
    // minutes rather than three purchases (and most saves write one copy of each record, not four).
    static constexpr double kBackupIntervalSeconds = 60;

    // Saves while playing: at least this often in wall-clock time and in game time, and after
    // every purchase and level-up.
    static constexpr double kAutosaveWallSeconds = 30;
    static constexpr double kAutosaveGameSeconds = 300;
    // Earnings while away: nothing below the minimum, nothing beyond the cap.
    static constexpr std::int64_t kOfflineMinSeconds = 60;
    static constexpr std::int64_t kOfflineMaxSeconds = 8 * 3600;
    // The income rate stored with the record is measured over this much recent game time.
    static constexpr double kIncomeWindowSeconds = 300;

    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    ~DataMgr() override;

    // Life cycle.
    void Init() override;
    void LoadOnDevice();
    void LoadDeviceData();
    void LoadPlayerRecord();
    // Writes the three records in one transaction, with the previous good copies rotated into
    // the backups: either all of it lands or none does. False when it did not land (the stored
    // records are then unchanged and the next autosave tries again).
    bool SaveOnDevice();
    // A save at the end of this frame (after the purchase or level-up that asked for it is whole).
    void RequestSave();
    // Pays the earnings while away into the record and saves at once; called once per start,
    // after the character record is read. A second call pays nothing.
    void PayOfflineEarnings();
    void Update() override;
    void ClearDataCache();
    void Dispose() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Records (each read from stored preferences on first use).
    CharacterData& characterData();
    AccountData& accountData();
    DeviceSettingData& deviceSettingData();
    bool HasCharacterData() const { return _characterData != nullptr; }
    ShopData& shopData();
    SkillData& skillData();
    void SetSkillData(std::unique_ptr<SkillData> data) { _skillData = std::move(data); }

    int atkMultiple() const { return _atkMultiple; }
    bool isVibrateOn() const { return _isVibrateOn; }
    const std::optional<std::string>& costPower() const { return _costPower; }
    int accelerateTime() const { return _accelerateTime; }
    int adPowerDouble() const { return _adPowerDouble; }
    int SIGN_TIME_COUNT() const { return _signTimeCount; }
    void SetSIGN_TIME_COUNT(int v) { _signTimeCount = v; }
    bool IS_KEEP_HOLDING() const { return _isKeepHolding; }
    void SetIS_KEEP_HOLDING(bool v) { _isKeepHolding = v; }
    int ClickCountPerSec() const { return _clickCountPerSec; }
    std::chrono::sys_seconds dateTime() const { return _dateTime; }
    // Whole seconds from `since` to now.
    static std::int64_t SecondsSince(std::chrono::sys_seconds since);

    // Clocks of the saves and of the earnings while away (tests give their own).
    void SetClocks(WallClock wall, SteadyClock steady);

    // What the last PayOfflineEarnings paid: the seconds away that were paid for and the money.
    struct OfflineEarnings {
        std::int64_t seconds = 0;
        int money = 0;
        bool shown = false;  // the "Welcome back" page has shown it
    };
    OfflineEarnings& offlineEarnings() { return _offline; }
    // Money per second of real time the resort earned over its recent game time, at its speed.
    double MeasuredIncomeRate() const;
    // True while the last save failed (the player is told; the next autosave tries again).
    bool saveFailing() const { return _saveFailing; }
    // What the player must be told about the stored game (the store was unreadable, a save
    // failed), oldest first; the main menu shows each once.
    static constexpr const char* kUnreadableStoreNotice =
        "Your saved game could not be read; a copy was kept";
    static constexpr const char* kSaveFailingNotice =
        "Your game could not be saved (is the storage full?); it is tried again shortly";
    std::optional<std::string> TakeNotice();

    std::vector<int> itemIDList;  // scratch list of the expired shop items of the last refresh

    // Resort money and progress. IntMoney, experience and diamonds stop at the 32-bit limits.
    bool IsPlayed();
    // Spends money; a negative amount is refused. A spend asks for a save at the end of the frame.
    bool UseMoney(int num);
    // Money the resort earns; it counts towards the measured income rate.
    void EarnMoney(int num);
    // Adds experience and announces the progress; a level reached starts the next check 100 ms
    // of game time later, so that several level-ups follow one another.
    void AddExp(int exp);
    void RecordBuilding(const Scene01Info& info);

    // Battle-mode gold, as decimal digit text. An amount that is not a whole number is refused
    // with an error and changes nothing.
    void AddGold(std::string_view amount);
    void AddGold(float title, int unit);
    template <class BigInt>
    requires requires(const BigInt& b) {
        { b.get_str() } -> std::convertible_to<std::string>;
    }
    void AddGold(const BigInt& amount) {
        const std::string text = amount.get_str();
        AddGold(std::string_view(text));
    }
    void PayGold(std::string_view amount);
    void PayGold(float title, int unit);
    void DispachGoldEvent(int sign, const std::string& amount);
    std::string GetCurrentGold();

    static std::string GetFloatGold(float title, int unit, bool isTrim);
    static NumUnitInfo converCostAndUnit(float num, int unit);
    static std::string getUnit(int arg);

    // Diamonds.
    void AddFreeDiamond(int amount);
    void DispachFreeDiamondEvent(int amount);
    std::string GetTotalDiamond();
    int GetTotalDiamondInt();

    // Battle progress.
    int getCurSelectedChapterID();
    int getCurStageLevel();
    void setCurStageLevel(int level);

    // Vibration switch ("VIBRATE", absent = on).
    bool getVibrate();
    void setVibrate(bool on);

    // Shop and skills.
    void getGlobalInfo();
    void initFirstSkill();
    // Adds a skill's attack (curAtk in unit costUnit) to the running sum.
    static void GetAtk(MySkillAtk& acc, const MySkillInfo& skill);
    void ShopItemUpdate();
    void AddShopItem(int itemId);
    std::string GetCurrentAtk();
    std::string GetCurrentDps();

private:
    eng::Task<void> AddExpAgainLater();
    eng::Task<void> SaveAtEndOfFrame();
    void AddMoney(int num);
    void CountIncome(int num);
    template <class R>
    std::unique_ptr<R> ReadStoredRecord(const char* key);
    // The newest backup of the record that reads without a fault.
    template <class R>
    std::optional<std::unique_ptr<R>> ReadBackup(const char* key);
    // Removes the expired items, answers the product of the running items' multipliers.
    int RefreshShopItems(std::int64_t now);
    void PayOrAddGold(std::string_view amount, bool pay);

    std::unique_ptr<CharacterData> _characterData;
    std::unique_ptr<AccountData> _accountData;
    std::unique_ptr<DeviceSettingData> _deviceSettingData;
    std::unique_ptr<ShopData> _shopData;
    std::unique_ptr<SkillData> _skillData;
    // Product of the running shop multipliers: 1 while none runs.
    int _atkMultiple = 1;
    bool _isVibrateOn = false;
    std::optional<std::string> _costPower;
    int _accelerateTime = 0;
    int _adPowerDouble = 0;
    int _signTimeCount = 0;
    bool _isKeepHolding = false;
    int _clickCountPerSec = 0;
    std::chrono::sys_seconds _dateTime{};
    bool _levelCheckPending = false;
    bool _disposed = false;

    // Records whose stored copy is a good save (read without a fault, or written by this run).
    std::set<std::string, std::less<>> _storedGood;
    WallClock _wallClock;
    SteadyClock _steadyClock;
    bool _saveRequested = false;
    bool _storeChecked = false;
    std::vector<std::string> _notices;
    bool _saveFailing = false;
    bool _offlinePaid = false;
    OfflineEarnings _offline;
    std::chrono::steady_clock::time_point _lastSaveWall{};
    std::optional<std::chrono::steady_clock::time_point> _lastBackup;
    std::optional<std::chrono::steady_clock::time_point> _lastFailNotice;
    double _lastSaveGame = 0;
    bool _autosaveStarted = false;
    // Income in 10-s buckets of game time over the measuring window.
    static constexpr int kIncomeBuckets = 30;
    std::array<std::int64_t, kIncomeBuckets> _incomeBucket{};
    std::array<std::int64_t, kIncomeBuckets> _incomeBucketId{};
    double _incomeSince = -1;  // game time the measuring began, -1 before the record is read
};

}  // namespace game
