/*
 * Holds the player, account, device, shop and skill records in memory, reads the first three from
 * Prefs and writes them back together in one transaction. Spending and level-ups request a save
 * for the end of the frame, Update autosaves, and pause, quit and destroy save at once; all of
 * these end in SaveOnDevice. Reading falls back from the stored text to numbered backups, then to
 * whatever could be read or a fresh record. Income is measured in ten-second buckets and the rate
 * is stored with the save time, so PayOfflineEarnings has to run before a save renews that time.
 */
#include "game/data/DataMgr.h"

#include <fmt/format.h>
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
#include "engine/core/Time.h"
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

// The 32-bit limits are held as 64-bit values, so they can be compared with sums and products
// before these are narrowed.
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

int Clamp32(std::int64_t v) {
    return static_cast<int>(std::clamp(v, kIntMin, kIntMax));
}
int SatAdd(int a, int b) {
    // The sum is formed in 64 bits and then clamped: 2147483647 + 1 stays 2147483647 instead of
    // overflowing, which is undefined for int.
    return Clamp32(static_cast<std::int64_t>(a) + b);
}
int SatSub(int a, int b) {
    return Clamp32(static_cast<std::int64_t>(a) - b);
}

template <class T>
void Announce(int id, T payload) {
    // The event's type follows the type of the argument, so an int payload goes out as
    // CoreEvent<int>. Callers cast where the type has to be exact.
    EventMgr::DispatchEvent(CoreEvent<T>(id, std::move(payload)));
}

