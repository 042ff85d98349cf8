#include "game/data/DataMgr.h"

#include <gmpxx.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/config/ADMultipleItemInfo.h"
#include "game/config/AbilityExInfo.h"
#include "game/config/AbilityInfo.h"
#include "game/config/ConfigMgr.h"
#include "game/config/LevelUp01Info.h"
#include "game/config/TableChecks.h"
#include "game/data/LargeNumberModel.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/util/ObjectBytes.h"

namespace game {

namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

int Clamp32(std::int64_t v) {
    return static_cast<int>(std::clamp(v, kIntMin, kIntMax));
}
int SatAdd(int a, int b) {
    return Clamp32(static_cast<std::int64_t>(a) + b);
}
int SatSub(int a, int b) {
    return Clamp32(static_cast<std::int64_t>(a) - b);
}

template <class T>
void Announce(int id, T payload) {
    EventMgr::DispatchEvent(CoreEvent<T>(id, std::move(payload)));
}

// The current UTC time as the JSON writer writes a date-time: a quoted ISO 8601 text with up to
// seven fraction digits, ending in Z.
std::string NowAsJsonDate() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto secs = floor<seconds>(now);
    const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(now - secs).count();
    const std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string out = "\"";
    out += buf;
    if (ticks > 0) {
        char frac[32];
        std::snprintf(frac, sizeof frac, ".%07lld", static_cast<long long>(ticks));
        std::string f(frac);
        while (f.back() == '0') f.pop_back();
        out += f;
    }
    out += "Z\"";
    return out;
}

bool ParseBig(std::string_view text, mpz_class& out) {
    if (!CharacterData::IsWholeNumberText(text)) return false;
    // Base 10 on purpose: base 0 would read "0500" as octal.
    return mpz_set_str(out.get_mpz_t(), std::string(text).c_str(), 10) == 0;
}

// The first AbilityEx row, in table order, whose level band holds `lv`.
std::optional<AbilityExInfo> AbilityBand(int lv) {
    const ConfigTable* table = ConfigMgr::Instance().getTable("AbilityEx");
    if (!table) return std::nullopt;
    for (const auto& entry : *table) {
        const auto band = ConfigMgr::DicToObject<AbilityExInfo>(entry.second);
        if (band.LvStart <= lv && lv <= band.LvEnd) return band;
    }
    return std::nullopt;
}

int GlobalInt(const char* row) {
    const auto v = ConfigMgr::Instance().getValue(row, "value", "Global");
    return v ? ConfigMgr::ParseIntCell(*v) : 0;
}

}  // namespace

DataMgr::~DataMgr() = default;

// --- life cycle -------------------------------------------------------------------------------

void DataMgr::Init() {
    _shopData = std::make_unique<ShopData>();
    if (!_skillData) _skillData = std::make_unique<SkillData>();
    // A record already in memory is at least as new as the stored one (changes are made in memory
    // and only saves write them out): reading it again would only lose changes.
    if (!_deviceSettingData || !_accountData) LoadOnDevice();
    _dateTime = std::chrono::sys_seconds{};
    SingletonComponent<DataMgr>::Init();
}

template <class R>
std::unique_ptr<R> DataMgr::ReadStoredRecord(const char* key) {
    auto fresh = std::make_unique<R>();
    if (!eng::Engine::Exists()) return fresh;
    eng::Prefs& prefs = eng::Engine::Get().prefs();
    const std::string text = prefs.GetString(key, "");
    if (text.empty()) return fresh;

    auto read = std::make_unique<R>();
    std::string error;
    std::vector<std::string> skipped;
    const bool parsed = R::FromJsonText(text, *read, error, skipped);
    if (parsed && skipped.empty()) return read;

    // Keep the text as it is: the next save writes the record over it.
    const std::string backup = std::string(key) + kUnreadableSuffix;
    const bool kept = prefs.SetString(backup, text);
    std::string why;
    if (!parsed) {
        why = "cannot be read (" + error + "); a fresh record is used";
    } else {
        why = "has members that cannot be read, which keep their fresh values:";
        for (const auto& s : skipped) why += " " + s;
    }
    eng::Log::Warning("[DataMgr] the stored " + std::string(key) + " " + why +
                      (kept ? "; its text is kept under " + backup : "; its text could not be kept"));
    return parsed ? std::move(read) : std::move(fresh);
}

void DataMgr::LoadOnDevice() {
    LoadDeviceData();
    _accountData = ReadStoredRecord<AccountData>(kAccountKey);
}

void DataMgr::LoadDeviceData() {
    eng::Log::Info("读取本地数据");
    _deviceSettingData = ReadStoredRecord<DeviceSettingData>(kDeviceKey);
}

