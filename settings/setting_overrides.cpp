// Putting the overrides of one run over the settings of the profile.
#include "settings/setting_overrides.h"

namespace {

// Copies each override that holds a value over its setting and leaves the setting alone where the
// optional is empty. Presence decides, not the value: an nClearSeconds of 0 still replaces 60 from
// the profile, and FALSE still replaces TRUE.
template <typename Value>
void Take(const std::optional<Value>& override, Value& setting)
{
    if (override) setting = *override;
}

}  // namespace

void ApplyOverrides(const SettingOverrides& overrides, SaverSettings& settings)
{
    if (overrides.bDefaultsUnderneath) settings = DefaultSettings();
    Take(overrides.nSpeedX, settings.nSpeedX);
    Take(overrides.nSpeedY, settings.nSpeedY);
    Take(overrides.nFramesPerSecond, settings.nFramesPerSecond);
    Take(overrides.nClearSeconds, settings.nClearSeconds);
    Take(overrides.bLeaveTrace, settings.bLeaveTrace);
    Take(overrides.bRubberCorners, settings.bRubberCorners);
    for (int heading = 0; heading < kHeadingCount; ++heading)
        Take(overrides.strPicture[heading], settings.strPicture[heading]);
}