// The current UTC time as the JSON writer writes a date-time: a quoted ISO 8601 text with up to
// seven fraction digits, ending in Z.
std::string AsJsonDate(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto secs = floor<seconds>(now);
    // The fraction is counted in steps of 100 ns, the unit of the seventh decimal. Because secs is
    // rounded down, it is never negative.
    const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(now - secs).count();
    const std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string out = "\"";
    out += buf;
    // Half a second is 5000000 ticks, printed as ".5000000" and trimmed to ".5". With ticks above
    // 0 there is a digit other than 0, so the trimming stops before it reaches the dot; a whole
    // second gets no fraction at all.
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

// Reads what AsJsonDate writes (the quotes, the fraction and the Z are required as written).
std::optional<std::chrono::system_clock::time_point> ParseJsonDate(std::string_view text) {
    using namespace std::chrono;
    // The shortest valid text has 22 characters: two quotes, 19 for date and time, and the Z. This
    // check also keeps the substr calls below within the text.
    if (text.size() < 22 || text.front() != '"' || text.back() != '"') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    if (text.back() != 'Z') return std::nullopt;
    text.remove_suffix(1);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char tail[2] = {};
    const std::string main(text.substr(0, 19));
    // Exactly six conversions must succeed. The extra %1c catches a character left over after the
    // seconds, which would make the count seven and refuse the text.
    if (std::sscanf(main.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%1c", &y, &mo, &d, &h, &mi, &sec, tail) != 6)
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ymd.ok() refuses days that do not exist, such as 30 February. A second of 60 is let through
    // and rolls over into the next minute in the sum below.
    if (!ymd.ok() || h > 23 || mi > 59 || sec > 60 || h < 0 || mi < 0 || sec < 0) return std::nullopt;
    std::int64_t ticks = 0;
    std::string_view frac = text.substr(19);
    if (!frac.empty()) {
        // A dot and one to seven digits are accepted.
        if (frac.front() != '.' || frac.size() < 2 || frac.size() > 8) return std::nullopt;
        frac.remove_prefix(1);
        for (std::size_t i = 0; i < 7; ++i) {
            // Missing digits count as 0, so ".5" becomes 5000000 ticks and ".05" becomes 500000.
            const char c = i < frac.size() ? frac[i] : '0';
            if (c < '0' || c > '9') return std::nullopt;
            ticks = ticks * 10 + (c - '0');
        }
    }
    const auto t = sys_days{ymd} + hours{h} + minutes{mi} + seconds{sec};
    return time_point_cast<system_clock::duration>(t) +
           duration_cast<system_clock::duration>(duration<std::int64_t, std::ratio<1, 10000000>>(ticks));
}

bool ParseBig(std::string_view text, mpz_class& out) {
    // Checked first because mpz_set_str is more lenient than the stored form: it allows white
    // space inside the number.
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
        // Both ends belong to the band. Where bands overlap, the earlier row wins; the result is
        // empty when the table is missing or no band fits.
        if (band.LvStart <= lv && lv <= band.LvEnd) return band;
    }
    return std::nullopt;
}

int GlobalInt(const char* row) {
    const auto v = ConfigMgr::Instance().getValue(row, "value", "Global");
    // A missing cell reads as 0, so callers cannot tell it from a stored 0.
    return v ? ConfigMgr::ParseIntCell(*v) : 0;
}

}  // namespace

DataMgr::~DataMgr() = default;

// --- life cycle -------------------------------------------------------------------------------

void DataMgr::Init() {
    // Unlike the records below, the shop data is made anew at every Init. The player record is not
    // read here; characterData() does that at first use.
    _shopData = std::make_unique<ShopData>();
    if (!_skillData) _skillData = std::make_unique<SkillData>();
    // A record already in memory is at least as new as the stored one (changes are made in memory
    // and only saves write them out): reading it again would only lose changes.
    if (!_deviceSettingData) LoadDeviceData();
    if (!_accountData) _accountData = ReadStoredRecord<AccountData>(kAccountKey);
    // The epoch, so SecondsSince(_dateTime) counts on the same scale as the start times
    // AddShopItem stores. Any other base would shift every shop countdown.
    _dateTime = std::chrono::sys_seconds{};
    SingletonComponent<DataMgr>::Init();
}

std::optional<std::string> DataMgr::TakeNotice() {
    // Notices come out one per call, oldest first, and are gone once taken.
    if (_notices.empty()) return std::nullopt;
    std::string n = std::move(_notices.front());
    _notices.erase(_notices.begin());
    return n;
}

// Tries the stored text first, then the backups, then what could be read of the stored text, and
// last a fresh record, so the result is never null. A text that cannot be read in full is copied
// to a side key and its key leaves _storedGood, which keeps the next save from moving it into the
// backups.
template <class R>
std::unique_ptr<R> DataMgr::ReadStoredRecord(const char* key) {
    auto fresh = std::make_unique<R>();
    if (!eng::Engine::Exists()) return fresh;
    eng::Prefs& prefs = eng::Engine::Get().prefs();
    // The store as a whole is checked at the first read only, so the player gets this notice once
    // and not for each record.
    if (!_storeChecked) {
        _storeChecked = true;
        if (!prefs.movedAsideTo().empty()) {
            eng::Log::Warning(std::string(kUnreadableStoreNotice) + " (" + prefs.movedAsideTo() + ")");
            _notices.emplace_back(kUnreadableStoreNotice);
        }
    }
    // Counted as good until a check below fails.
    _storedGood.insert(key);
    std::string text = prefs.GetString(key, "");
    std::string kindNote;
    if (text.empty() && prefs.HasKey(key)) {
        // Stored under another kind: its text still is the record when it is text.
        if (auto any = prefs.GetText(key)) {
            text = std::move(*any);
            kindNote = " (it was stored as another kind of value)";
        } else {
            text.clear();
            _storedGood.erase(key);
            const std::string backup = std::string(key) + kUnreadableSuffix;
            const bool kept = prefs.Copy(key, backup);
            eng::Log::Warning("[DataMgr] the stored " + std::string(key) + " is not text" +
                              (kept ? "; it is kept under " + backup : "; it could not be kept"));
        }
    }
    // An empty text covers a key never written, one emptied by ClearDataCache, and a value that is
    // not text.
    if (text.empty()) return ReadBackup<R>(key).value_or(std::move(fresh));

    // Parsed into a second object, because a failed parse may already have filled some members;
    // `fresh` stays untouched as the last resort.
    auto read = std::make_unique<R>();
    std::string error;
    std::vector<std::string> skipped;
    const bool parsed = R::FromJsonText(text, *read, error, skipped);
    // One unreadable member is enough to go on to the backups: a complete older record is
    // preferred to a newer one with gaps.
    if (parsed && skipped.empty()) {
        if (!kindNote.empty())
            eng::Log::Warning("[DataMgr] the stored " + std::string(key) + " is read by its text" + kindNote);
        return read;
    }

    // Keep the text as it is: the next save writes the record over it.
    _storedGood.erase(key);
    const std::string backup = std::string(key) + kUnreadableSuffix;
    const bool kept = prefs.SetString(backup, text);
    std::string why;
    if (!parsed) {
        why = "cannot be read (" + error + ")";
    } else {
        why = "has members that cannot be read:";
        for (const auto& s : skipped) why += " " + s;
    }
    eng::Log::Warning("[DataMgr] the stored " + std::string(key) + " " + why + kindNote +
                      (kept ? "; its text is kept under " + backup : "; its text could not be kept"));
    if (auto older = ReadBackup<R>(key)) return std::move(*older);
    eng::Log::Warning(
        "[DataMgr] there is no readable backup of " + std::string(key) +
        (parsed ? "; the members that cannot be read keep their fresh values" : "; a fresh record is used"));
    return parsed ? std::move(read) : std::move(fresh);
}

// Tries number 1, the newest, first and takes the first backup that reads without any skipped
// member. It uses the engine directly, so the caller has to make sure that one exists.
template <class R>
std::optional<std::unique_ptr<R>> DataMgr::ReadBackup(const char* key) {
    eng::Prefs& prefs = eng::Engine::Get().prefs();
    for (int i = 1; i <= kBackupCount; ++i) {
        const std::string name = std::string(key) + kBackupSuffix + std::to_string(i);
        const auto text = prefs.GetText(name);
        if (!text || text->empty()) continue;
        auto read = std::make_unique<R>();
        std::string error;
        std::vector<std::string> skipped;
        if (R::FromJsonText(*text, *read, error, skipped) && skipped.empty()) {
            eng::Log::Warning("[DataMgr] " + std::string(key) + " is read from its backup " + name);
            return read;
        }
    }
    return std::nullopt;
}

void DataMgr::LoadOnDevice() {
    // Reads again even when the records are in memory, so changes not yet saved are lost; Init
    // keeps such records instead.
    LoadDeviceData();
    _accountData = ReadStoredRecord<AccountData>(kAccountKey);
}

void DataMgr::LoadDeviceData() {
    eng::Log::Info("读取本地数据");
    _deviceSettingData = ReadStoredRecord<DeviceSettingData>(kDeviceKey);
}

void DataMgr::LoadPlayerRecord() {
    eng::Log::Info("读取本地数据");
    // Values out of range are clamped by the record's field list, each with a warning.
    _characterData = ReadStoredRecord<CharacterData>(kCharacterKey);
    // Income is measured from here on; until enough is measured the stored rate stands.
    _incomeBucket.fill(0);
    // No ten-second period has the number -1, so an unused slot is never counted.
    _incomeBucketId.fill(-1);
    _incomeSince = eng::Engine::Exists() ? eng::Time::time() : 0.0;
}

void DataMgr::SetClocks(WallClock wall, SteadyClock steady) {
    // An empty function brings back the system clock. SecondsSince does not use these clocks, so
    // shop countdowns are not affected by them.
    _wallClock = std::move(wall);
    _steadyClock = std::move(steady);
}

// Brings the save time and the income rate up to date, builds all three texts, and then writes
// them in one transaction, so the stored records belong to the same moment. Missing records are
// loaded on the way.
bool DataMgr::SaveOnDevice() {
    if (!eng::Engine::Exists()) return false;
    // Cleared before the outcome is known, so a request waiting for the end of this frame does not
    // save a second time.
    _saveRequested = false;
    CharacterData& character = characterData();
    const auto wallNow = _wallClock ? _wallClock() : std::chrono::system_clock::now();
    character.OfflineRecord = AsJsonDate(wallNow);
    // With less than 30 s of game time measured, the rate would hang on a few payments; the rate
    // from the stored record stands until then.
    if (_incomeSince >= 0 && eng::Time::time() - _incomeSince >= 30.0)
        character.IncomePerSecond = static_cast<float>(MeasuredIncomeRate());
    const std::string characterText = character.ToJsonText();
    const std::string accountText = accountData().ToJsonText();
    const std::string deviceText = deviceSettingData().ToJsonText();

    eng::Prefs& prefs = eng::Engine::Get().prefs();
    const auto steadyNow = _steadyClock ? _steadyClock() : std::chrono::steady_clock::now();
    // Backups rotate at the first successful save of a run and then once per interval. Rotating at
    // every save would soon leave only copies from the last moments.
    const bool rotate = !_lastBackup || std::chrono::duration<double>(steadyNow - *_lastBackup).count() >=
                                            kBackupIntervalSeconds;
    bool ok = false;
    {
        eng::Prefs::Transaction transaction(prefs);
        ok = transaction.active();
        // The stored copies were good saves: they move down the backups, the oldest drops off.
        for (const char* key : {kCharacterKey, kAccountKey, kDeviceKey}) {
            // A stored copy that could not be read is kept aside already; it is no backup.
            const bool good = rotate && _storedGood.contains(key);
            // Runs from the oldest down. With three backups, 2 goes to 3, 1 to 2 and the current
            // text to 1; the other way round, the current text would end up in all three.
            for (int i = kBackupCount; ok && good && i >= 1; --i) {
                const std::string from =
                    i == 1 ? std::string(key) : std::string(key) + kBackupSuffix + std::to_string(i - 1);
                ok = prefs.Copy(from, std::string(key) + kBackupSuffix + std::to_string(i));
            }
        }
        // The && chain stops at the first failure, and Commit is then not reached.
        ok = ok && prefs.SetString(kCharacterKey, characterText) &&
             prefs.SetString(kAccountKey, accountText) && prefs.SetString(kDeviceKey, deviceText);
        ok = ok && transaction.Commit();
    }
    if (ok) {
        // All three keys now hold texts just written by this method, so any of them may become a
        // backup next time, even one that could not be read before.
        _storedGood = {kCharacterKey, kAccountKey, kDeviceKey};
        if (rotate) _lastBackup = steadyNow;
    }
    // Set after a failure too, so Update tries again after a full autosave interval and not in
    // every frame.
    _lastSaveWall = steadyNow;
    _lastSaveGame = eng::Time::time();
    if (!ok) {
        if (!_saveFailing)
            eng::Log::Error("[DataMgr] the player records could not be saved; the stored ones are unchanged");
        _saveFailing = true;
        // Told at the first failure, and again each minute while saving keeps failing.
        if (!_lastFailNotice || std::chrono::duration<double>(steadyNow - *_lastFailNotice).count() >= 60.0) {
            _lastFailNotice = steadyNow;
            _notices.emplace_back(kSaveFailingNotice);
        }
        return false;
    }
    if (_saveFailing) eng::Log::Info("[DataMgr] the player records are saved again");
    _saveFailing = false;
    // Forgetting the time lets the next failure be told at once, even within a minute of the last
    // notice.
    _lastFailNotice.reset();
    return true;
}

void DataMgr::RequestSave() {
    // The first request in a frame starts the routine and later ones join it: ten purchases in one
    // frame write the store once.
    if (_saveRequested || !eng::Engine::Exists()) return;
    _saveRequested = true;
    StartRoutine(SaveAtEndOfFrame());
}

eng::Task<void> DataMgr::SaveAtEndOfFrame() {
    co_await eng::EndOfFrame{};
    // A direct SaveOnDevice earlier in the frame has cleared the flag, and there is nothing left
    // to do.
    if (_saveRequested) SaveOnDevice();
}

void DataMgr::Update() {
    // Only a game in play autosaves: before the record is read there is nothing of the player's.
    if (!_characterData || _incomeSince < 0) return;
    const auto now = _steadyClock ? _steadyClock() : std::chrono::steady_clock::now();
    // The first call only starts both timers; without it, the time since they were last set would
    // count as unsaved play.
    if (!_autosaveStarted) {
        _autosaveStarted = true;
        _lastSaveWall = now;
        _lastSaveGame = eng::Time::time();
        return;
    }
    const double wall = std::chrono::duration<double>(now - _lastSaveWall).count();
    const double game = eng::Time::time() - _lastSaveGame;
    // Whichever limit is reached first triggers the save. SaveOnDevice resets both timers for
    // every caller, so any other save also puts off the next autosave.
    if (wall >= kAutosaveWallSeconds || game >= kAutosaveGameSeconds) SaveOnDevice();
}

void DataMgr::CountIncome(int num) {
    if (num <= 0 || !eng::Engine::Exists()) return;
    // The number of the ten-second period: at 125 s it is 12. The slot is its remainder, so the
    // array works as a ring.
    const auto id = static_cast<std::int64_t>(std::floor(eng::Time::time() / 10.0));
    const auto slot = static_cast<std::size_t>(id % kIncomeBuckets);
    // The slot still holds an older period that shared it, so its sum is dropped before counting
    // starts.
    if (_incomeBucketId[slot] != id) {
        _incomeBucketId[slot] = id;
        _incomeBucket[slot] = 0;
    }
    _incomeBucket[slot] += num;
}

// For example, with measuring begun at 60 s, now at 125 s and a window of at least 65 s, the span
// is 65 and periods 6 to 12 count. If they hold 1300 money, that is 20 per game second, or 40 per
// real second at a time scale of 2.
double DataMgr::MeasuredIncomeRate() const {
    if (_incomeSince < 0 || !eng::Engine::Exists()) return 0.0;
    const double now = eng::Time::time();
    // Soon after loading, less than a full window has passed; dividing by the whole window would
    // make the rate too low.
    const double span = std::min(kIncomeWindowSeconds, now - _incomeSince);
    if (span <= 0) return 0.0;
    // The buckets wholly or partly inside the window; the oldest may reach a little before it.
    const auto last = static_cast<std::int64_t>(std::floor(now / 10.0));
    const auto first = static_cast<std::int64_t>(std::floor((now - span) / 10.0));
    std::int64_t sum = 0;
    // Comparing period numbers leaves out slots never used and sums too old for the window, so the
    // ring needs no cleaning when nothing is earned.
    for (int i = 0; i < kIncomeBuckets; ++i)
        if (_incomeBucketId[i] >= first && _incomeBucketId[i] <= last) sum += _incomeBucket[i];
    // Game time runs at the resort's speed: a second of real time holds timeScale of it.
    return static_cast<double>(sum) / span * eng::Time::timeScale();
}

void DataMgr::PayOfflineEarnings() {
    if (_offlinePaid) return;
    // Set before any check, so a run that pays nothing does not try again later. Call this before
    // the first save of the run: a save sets OfflineRecord to the present and leaves almost no
    // time away.
    _offlinePaid = true;
    _offline = {};
    CharacterData& c = characterData();
    const auto why = [](const std::string& text) {
        eng::Log::Info("[DataMgr] no earnings while away: " + text);
    };
    if (!c.OfflineRecord) return why("the game was never saved");
    const auto saved = ParseJsonDate(*c.OfflineRecord);
    if (!saved) {
        eng::Log::Warning("[DataMgr] no earnings while away: the stored save time " + *c.OfflineRecord +
                          " cannot be read");
        return;
    }
    const auto now = _wallClock ? _wallClock() : std::chrono::system_clock::now();
    // Rounded down on both sides of zero: 59.9 s count as 59, and a save time half a second ahead
    // gives -1, which is treated as the future.
    const std::int64_t away = std::chrono::floor<std::chrono::seconds>(now - *saved).count();
    if (away < 0) {
        eng::Log::Warning(
            fmt::format("[DataMgr] no earnings while away: the stored save time {0} is {1} s "
                        "in the future (the clock was set back)",
                        *c.OfflineRecord, -away));
        return;
    }
    if (away < kOfflineMinSeconds)
        return why(fmt::format("{0} s away is less than {1} s", away, kOfflineMinSeconds));
    if (c.IncomePerSecond <= 0.f) return why("the resort had no measured income");
    // Time beyond the maximum is not paid, and it is this capped figure that _offline reports.
    const std::int64_t paidFor = std::min(away, kOfflineMaxSeconds);
    const double money = std::floor(static_cast<double>(c.IncomePerSecond) * static_cast<double>(paidFor));
    // Limited while still a double, because converting a double too large for the integer type is
    // undefined. A rate of 3.5 over 3 s gives 10.5 and pays 10.
    const int amount = Clamp32(static_cast<std::int64_t>(std::min(money, static_cast<double>(kIntMax))));
    // AddMoney and not EarnMoney: a payment for time away must not count as income of the current
    // run and raise the measured rate.
    AddMoney(amount);
    _offline.seconds = paidFor;
    _offline.money = amount;
    eng::Log::Info(fmt::format("[DataMgr] earnings while away: {0} s away, {1} paid for, {2} money", away,
                               paidFor, amount));
    // The payment and the new save time land together: a start after a crash cannot pay again.
    SaveOnDevice();
}

void DataMgr::ClearDataCache() {
    // The account, device, shop and skill records are not touched.
    _characterData = std::make_unique<CharacterData>();
    if (eng::Engine::Exists()) eng::Engine::Get().prefs().SetString(kCharacterKey, "");
}

void DataMgr::Dispose() {
    _disposed = true;
    SingletonComponent<DataMgr>::Dispose();
    StopAllRoutines();
    // The stopped routine can no longer clear this flag itself; left set, it would block every
    // later level check.
    _levelCheckPending = false;
}

void DataMgr::OnApplicationPause(bool /*paused*/) {
    // Saves on going into the pause and on coming back, since the argument is ignored.
    SaveOnDevice();
}

void DataMgr::OnApplicationQuit() {
    SaveOnDevice();
}

void DataMgr::OnDestroy() {
    // Saves while the object is still whole; the flag then avoids a second Dispose when one was
    // called directly.
    SaveOnDevice();
    if (!_disposed) Dispose();
}

// --- records ----------------------------------------------------------------------------------

CharacterData& DataMgr::characterData() {
    // The first use reads the store and starts the income measurement, so even a plain getter can
    // have this effect.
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
    // Rounded down, and negative when `since` lies in the future.
    return floor<seconds>(system_clock::now() - since).count();
}

// --- resort money and progress ----------------------------------------------------------------

bool DataMgr::IsPlayed() {
    const CharacterData& c = characterData();
    return c.CurrentLvExp > 0 || c.Level > 1;
}

bool DataMgr::UseMoney(int num) {
    // Without this check a negative amount would pass the balance test and raise the money.
    if (num < 0) {
        eng::Log::Warning(fmt::format("[DataMgr] UseMoney: a negative amount {0} is refused", num));
        return false;
    }
    CharacterData& c = characterData();
    // The exact balance may be spent: 500 of 500 leaves 0. A refusal changes nothing and requests
    // no save.
    if (c.IntMoney < num) return false;
    c.IntMoney = SatSub(c.IntMoney, num);
    RequestSave();
    return true;
}

void DataMgr::EarnMoney(int num) {
    AddMoney(num);
    // Only money that comes through here feeds the income rate; AddMoney alone changes the balance
    // without being measured.
    CountIncome(num);
}

void DataMgr::AddMoney(int num) {
    CharacterData& c = characterData();
    // No save is requested, so the new amount reaches the store with the next save from elsewhere.
    c.IntMoney = SatAdd(c.IntMoney, num);
}

void DataMgr::AddExp(int exp) {
    // Zero has to pass: AddExpAgainLater uses it to check the level again.
    if (exp < 0) return;
    CharacterData& c = characterData();
    c.CurrentLvExp = SatAdd(c.CurrentLvExp, exp);
    const auto level = CheckedRow<LevelUp01Info>(c.Level);
    if (!level) {
        // Past the last row: the experience keeps adding up, there is nothing more to reach.
        Announce(ECoreEventType::EID_PlayerGainExp, ExpProgress{c.CurrentLvExp, 0});
        return;
    }
    // Announced before the level changes, so listeners see the experience against the need of the
    // old level, for example 130 of 100.
    Announce(ECoreEventType::EID_PlayerGainExp, ExpProgress{c.CurrentLvExp, level->ExpNeed});
    if (c.CurrentLvExp < level->ExpNeed || c.Level == kIntMax) return;
    // One level per call. With 130 experience and a need of 100, the level goes up by one and 30
    // are left, to be measured against the next row by the delayed check.
    c.Level += 1;
    c.CurrentLvExp = SatSub(c.CurrentLvExp, level->ExpNeed);
    AddMoney(level->LvReward);
    Announce(ECoreEventType::EID_PlayerLvUp, static_cast<int>(level->LvReward));
    RequestSave();
    // The left-over experience may reach the next level too: look again in 100 ms, adding
    // nothing. One check waits at a time; it sees whatever arrives meanwhile.
    if (!_levelCheckPending) {
        _levelCheckPending = true;
        StartRoutine(AddExpAgainLater());
    }
}

eng::Task<void> DataMgr::AddExpAgainLater() {
    co_await eng::Seconds(0.1);
    // Cleared before the call, so that AddExp can start another wait if the rest is enough for one
    // more level.
    _levelCheckPending = false;
    AddExp(0);
}

void DataMgr::RecordBuilding(const Scene01Info& info) {
    CharacterData& c = characterData();
    c.recordedBuildings.push_back(info);
    // The whole list is encoded again because the JSON stores buildings only through these bytes.
    // Adding to the list alone would lose the building at the next load.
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
    // The result may be negative: 300 minus 500 is kept as "-200", a form ParseBig reads again.
    c.Gold = gold.get_str();
    const int sign = mpz_sgn(value.get_mpz_t());
    // The event follows the direction in which the gold moved: paying "-5" raises it and is
    // announced as a reward. The text is passed on as given, sign included.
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
    // Sent after every change, and also for an amount of zero, which sends neither of the events
    // above.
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
    // A negative amount takes diamonds away. The event carries the amount asked for, even if the
    // balance was clamped; zero sends nothing.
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
    // Added in 64 bits, so the text is exact where GetTotalDiamondInt stops at the limit:
    // 2000000000 and 1000000000 show as "3000000000" here and give 2147483647 there.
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
    // On unless something was stored; any stored value other than 1 counts as off.
    _isVibrateOn = eng::Engine::Get().prefs().GetInt(kVibrateKey, 1) == 1;
    return _isVibrateOn;
}

void DataMgr::setVibrate(bool on) {
    _isVibrateOn = on;
    // Written directly to Prefs, apart from the three records that SaveOnDevice writes.
    eng::Engine::Get().prefs().SetInt(kVibrateKey, on ? 1 : 0);
}

// --- shop and skills --------------------------------------------------------------------------

void DataMgr::getGlobalInfo() {
    // Kept as optional text and parsed in initFirstSkill, which can then tell a missing or
    // malformed value from a number.
    _costPower = ConfigMgr::Instance().getValue("CostPower", "value", "Global");
    _accelerateTime = GlobalInt("ADAbilityLearnTime");
    _adPowerDouble = GlobalInt("ADPowerDouble");
    _clickCountPerSec = GlobalInt("Keep_holding_times");
}

void DataMgr::initFirstSkill() {
    constexpr int kFirstSkill = 1001;
    SkillData& skills = skillData();
    MySkillInfo s = skills.getSkillInfo(kFirstSkill);
    // A skill that has a level is left alone, so calling this at every start gives the skill and
    // its diamonds once.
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
        // For example, a BaseAtk of 5000 and a BaseVal of 2 give 10. If the band starts at level
        // 1, an ExVal of 3 makes it 30 and the band's diamonds are given too.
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
        // The text must be used up to its end and be finite: "1.5x", an empty text and "inf" all
        // leave the factor at 1.
        if (!text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(v))
            p = v;
        else
            eng::Log::Warning("[DataMgr] initFirstSkill: the Global CostPower '" + text +
                              "' is not a number; the cost grows by 1");
    }
    float cost = 0.f;
    if (const auto band = AbilityBand(2)) {
        // The cost of the next step, to level 2, takes the factor twice: a BaseCost of 2000 with a
        // factor of 1.5 gives 4.5. Without a band for level 2 the cost stays 0.
        cost = static_cast<float>(a->BaseCost) / 1000.f * p * p;
        if (band->LvStart == 2) cost *= static_cast<float>(band->BaseVal);
    }
    const NumUnitInfo next = converCostAndUnit(cost, a->CostUnit);
    s.nextLvUpCost = next.num;
    s.newxtLvUpUnit = next.index;

    // `s` is a copy, so nothing above takes effect until it is saved here.
    skills.saveSkillInfo(a->Id, s);
    AddFreeDiamond(diamonds);
}

