/*
 * Converts the device settings to JSON text and back, with one field table driving both directions
 * so that writing and reading use the same keys.
 */
#include "game/data/DeviceSettingData.h"

#include "game/data/StoredJson.h"

namespace game {

namespace {
// A setting missing from this table is neither written nor read, so a new member needs its entry
// here.
constexpr auto kFields =
    std::make_tuple(stored::Plain("EnableVibration", &DeviceSettingData::EnableVibration),
                    stored::Plain("GlobalVolume", &DeviceSettingData::GlobalVolume),
                    stored::Plain("AgreePrivacypolicy", &DeviceSettingData::AgreePrivacypolicy),
                    stored::Plain("IsUseLocalSaving", &DeviceSettingData::IsUseLocalSaving));
}  // namespace

std::string DeviceSettingData::ToJsonText() const {
    return stored::WriteFields(*this, kFields).dump();
}

bool DeviceSettingData::FromJsonText(std::string_view text, DeviceSettingData& out, std::string& error,
                                     std::vector<std::string>& skipped) {
    return stored::ReadRecordText(text, "DeviceSettingData", out, kFields, error, skipped);
}

}  // namespace game