void DataMgr::LoadPlayerRecord() {
    eng::Log::Info("读取本地数据");
    _characterData = ReadStoredRecord<CharacterData>(kCharacterKey);
}

void DataMgr::SaveOnDevice() {
    if (!eng::Engine::Exists()) return;
    CharacterData& character = characterData();
    character.OfflineRecord = NowAsJsonDate();
    const std::string characterText = character.ToJsonText();
    const std::string accountText = accountData().ToJsonText();
    const std::string deviceText = deviceSettingData().ToJsonText();

    eng::Prefs& prefs = eng::Engine::Get().prefs();
    eng::Prefs::Transaction transaction(prefs);
    bool ok = transaction.active() && prefs.SetString(kCharacterKey, characterText) &&
              prefs.SetString(kAccountKey, accountText) && prefs.SetString(kDeviceKey, deviceText);
    ok = ok && transaction.Commit();
    if (!ok)
        eng::Log::Error("[DataMgr] the player records could not be saved; the stored ones are unchanged");
}

void DataMgr::ClearDataCache() {
    _characterData = std::make_unique<CharacterData>();
    if (eng::Engine::Exists()) eng::Engine::Get().prefs().SetString(kCharacterKey, "");
}

void DataMgr::Dispose() {
    _disposed = true;
    SingletonComponent<DataMgr>::Dispose();
    StopAllRoutines();
    _levelCheckPending = false;
}

void DataMgr::OnApplicationPause(bool /*paused*/) {
    SaveOnDevice();
}

void DataMgr::OnApplicationQuit() {
    SaveOnDevice();
}

void DataMgr::OnDestroy() {
    SaveOnDevice();
    if (!_disposed) Dispose();
}

// --- records ----------------------------------------------------------------------------------

CharacterData& DataMgr::characterData() {
    if (!_characterData) LoadPlayerRecord();
    return *_characterData;
}

AccountData& DataMgr::accountData() {
    if (!_accountData) _accountData = ReadStoredRecord<AccountData>(kAccountKey);
    return *_accountData;
}

DeviceSettingData& DataMgr::deviceSettingData() {
    if (!_deviceSettingData) LoadDeviceData();
    return *_deviceSettingData;
}

ShopData& DataMgr::shopData() {
    if (!_shopData) _shopData = std::make_unique<ShopData>();
    return *_shopData;
}

SkillData& DataMgr::skillData() {
    if (!_skillData) _skillData = std::make_unique<SkillData>();
    return *_skillData;
}

std::int64_t DataMgr::SecondsSince(std::chrono::sys_seconds since) {
    using namespace std::chrono;
    return floor<seconds>(system_clock::now() - since).count();
}

// --- resort money and progress ----------------------------------------------------------------

bool DataMgr::IsPlayed() {
    const CharacterData& c = characterData();
    return c.CurrentLvExp > 0 || c.Level > 1;
}

bool DataMgr::UseMoney(int num) {
    CharacterData& c = characterData();
    if (c.IntMoney < num) return false;
    c.IntMoney = SatSub(c.IntMoney, num);
    return true;
}

void DataMgr::EarnMoney(int num) {
    CharacterData& c = characterData();
    c.IntMoney = SatAdd(c.IntMoney, num);
}

void DataMgr::AddExp(int exp) {
    if (exp < 0) return;
    CharacterData& c = characterData();
    c.CurrentLvExp = SatAdd(c.CurrentLvExp, exp);
    const auto level = CheckedRow<LevelUp01Info>(c.Level);
    if (!level) {
        // Past the last row: the experience keeps adding up, there is nothing more to reach.
        Announce(ECoreEventType::EID_PlayerGainExp, ExpProgress{c.CurrentLvExp, 0});
        return;
    }
    Announce(ECoreEventType::EID_PlayerGainExp, ExpProgress{c.CurrentLvExp, level->ExpNeed});
    if (c.CurrentLvExp < level->ExpNeed || c.Level == kIntMax) return;
    c.Level += 1;
    c.CurrentLvExp = SatSub(c.CurrentLvExp, level->ExpNeed);
    EarnMoney(level->LvReward);
    Announce(ECoreEventType::EID_PlayerLvUp, static_cast<int>(level->LvReward));
    // The left-over experience may reach the next level too: look again in 100 ms, adding
    // nothing. One check waits at a time; it sees whatever arrives meanwhile.
    if (!_levelCheckPending) {
        _levelCheckPending = true;
        StartRoutine(AddExpAgainLater());
    }
}

eng::Task<void> DataMgr::AddExpAgainLater() {
    co_await eng::Seconds(0.1);
    _levelCheckPending = false;
    AddExp(0);
}

void DataMgr::RecordBuilding(const Scene01Info& info) {
    CharacterData& c = characterData();
    c.recordedBuildings.push_back(info);
    c.reccordBytes = FuncUtil::ObjectToBytes(c.recordedBuildings);
}

