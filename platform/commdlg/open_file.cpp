// The file-open dialog's entry point. Only this lies in this file, so a
// program that brings its own GetOpenFileName (a test answering for the
// user) links without the dialog.
#include "platform/commdlg/file_dialog.h"

namespace {

bool IsValidRequest(const OPENFILENAME* lpofn)
{
    return lpofn && lpofn->lStructSize == sizeof(OPENFILENAME) && lpofn->lpstrFile && lpofn->nMaxFile > 0;
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME lpofn)
{
    if (!IsValidRequest(lpofn)) return FALSE;
    return commdlg::RunOpenFileDialog(*lpofn);
}
