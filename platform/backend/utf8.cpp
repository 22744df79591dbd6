/*
 * Decodes one sequence at a time into a local vector, which reaches the caller only once the whole
 * text has passed.
 */
#include "platform/backend/utf8.h"

namespace backend {

bool DecodeUtf8(const std::string& text, std::vector<std::uint32_t>* codePoints)
{
    static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    std::vector<std::uint32_t> decoded;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3;
        else
            return false;
        // With one byte left, a lead that needs one more gives 1 <= 1 and fails.
        if (text.size() - i <= extra) return false;  // the sequence runs past the end

        // The mask also covers the zero bit that ends a multi-byte lead's marker, which adds
        // nothing: 0xC3 gives 3, and 0xA9 after it makes 0xE9.
        std::uint32_t code = lead & (0x7Fu >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        decoded.push_back(code);
        i += extra + 1;
    }
    *codePoints = std::move(decoded);
    return true;
}

}  // namespace backend
