// KERNEL's string helpers: wsprintf, lstrcmp and lstrcmpi.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"

namespace {

// Formats text into a caller's buffer and compares strings, with null strings compared as empty
// ones. wsprintf collects its output in a std::string, passing converted arguments through
// AppendPadded, and copies it out once at the end. The buffer's size is never passed in, so the
// caller must provide room for the result and its terminator, up to 1025 bytes.
constexpr std::size_t kWsprintfLimit = 1024;  // characters wsprintf writes at most, whatever it is asked

// Text longer than the width is kept whole, since fill is then negative.
void AppendPadded(std::string& out, const std::string& text, int width, bool left, char pad)
{
    int fill = width - static_cast<int>(text.size());
    if (fill > 0 && !left) {
        // Zeros go between the sign and the digits: "-42" in width 5 becomes "-0042".
        if (pad == '0' && !text.empty() && text[0] == '-') {
            out += '-';
            out.append(static_cast<std::size_t>(fill), '0');
            out.append(text, 1, std::string::npos);
            return;
        }
        out.append(static_cast<std::size_t>(fill), pad);
    }
    out += text;
    if (fill > 0 && left) out.append(static_cast<std::size_t>(fill), ' ');
}

}  // namespace

int wsprintf(LPSTR buffer, LPCSTR format, ...)
{
    if (!buffer || !format) return 0;
    std::string out;
    va_list args;
    va_start(args, format);
    // The limit is tested between items only, so one long string can overshoot it; the resize
    // after the loop cuts the excess.
    for (const char* p = format; *p && out.size() < kWsprintfLimit; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        bool left = false;
        char pad = ' ';
        for (; *p == '-' || *p == '0'; ++p) {
            if (*p == '-')
                left = true;
            else
                pad = '0';
        }
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width * 10 + (*p - '0');
        bool isLong = false;
        if (*p == 'l') {
            isLong = true;
            ++p;
        }
        char number[32];
        switch (*p) {
            case 'd':
            case 'i':
                // The argument must have the type the format names: long is wider than int on
                // 64-bit Linux, so an 'l' too many or too few misreads the list.
                std::snprintf(number, sizeof number, "%ld",
                              isLong ? va_arg(args, long) : static_cast<long>(va_arg(args, int)));
                AppendPadded(out, number, width, left, pad);
                break;
            case 'u':
                std::snprintf(
                    number, sizeof number, "%lu",
                    isLong ? va_arg(args, unsigned long) : static_cast<unsigned long>(va_arg(args, unsigned)));
                AppendPadded(out, number, width, left, pad);
                break;
            case 'x':
            case 'X':
                std::snprintf(
                    number, sizeof number, *p == 'x' ? "%lx" : "%lX",
                    isLong ? va_arg(args, unsigned long) : static_cast<unsigned long>(va_arg(args, unsigned)));
                AppendPadded(out, number, width, left, pad);
                break;
            case 'c':
                // Text conversions pass a blank as the pad, so a '0' flag has no effect on them.
                AppendPadded(out, std::string(1, static_cast<char>(va_arg(args, int))), width, left, ' ');
                break;
            case 's': {
                const char* text = va_arg(args, const char*);
                AppendPadded(out, text ? text : "(null)", width, left, ' ');
                break;
            }
            case '\0':
                // Steps back so that the loop's own increment lands on the terminator again
                // instead of passing it.
                --p;  // a lone '%' at the end
                break;
            default:
                // No argument is consumed here: "%.2f" prints ".2f", and the next conversion takes
                // the value meant for it.
                out += *p;  // "%%" and unknown conversions print the character
                break;
        }
    }
    va_end(args);
    if (out.size() > kWsprintfLimit) out.resize(kWsprintfLimit);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return static_cast<int>(out.size());
}

int lstrcmp(LPCSTR first, LPCSTR second)
{
    return std::strcmp(first ? first : "", second ? second : "");
}

int lstrcmpi(LPCSTR first, LPCSTR second)
{
    // Unsigned bytes make characters above 127 sort after ASCII.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(first ? first : "");
    const unsigned char* b = reinterpret_cast<const unsigned char*>(second ? second : "");
    for (;; ++a, ++b) {
        int ca = (*a >= 'A' && *a <= 'Z') ? *a - 'A' + 'a' : *a;
        int cb = (*b >= 'A' && *b <= 'Z') ? *b - 'A' + 'a' : *b;
        // Letters compare as lower case, so "_" (95) sorts before "A" (taken as 97). Equal
        // characters end the loop only at the terminator, giving 0.
        if (ca != cb || ca == 0) return ca - cb;
    }
}
