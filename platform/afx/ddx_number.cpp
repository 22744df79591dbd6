// Whole numbers exchanged with dialog fields, refused with a message when the
// text is no number or lies outside its range.
#include "platform/afx/ddx_number.h"

#include <string>

#include "platform/kernel/kernel.h"

namespace {

// Turns the text of a dialog field into a number of at most 16 bits and builds the messages shown
// on a refusal. ParseDdxNumber walks the text once from left to right and writes its result after
// the last check.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

BOOL ParseDdxNumber(LPCSTR text, BOOL bSigned, LONG* value)
{
    if (!text || !value) return FALSE;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    // Taken before the sign is skipped, for the zero test below: "00" leaves '0' here and passes,
    // "-0" leaves '-' and is refused.
    const char first = *p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') return FALSE;
    long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        // This also bounds the sum: at most 65535 before a step, so at most 655359 after it.
        if (number > 65535) return FALSE;  // too long for 16 bits, whatever follows
    }
    while (IsBlank(*p))
        ++p;
    if (*p != '\0') return FALSE;
    if (negative) number = -number;
    if (number == 0 && first != '0') return FALSE;
    // 40000 gets through the digit loop but is refused here when bSigned is set.
    if (bSigned ? (number < -32768 || number > 32767) : (negative || number > 65535)) return FALSE;
    *value = static_cast<LONG>(number);
    return TRUE;
}

CString DdxNotANumberMessage()
{
    return "Please enter an integer.";
}

CString DdxRangeMessage(LONG minimum, LONG maximum)
{
    char low[16], high[16];
    wsprintf(low, "%ld", static_cast<long>(minimum));
    wsprintf(high, "%ld", static_cast<long>(maximum));
    return FormatString2("Please enter an integer between %1 and %2.", low, high);
}

CString FormatString2(LPCSTR templateText, LPCSTR first, LPCSTR second)
{
    std::string out;
    for (const char* p = templateText ? templateText : ""; *p; ++p) {
        // Inserted text is not scanned again, so a "%2" inside first stays as it is.
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            out += (p[1] == '1') ? (first ? first : "") : (second ? second : "");
            ++p;
        } else {
            out += *p;
        }
    }
    return CString(out);
}
