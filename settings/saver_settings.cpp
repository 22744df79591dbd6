// The saver's options: the ten keys of the section "Quirlo2", read one by one
// and written in one save.
#include "settings/saver_settings.h"

#include "platform/afx/winapp.h"

namespace {

// Carries the options between the private profile and a SaverSettings value. Both directions use
// the key names below, so a name changed here leaves values already stored under the old name
// unread. Reading fills in a default for a missing key; writing stores the ten values as one
// transaction. Both functions use the result of AfxGetApp at once, so the application object must
// exist before either is called.
constexpr LPCSTR kSection = "Quirlo2";

constexpr LPCSTR kKeySpeedX = "x Speed";
constexpr LPCSTR kKeySpeedY = "y Speed";
constexpr LPCSTR kKeyFramesPerSecond = "Pictures";
constexpr LPCSTR kKeyClearSeconds = "Delete";
constexpr LPCSTR kKeyLeaveTrace = "LeaveTrace";
constexpr LPCSTR kKeyRubberCorners = "Rubber";
// Indexed by Heading, so the order must stay SE, NE, NW, SW, here and in kDefaultPicture.
constexpr LPCSTR kKeyPicture[kHeadingCount] = {"PixSE", "PixNE", "PixNW", "PixSW"};

constexpr int kDefaultSpeedX = 20;
constexpr int kDefaultSpeedY = 10;
constexpr int kDefaultFramesPerSecond = 16;
constexpr LPCSTR kDefaultPicture[kHeadingCount] = {"QRLO2_SE.BMP", "QRLO2_NE.BMP", "QRLO2_NW.BMP", "QRLO2_SW.BMP"};

}  // namespace

SaverSettings DefaultSettings()
{
    SaverSettings settings;
    settings.nSpeedX = kDefaultSpeedX;
    settings.nSpeedY = kDefaultSpeedY;
    settings.nFramesPerSecond = kDefaultFramesPerSecond;
    settings.nClearSeconds = 0;
    settings.bLeaveTrace = FALSE;
    settings.bRubberCorners = FALSE;
    for (int heading = 0; heading < kHeadingCount; ++heading)
        settings.strPicture[heading] = kDefaultPicture[heading];
    return settings;
}

// Each key the file lacks keeps its default.
SaverSettings ReadSettings()
{
    CWinApp* app = AfxGetApp();
    const SaverSettings defaults = DefaultSettings();
    SaverSettings settings;
    settings.nSpeedX = static_cast<std::int16_t>(app->GetProfileInt(kSection, kKeySpeedX, defaults.nSpeedX));
    settings.nSpeedY = static_cast<std::int16_t>(app->GetProfileInt(kSection, kKeySpeedY, defaults.nSpeedY));
    settings.nFramesPerSecond =
        static_cast<std::int16_t>(app->GetProfileInt(kSection, kKeyFramesPerSecond, defaults.nFramesPerSecond));
    settings.nClearSeconds = app->GetProfileInt(kSection, kKeyClearSeconds, defaults.nClearSeconds);
    settings.bLeaveTrace = static_cast<BOOL>(app->GetProfileInt(kSection, kKeyLeaveTrace, defaults.bLeaveTrace));
    settings.bRubberCorners =
        static_cast<BOOL>(app->GetProfileInt(kSection, kKeyRubberCorners, defaults.bRubberCorners));
    for (int heading = 0; heading < kHeadingCount; ++heading)
        settings.strPicture[heading] =
            app->GetProfileString(kSection, kKeyPicture[heading], defaults.strPicture[heading]);
    return settings;
}

kernel::ProfileProblem WriteSettings(const SaverSettings& settings)
{
    // Every key is written, changed or not.
    CWinApp* app = AfxGetApp();
    // The writes up to the commit belong to one save. Their own results are not looked at; the
    // commit alone tells the caller whether the values reached the file.
    app->BeginProfileTransaction();
    app->WriteProfileInt(kSection, kKeySpeedX, settings.nSpeedX);
    app->WriteProfileInt(kSection, kKeySpeedY, settings.nSpeedY);
    app->WriteProfileInt(kSection, kKeyFramesPerSecond, settings.nFramesPerSecond);
    app->WriteProfileInt(kSection, kKeyClearSeconds, settings.nClearSeconds);
    app->WriteProfileInt(kSection, kKeyLeaveTrace, settings.bLeaveTrace);
    app->WriteProfileInt(kSection, kKeyRubberCorners, settings.bRubberCorners);
    for (int heading = 0; heading < kHeadingCount; ++heading)
        app->WriteProfileString(kSection, kKeyPicture[heading], settings.strPicture[heading]);
    return app->CommitProfileTransaction();
}
