// What the user is told when the options could not be saved.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/kernel/profile.h"

// "Die Einstellungen konnten nicht gespeichert werden." and, on the next
// line, the reason in the user's words.
CString SaveFailureMessage(kernel::ProfileProblem problem);

// The reason alone, one German sentence.
const char* DescribeSaveProblem(kernel::ProfileProblem problem);
