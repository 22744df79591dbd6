#include "platform/user/text_units.h"

#include <cstdint>
#include <cstring>

namespace user {

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many continuation bytes a lead byte announces, and the range of the
// byte after it that keeps the character well-formed (no overlong forms,
// surrogates or values past U+10FFFF). False for a byte that leads nothing.
bool LeadRange(unsigned char lead, int* continuations, unsigned char* low, unsigned char* high)
{
    *low = 0x80;
    *high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        *continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        *continuations = 2;
        if (lead == 0xE0) *low = 0xA0;
        if (lead == 0xED) *high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        *continuations = 3;
        if (lead == 0xF0) *low = 0x90;
        if (lead == 0xF4) *high = 0x8F;
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::size_t NextCharacterEnd(std::string_view text, std::size_t at)
{
    if (at >= text.size()) return text.size();
    const auto lead = static_cast<unsigned char>(text[at++]);
    int continuations = 0;
    unsigned char low = 0, high = 0;
    if (lead < 0x80 || !LeadRange(lead, &continuations, &low, &high)) return at;
    for (int i = 0; i < continuations && at < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool fits = i == 0 ? byte >= low && byte <= high : IsContinuation(byte);
        // The byte that breaks a sequence starts the next character.
        if (!fits) break;
        ++at;
    }
    return at;
}

std::size_t PreviousCharacterStart(std::string_view text, std::size_t at)
{
    if (at == 0) return 0;
    if (at > text.size()) at = text.size();
    // Every byte that is not a continuation byte starts a character, and a lead
    // byte takes at most three continuation bytes along. So walking forward
    // from the nearest such byte (or from four bytes back, where a run of
    // continuation bytes must already be characters of their own) cuts the
    // text exactly as a walk from its start does.
    std::size_t start = at - 1;
    for (int i = 0; i < 3 && start > 0 && IsContinuation(static_cast<unsigned char>(text[start])); ++i)
        --start;
    std::size_t previous = start;
    for (std::size_t next = start; next < at; next = NextCharacterEnd(text, next))
        previous = next;
    return previous;
}

std::size_t CharacterStartAt(std::string_view text, std::size_t at)
{
    if (at >= text.size()) return text.size();
    return PreviousCharacterStart(text, at + 1);
}

std::string EncodeCharacter(char32_t code)
{
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        if (code >= 0xD800 && code <= 0xDFFF) return bytes;
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code <= 0x10FFFF) {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}

std::size_t CopyTextToBuffer(std::string_view text, char* buffer, std::size_t bufferSize)
{
    if (!buffer || bufferSize == 0) return 0;
    std::size_t length = text.size();
    if (length > bufferSize - 1) length = CharacterStartAt(text, bufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

}  // namespace user
