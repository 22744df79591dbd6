// The saver's ten options and the one section of the private profile that
// keeps them.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/kernel/profile.h"
#include "platform/win16.h"

// The quadrant of travel; it selects one of the four pictures.
enum Heading : int { SE = 0, NE = 1, NW = 2, SW = 3 };
constexpr int kHeadingCount = 4;

struct SaverSettings {
    std::int16_t nSpeedX;
    std::int16_t nSpeedY;
    std::int16_t nFramesPerSecond;
    std::uint16_t nClearSeconds;
    BOOL bLeaveTrace;
    BOOL bRubberCorners;
    CString strPicture[kHeadingCount];
};

// The ranges the configuration dialog accepts for the numbers, and that
// settings given for one run must keep too.
struct SettingRange {
    int low;
    int high;
};
constexpr SettingRange kSpeedRange{1, 100};
constexpr SettingRange kFramesPerSecondRange{1, 50};
constexpr SettingRange kClearSecondsRange{0, 3600};

SaverSettings ReadSettings();

// What ReadSettings gives without a profile.
SaverSettings DefaultSettings();
// Writes all ten keys in one save of the profile: afterwards the file holds
// every new value, or it is the old file, unchanged. None, or why not.
kernel::ProfileProblem WriteSettings(const SaverSettings& settings);
