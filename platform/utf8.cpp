// Reading characters out of UTF-8 bytes one at a time, and writing them back.
#include "platform/utf8.h"

#include <cstdint>

namespace utf8 {

namespace {

bool IsContinuation(std::uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many continuation bytes a lead byte announces, and the range the byte
// after it must lie in, so that overlong forms, surrogates and values past
// U+10FFFF are caught at the second byte already.
struct LeadRule {
    int continuations;
    std::uint8_t secondLow;
    std::uint8_t secondHigh;
};

std::optional<LeadRule> RuleFor(std::uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return LeadRule{1, 0x80, 0xBF};
    if (lead == 0xE0) return LeadRule{2, 0xA0, 0xBF};
    if (lead == 0xED) return LeadRule{2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return LeadRule{2, 0x80, 0xBF};
    if (lead == 0xF0) return LeadRule{3, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return LeadRule{3, 0x80, 0xBF};
    if (lead == 0xF4) return LeadRule{3, 0x80, 0x8F};
    return std::nullopt;
}

struct Character {
    std::size_t end;
    char32_t code;
    bool wellFormed;
};

// The character starting at `at` (< text.size()): where it ends and what it is.
Character ReadCharacter(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<std::uint8_t>(text[at++]);
    if (lead < 0x80) return {at, lead, true};
    const std::optional<LeadRule> rule = RuleFor(lead);
    if (!rule) return {at, kReplacementCharacter, false};

    char32_t code = lead & (0x3F >> rule->continuations);
    for (int i = 0; i < rule->continuations; ++i) {
        if (at >= text.size()) return {at, kReplacementCharacter, false};
        const auto byte = static_cast<std::uint8_t>(text[at]);
        const bool fits = i == 0 ? byte >= rule->secondLow && byte <= rule->secondHigh : IsContinuation(byte);
        // The bytes taken so far are one ill-formed piece; the byte that broke
        // the sequence starts the next character.
        if (!fits) return {at, kReplacementCharacter, false};
        code = (code << 6) | (byte & 0x3F);
        ++at;
    }
    return {at, code, true};
}

}  // namespace

std::size_t NextCharacterEnd(std::string_view text, std::size_t at)
{
    if (at >= text.size()) return text.size();
    return ReadCharacter(text, at).end;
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
    for (int i = 0; i < 3 && start > 0 && IsContinuation(static_cast<std::uint8_t>(text[start])); ++i)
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

std::size_t FittingPrefix(std::string_view text, std::size_t maxBytes)
{
    return maxBytes >= text.size() ? text.size() : CharacterStartAt(text, maxBytes);
}

std::vector<char32_t> Decode(std::string_view text)
{
    std::vector<char32_t> codes;
    codes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Character character = ReadCharacter(text, at);
        codes.push_back(character.code);
        at = character.end;
    }
    return codes;
}

std::optional<std::vector<char32_t>> DecodeStrict(std::string_view text)
{
    std::vector<char32_t> codes;
    codes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Character character = ReadCharacter(text, at);
        if (!character.wellFormed) return std::nullopt;
        codes.push_back(character.code);
        at = character.end;
    }
    return codes;
}

std::string Encode(char32_t code)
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

}  // namespace utf8
