#include "platform/commdlg/file_names.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace commdlg {

namespace {

// A byte outside any well-formed character: after every real character, each by its value.
constexpr char32_t kStrayByte = 0x110000;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed character at `at`, or 0.
std::size_t WellFormedLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
    return length;
}

char32_t Decode(std::string_view text, std::size_t& at)
{
    const std::size_t length = WellFormedLength(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 0) {
        ++at;
        return kStrayByte + lead;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += length;
    return code;
}

char32_t FoldCase(char32_t code)
{
    if (code >= 'A' && code <= 'Z') return code + ('a' - 'A');
    // The capitals of Latin-1, the German umlauts among them, but not the multiplication sign.
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;
    return code;
}

std::u32string Folded(std::string_view text)
{
    std::u32string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
        folded.push_back(FoldCase(Decode(text, at)));
    return folded;
}

// The plain letters of the accented small letters of Latin-1, U+00E0 to U+00FF;
// '\0' where a character stands for itself, '+' for ae, ss and th.
constexpr char kPlainLetters[] = "aaaaaa+ceeeeiiiidnooooo\0ouuuuy+y";

void AppendPrimary(std::u32string& key, char32_t folded)
{
    if (folded == 0xDF) {
        key += U"ss";
        return;
    }
    if (folded < 0xE0 || folded > 0xFF) {
        key.push_back(folded);
        return;
    }
    const char plain = kPlainLetters[folded - 0xE0];
    if (plain == '\0')
        key.push_back(folded);
    else if (plain != '+')
        key.push_back(static_cast<char32_t>(plain));
    else
        key += folded == 0xE6 ? U"ae" : U"th";
}

struct SortKey {
    std::u32string primary;
    std::u32string folded;
};

SortKey KeyOf(std::string_view name)
{
    SortKey key;
    key.folded = Folded(name);
    key.primary.reserve(key.folded.size());
    for (char32_t code : key.folded)
        AppendPrimary(key.primary, code);
    return key;
}

bool MatchFolded(const std::u32string& name, const std::u32string& pattern)
{
    // Greedy with one step back to the last star: linear in practice, never worse than the product.
    std::size_t n = 0, p = 0, starAt = std::u32string::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            starName = n;
        } else if (starAt != std::u32string::npos) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

}  // namespace

std::size_t NextCharacter(std::string_view text, std::size_t at)
{
    const std::size_t length = WellFormedLength(text, at);
    return at + (length == 0 ? 1 : length);
}

std::vector<FileFilter> ParseFilter(LPCSTR filter)
{
    std::vector<FileFilter> filters;
    if (!filter) return filters;
    for (LPCSTR at = filter; *at;) {
        FileFilter entry;
        entry.description = at;
        at += entry.description.size() + 1;
        if (!*at) break;
        entry.patterns = at;
        at += entry.patterns.size() + 1;
        filters.push_back(std::move(entry));
    }
    return filters;
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> SplitPatterns(std::string_view text)
{
    std::vector<std::string> patterns;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pattern = TrimBlanks(text.substr(start, end - start));
        if (!pattern.empty()) patterns.emplace_back(pattern);
        start = end + 1;
    }
    return patterns;
}

bool HasWildcards(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    const std::u32string folded = Folded(name);
    if (MatchFolded(folded, Folded(pattern))) return true;
    constexpr std::string_view kAnyExtension = ".*";
    if (pattern.size() < kAnyExtension.size() || !pattern.ends_with(kAnyExtension)) return false;
    if (name.find('.') != std::string_view::npos) return false;
    return MatchFolded(folded, Folded(pattern.substr(0, pattern.size() - kAnyExtension.size())));
}

bool MatchesAny(std::string_view name, const std::vector<std::string>& patterns)
{
    if (patterns.empty()) return true;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return MatchesPattern(name, pattern); });
}

void SortNames(std::vector<std::string>& names)
{
    // The keys are made once per name, not once per comparison.
    std::vector<SortKey> keys;
    keys.reserve(names.size());
    for (const std::string& name : names)
        keys.push_back(KeyOf(name));
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a].primary != keys[b].primary) return keys[a].primary < keys[b].primary;
        if (keys[a].folded != keys[b].folded) return keys[a].folded < keys[b].folded;
        return names[a] < names[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(names[index]));
    names = std::move(sorted);
}

}  // namespace commdlg