// --- gold -------------------------------------------------------------------------------------

void DataMgr::PayOrAddGold(std::string_view amount, bool pay) {
    const char* op = pay ? "PayGold" : "AddGold";
    mpz_class value;
    if (!ParseBig(amount, value)) {
        eng::Log::Error(
            fmt::format("[DataMgr] {0}: '{1}' is not a whole number; the gold is unchanged", op, amount));
        return;
    }
    CharacterData& c = characterData();
    mpz_class gold;
    if (!ParseBig(c.Gold, gold)) {
        eng::Log::Error(fmt::format(
            "[DataMgr] {0}: the gold '{1}' is not a whole number; it is left as it is", op, c.Gold));
        return;
    }
    if (pay)
        mpz_sub(gold.get_mpz_t(), gold.get_mpz_t(), value.get_mpz_t());
    else
        mpz_add(gold.get_mpz_t(), gold.get_mpz_t(), value.get_mpz_t());
    c.Gold = gold.get_str();
    const int sign = mpz_sgn(value.get_mpz_t());
    DispachGoldEvent(pay ? -sign : sign, std::string(amount));
}

void DataMgr::AddGold(std::string_view amount) {
    PayOrAddGold(amount, false);
}
void DataMgr::AddGold(float title, int unit) {
    PayOrAddGold(GetFloatGold(title, unit, true), false);
}
void DataMgr::PayGold(std::string_view amount) {
    PayOrAddGold(amount, true);
}
void DataMgr::PayGold(float title, int unit) {
    PayOrAddGold(GetFloatGold(title, unit, true), true);
}

void DataMgr::DispachGoldEvent(int sign, const std::string& amount) {
    if (sign > 0)
        Announce(ECoreEventType::EID_RewardGold, amount);
    else if (sign < 0)
        Announce(ECoreEventType::EID_PayGold, amount);
    Announce(ECoreEventType::EID_REFRESH_UISKILL, 0);
}

std::string DataMgr::GetCurrentGold() {
    return LargeNumberModel::GetAbbreviationNumber(characterData().Gold);
}

std::string DataMgr::GetFloatGold(float title, int unit, bool isTrim) {
    return LargeNumberModel::GetFloatGold(title, unit, isTrim);
}
NumUnitInfo DataMgr::converCostAndUnit(float num, int unit) {
    return LargeNumberModel::converCostAndUnit(num, unit);
}
std::string DataMgr::getUnit(int arg) {
    return LargeNumberModel::getUnit(arg);
}

// --- diamonds ---------------------------------------------------------------------------------

void DataMgr::AddFreeDiamond(int amount) {
    AccountData& a = accountData();
    a.FreeDiamond = SatAdd(a.FreeDiamond, amount);
    DispachFreeDiamondEvent(amount);
}

void DataMgr::DispachFreeDiamondEvent(int amount) {
    if (amount > 0)
        Announce(ECoreEventType::EID_RewardFreeDiamond, amount);
    else if (amount < 0)
        Announce(ECoreEventType::EID_PayFreeDiamond, amount);
}

std::string DataMgr::GetTotalDiamond() {
    const AccountData& a = accountData();
    return std::to_string(static_cast<std::int64_t>(a.PayedDiamond) + a.FreeDiamond);
}

int DataMgr::GetTotalDiamondInt() {
    const AccountData& a = accountData();
    return SatAdd(a.PayedDiamond, a.FreeDiamond);
}

// --- battle progress and vibration ------------------------------------------------------------

int DataMgr::getCurSelectedChapterID() {
    return characterData().CurSelectedChapterID;
}
int DataMgr::getCurStageLevel() {
    return characterData().CurStageLevel;
}
void DataMgr::setCurStageLevel(int level) {
    characterData().CurStageLevel = level;
}

bool DataMgr::getVibrate() {
    _isVibrateOn = eng::Engine::Get().prefs().GetInt(kVibrateKey, 1) == 1;
    return _isVibrateOn;
}

void DataMgr::setVibrate(bool on) {
    _isVibrateOn = on;
    eng::Engine::Get().prefs().SetInt(kVibrateKey, on ? 1 : 0);
}

// --- shop and skills --------------------------------------------------------------------------

void DataMgr::getGlobalInfo() {
    _costPower = ConfigMgr::Instance().getValue("CostPower", "value", "Global");
    _accelerateTime = GlobalInt("ADAbilityLearnTime");
    _adPowerDouble = GlobalInt("ADPowerDouble");
    _clickCountPerSec = GlobalInt("Keep_holding_times");
}

