#include "game/data/DeviceSettingData.h"

#include "game/data/StoredJson.h"

namespace game {

using stored::Json;

std::string DeviceSettingData::ToJsonText() const {
    Json j = Json::object();
    j["EnableVibration"] = EnableVibration;
    j["GlobalVolume"] = stored::Float(GlobalVolume);
    j["AgreePrivacypolicy"] = AgreePrivacypolicy;
    j["IsUseLocalSaving"] = IsUseLocalSaving;
    return j.dump();
}

bool DeviceSettingData::FromJsonText(std::string_view text, DeviceSettingData& out, std::string& error,
                                     std::vector<std::string>& skipped) {
    stored::ReadJson j;
    if (!stored::ParseObject(text, j, error)) return false;
    stored::ReadNotes notes;
    stored::Read(j, "DeviceSettingData", "EnableVibration", out.EnableVibration, notes);
    stored::Read(j, "DeviceSettingData", "GlobalVolume", out.GlobalVolume, notes);
    stored::Read(j, "DeviceSettingData", "AgreePrivacypolicy", out.AgreePrivacypolicy, notes);
    stored::Read(j, "DeviceSettingData", "IsUseLocalSaving", out.IsUseLocalSaving, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
    return true;
}

}  // namespace game
