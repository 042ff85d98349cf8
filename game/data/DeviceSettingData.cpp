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
    const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
        error = j.is_discarded() ? "it is not well-formed JSON" : "it is not a JSON object";
        return false;
    }
    stored::ReadNotes notes;
    stored::Read(j, "DeviceSettingData", "EnableVibration", out.EnableVibration, notes);
    stored::Read(j, "DeviceSettingData", "GlobalVolume", out.GlobalVolume, notes);
    stored::Read(j, "DeviceSettingData", "AgreePrivacypolicy", out.AgreePrivacypolicy, notes);
    stored::Read(j, "DeviceSettingData", "IsUseLocalSaving", out.IsUseLocalSaving, notes);
    skipped.insert(skipped.end(), notes.skipped.begin(), notes.skipped.end());
    return true;
}

}  // namespace game
