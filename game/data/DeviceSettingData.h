/*
 * Holds the device settings as plain public values that convert to JSON text and back.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The stored device settings.
class DeviceSettingData {
public:
    // A fresh object has every switch off and the volume at 0.
    bool EnableVibration = false;
    float GlobalVolume = 0.f;
    bool AgreePrivacypolicy = false;
    bool IsUseLocalSaving = false;

    std::string ToJsonText() const;
    static bool FromJsonText(std::string_view text, DeviceSettingData& out, std::string& error,
                             std::vector<std::string>& skipped);
};

}  // namespace game