void DataMgr::GetAtk(MySkillAtk& acc, const MySkillInfo& skill) {
    // Widened to 64 bits so that the differences below cannot overflow.
    const std::int64_t have = acc.unit;
    const std::int64_t add = skill.costUnit;
    if (add < have - 2) return;  // too small to count
    if (add < have) {
        acc.atk += skill.curAtk * 0.001f;
        return;
    }
    // Brings the sum up to the larger unit, one factor of 1000 per step: 500 in unit 1 plus 3 in
    // unit 2 gives 3.5 in unit 2. The loop ends early at zero, so a wide gap costs few rounds.
    for (std::int64_t d = add - have; d > 0 && acc.atk != 0.f; --d) acc.atk *= 0.001f;
    acc.atk += skill.curAtk;
    acc.unit = skill.costUnit;
}

int DataMgr::RefreshShopItems(std::int64_t now) {
    // Expired ids are collected first and removed after the loop, because erasing from the
    // dictionary while walking it could invalidate the iterator.
    itemIDList.clear();
    std::int64_t product = 1;
    for (const auto& [id, item] : shopData().shopDataDic.ShopDic) {
        if (!item.isActive) continue;
        // An item is over as soon as its full time has passed: with 60 s, it counts at 59 and is
        // removed at 60.
        if (now - item.itemActiveTime < item.COUNTDOWN_TIME)
            product = std::clamp(product * item.atkMultiple, kIntMin, kIntMax);
        else
            itemIDList.push_back(id);
    }
    for (const int id : itemIDList) shopData().removeShopItemInfo(id);
    return static_cast<int>(product);
}

void DataMgr::ShopItemUpdate() {
    // Set before the event goes out, so a listener that reads the multiple gets the new one.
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
    // Counted from the epoch, the same base as _dateTime after Init.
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
    // Saved before the update, so the multiple computed there already includes the new item.
    shopData().saveShopItemInfo(itemId, item);
    ShopItemUpdate();
}

std::string DataMgr::GetCurrentAtk() {
    const MySkillAtk sum = skillData().getAllSkillAtk();
    std::string text = GetFloatGold(sum.atk, sum.unit, true);
    // A whole number has no leading zeros ("0500" is 500); nothing at all shows as 1.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
    // For "000" no other digit is found, the whole text is erased and "1" is returned.
    return text.empty() ? "1" : text;
}

std::string DataMgr::GetCurrentDps() {
    // Abbreviates the plain digits from GetCurrentAtk, so the fallback of 1 applies here too.
    return fmt::format("{0}/s", LargeNumberModel::GetAbbreviationNumber(GetCurrentAtk()));
}

}  // namespace game
