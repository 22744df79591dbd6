// Names in the file-open dialog: filters, patterns, matching and the order
// of the lists; and the file title of a path.
#include "platform/commdlg/file_names.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/commdlg/commdlg.h"
#include "platform/utf8.h"

namespace commdlg {

namespace {

// A piece of bytes that is no well-formed character sorts after every real
// character, by its first byte.
constexpr char32_t kIllFormedPiece = 0x110000;
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

char32_t FoldCase(char32_t code)
{
    if (code >= 'A' && code <= 'Z') return code + ('a' - 'A');
    // The capitals of Latin-1, the German umlauts among them, but not the multiplication sign.
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;
    return code;
}

std::u32string Folded(std::string_view text)
{
    const std::vector<char32_t> codes = utf8::Decode(text);
    std::u32string folded;
    folded.reserve(codes.size());
    std::size_t at = 0;
    for (char32_t code : codes) {
        const std::size_t end = utf8::NextCharacterEnd(text, at);
        // The decoder reads an ill-formed piece as U+FFFD; only the bytes tell it from a real one.
        if (code == utf8::kReplacementCharacter && text.substr(at, end - at) != kReplacementBytes)
            code = kIllFormedPiece + static_cast<unsigned char>(text[at]);
        folded.push_back(FoldCase(code));
        at = end;
    }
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

std::vector<std::string> PatternsOf(const FileFilter& filter)
{
    return SplitPatterns(filter.patterns);
}

std::string PatternTextOf(const FileFilter& filter)
{
    return std::string(TrimBlanks(filter.patterns));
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

int GetFileTitle(LPCSTR fileName, LPSTR title, WORD titleSize)
{
    if (!fileName || !*fileName) return -1;
    const char* start = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
    if (!*start) return -1;
    const std::size_t length = std::strlen(start);
    if (!title || titleSize < length + 1) return static_cast<int>(length + 1);
    std::memcpy(title, start, length + 1);
    return 0;
}
