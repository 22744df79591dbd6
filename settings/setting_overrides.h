// Settings given for a single run, over those the profile holds: a screen-
// saver daemon passes them on the command line of its hacks. Nothing of them
// is written back.
#pragma once

#include <optional>

#include "settings/saver_settings.h"

struct SettingOverrides {
    // The settings not given take their defaults instead of the profile's:
    // for a settings program that passes only what differs from them.
    bool bDefaultsUnderneath = false;
    std::optional<std::int16_t> nSpeedX{};
    std::optional<std::int16_t> nSpeedY{};
    std::optional<std::int16_t> nFramesPerSecond{};
    std::optional<std::uint16_t> nClearSeconds{};
    std::optional<BOOL> bLeaveTrace{};
    std::optional<BOOL> bRubberCorners{};
    std::optional<CString> strPicture[kHeadingCount]{};
};

// The settings with every override that is set put in place.
void ApplyOverrides(const SettingOverrides& overrides, SaverSettings& settings);