void DataMgr::initFirstSkill() {
    constexpr int kFirstSkill = 1001;
    SkillData& skills = skillData();
    MySkillInfo s = skills.getSkillInfo(kFirstSkill);
    if (s.skillLv > 0) return;
    const auto a = ConfigMgr::DicToObject<AbilityInfo>(ConfigMgr::Instance().getLine(kFirstSkill, "Ability"));
    if (!a) {
        eng::Log::Warning("[DataMgr] initFirstSkill: there is no Ability row 1001; no skill is given");
        return;
    }
    s.skillLv = 1;
    s.isGet = true;
    s.learnTime = 0;
    s.costUnit = a->CostUnit;

    int diamonds = 0;
    s.curAtk = 0.f;
    if (const auto band = AbilityBand(1)) {
        s.curAtk = static_cast<float>(a->BaseAtk) / 1000.f * static_cast<float>(band->BaseVal);
        if (band->LvStart == 1) {
            s.curAtk *= static_cast<float>(band->ExVal);
            diamonds = band->Reward;
        }
    }

    if (!_costPower) getGlobalInfo();
    float p = 1.f;
    {
        const std::string text = _costPower.value_or("");
        char* end = nullptr;
        errno = 0;
        const float v = std::strtof(text.c_str(), &end);
        if (!text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(v))
            p = v;
        else
            eng::Log::Warning("[DataMgr] initFirstSkill: the Global CostPower '" + text +
                              "' is not a number; the cost grows by 1");
    }
    float cost = 0.f;
    if (const auto band = AbilityBand(2)) {
        cost = static_cast<float>(a->BaseCost) / 1000.f * p * p;
        if (band->LvStart == 2) cost *= static_cast<float>(band->BaseVal);
    }
    const NumUnitInfo next = converCostAndUnit(cost, a->CostUnit);
    s.nextLvUpCost = next.num;
    s.newxtLvUpUnit = next.index;

    skills.saveSkillInfo(a->Id, s);
    AddFreeDiamond(diamonds);
}

void DataMgr::GetAtk(MySkillAtk& acc, const MySkillInfo& skill) {
    const std::int64_t have = acc.unit;
    const std::int64_t add = skill.costUnit;
    if (add < have - 2) return;  // too small to count
    if (add < have) {
        acc.atk += skill.curAtk * 0.001f;
        return;
    }
    for (std::int64_t d = add - have; d > 0 && acc.atk != 0.f; --d) acc.atk *= 0.001f;
    acc.atk += skill.curAtk;
    acc.unit = skill.costUnit;
}

int DataMgr::RefreshShopItems(std::int64_t now) {
    itemIDList.clear();
    std::int64_t product = 1;
    for (const auto& [id, item] : shopData().shopDataDic.ShopDic) {
        if (!item.isActive) continue;
        if (now - item.itemActiveTime < item.COUNTDOWN_TIME)
            product = std::clamp(product * item.atkMultiple, kIntMin, kIntMax);
        else
            itemIDList.push_back(id);
    }
    for (const int id : itemIDList) shopData().removeShopItemInfo(id);
    return static_cast<int>(product);
}

void DataMgr::ShopItemUpdate() {
    _atkMultiple = RefreshShopItems(SecondsSince(_dateTime));
    Announce(ECoreEventType::EID_REFRESH_PLAYERATK, skillData().getAllSkillAtk());
}

void DataMgr::AddShopItem(int itemId) {
    const auto r =
        ConfigMgr::DicToObject<ADMultipleItemInfo>(ConfigMgr::Instance().getLine(itemId, "ADMultipleItem"));
    if (!r) {
        eng::Log::Warning(fmt::format("[DataMgr] AddShopItem: there is no ADMultipleItem row {0}", itemId));
        return;
    }
    const std::int64_t now = SecondsSince(std::chrono::sys_seconds{});
    // An item whose time is up goes first, so that buying it again starts it anew instead of
    // extending a run that is already over.
    RefreshShopItems(SecondsSince(_dateTime));
    ShopItemInfo item;
    item.itemID = itemId;
    item.isActive = true;
    item.COUNTDOWN_TIME = r->Time;
    item.itemActiveTime = now;
    item.atkMultiple = r->Multiple;
    shopData().saveShopItemInfo(itemId, item);
    ShopItemUpdate();
}

std::string DataMgr::GetCurrentAtk() {
    const MySkillAtk sum = skillData().getAllSkillAtk();
    std::string text = GetFloatGold(sum.atk, sum.unit, true);
    // A whole number has no leading zeros ("0500" is 500); nothing at all shows as 1.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
    return text.empty() ? "1" : text;
}

std::string DataMgr::GetCurrentDps() {
    return fmt::format("{0}/s", LargeNumberModel::GetAbbreviationNumber(GetCurrentAtk()));
}

}  // namespace game
