// UTF-8 decoding with replacement of ill-formed bytes.
#include "platform/gdi/text_utf8.h"

#include <cstdint>

namespace gdi {

namespace {

// How many continuation bytes a lead byte announces, and the lowest and highest
// value the second byte may have, so overlong forms, surrogates and values past
// U+10FFFF are caught at the second byte already.
struct LeadRule {
    int continuations;
    std::uint8_t secondLow;
    std::uint8_t secondHigh;
};

bool RuleFor(std::uint8_t lead, LeadRule& rule)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        rule = {1, 0x80, 0xBF};
    else if (lead == 0xE0)
        rule = {2, 0xA0, 0xBF};
    else if (lead == 0xED)
        rule = {2, 0x80, 0x9F};
    else if (lead >= 0xE1 && lead <= 0xEF)
        rule = {2, 0x80, 0xBF};
    else if (lead == 0xF0)
        rule = {3, 0x90, 0xBF};
    else if (lead >= 0xF1 && lead <= 0xF3)
        rule = {3, 0x80, 0xBF};
    else if (lead == 0xF4)
        rule = {3, 0x80, 0x8F};
    else
        return false;
    return true;
}

bool IsContinuation(std::uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text)
{
    std::vector<char32_t> codes;
    codes.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[at++]);
        if (lead < 0x80) {
            codes.push_back(lead);
            continue;
        }
        LeadRule rule;
        if (!RuleFor(lead, rule)) {
            codes.push_back(kReplacementCharacter);
            continue;
        }
        char32_t code = lead & (0x3F >> rule.continuations);
        bool complete = true;
        for (int i = 0; i < rule.continuations; ++i) {
            const auto byte = at < text.size() ? static_cast<std::uint8_t>(text[at]) : 0;
            const bool fits = i == 0 ? byte >= rule.secondLow && byte <= rule.secondHigh : IsContinuation(byte);
            if (at >= text.size() || !fits) {
                // The bytes taken so far are one ill-formed piece; the byte
                // that broke the sequence starts the next one.
                complete = false;
                break;
            }
            code = (code << 6) | (byte & 0x3F);
            ++at;
        }
        codes.push_back(complete ? code : kReplacementCharacter);
    }
    return codes;
}

}  // namespace gdi
