/*
 * Maps the names of platform styles and command ids to their numbers. The table is built on the
 * first call, shared by later ones and never changed.
 */
#include "tools/rc/symbols.h"

#include <map>

#include "platform/user/styles.h"

namespace rc {

// The match is exact, case included. The preprocessor does not consult this table, so a #define of
// one of these names replaces it before the parser sees the token. A new name needs an entry here
// as well as its constant in the header.
std::optional<std::uint32_t> BuiltInSymbol(const std::string& name)
{
    // The values come from the same header USER uses, so the script and the
    // dialog manager cannot disagree about a style.
    static const std::map<std::string, std::uint32_t> kSymbols = {
        {"WS_OVERLAPPED", WS_OVERLAPPED},
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_MAXIMIZE", WS_MAXIMIZE},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_SETFONT", DS_SETFONT},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"ES_LEFT", ES_LEFT},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
    };
    auto found = kSymbols.find(name);
    // An empty result, not zero, marks an unknown name, because zero can be a real value.
    if (found == kSymbols.end()) return std::nullopt;
    return found->second;
}

}  // namespace rc
