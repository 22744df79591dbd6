// The number rules of dialog data exchange: how a field's text becomes a
// 16-bit number, and the messages shown when it does not.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/win16.h"

// A decimal integer with an optional sign and nothing but blanks or tabs
// around it, that fits 16 bits (signed, or unsigned without a minus sign).
// A zero counts only when its first non-blank character is the digit 0, so
// "+0" and "-0" are refused. FALSE leaves *value unchanged.
BOOL ParseDdxNumber(LPCSTR text, BOOL bSigned, LONG* value);

// "Please enter an integer."
CString DdxNotANumberMessage();
// "Please enter an integer between MIN and MAX."
CString DdxRangeMessage(LONG minimum, LONG maximum);

// Replaces %1 and %2 in the template with the two texts, as the framework's
// message formatting does.
CString FormatString2(LPCSTR templateText, LPCSTR first, LPCSTR second);
