// Names in the file-open dialog: the filter list a caller passes, the
// patterns of one filter, matching names against them, and the order the
// dialog lists names in. Names are bytes as the file system holds them,
// read as UTF-8; a piece of bytes that is no well-formed character counts as
// a character of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win16.h"

namespace commdlg {

// One entry of the list of file types: the text shown and its patterns,
// both exactly as the caller wrote them.
struct FileFilter {
    std::string description;
    std::string patterns;

    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// The description and pattern pairs of a filter list: texts that each end in
// a terminator, the list ending in an empty text. A description left without
// its pattern text ends the list. Null gives no entries.
std::vector<FileFilter> ParseFilter(LPCSTR filter);

// The patterns of a filter entry, and the text the name field shows for them.
std::vector<std::string> PatternsOf(const FileFilter& filter);
std::string PatternTextOf(const FileFilter& filter);

// The patterns of a pattern text: separated by ';', the blanks and tabs
// around each one trimmed, empty ones dropped.
std::vector<std::string> SplitPatterns(std::string_view text);
// The text with the blanks and tabs at either end taken off.
std::string_view TrimBlanks(std::string_view text);

bool HasWildcards(std::string_view text);
// '*' stands for any run of characters, '?' for exactly one; letters match
// without regard to case. A pattern ending in ".*" also matches names
// without a dot that match what comes before it, so "*.*" matches every name.
bool MatchesPattern(std::string_view name, std::string_view pattern);
// No patterns at all match every name.
bool MatchesAny(std::string_view name, const std::vector<std::string>& patterns);

// Sorts names as a reader expects: without regard to case, accented letters
// beside their plain ones (ä with a, ß as ss), then case, then the bytes, so
// the order is total.
void SortNames(std::vector<std::string>& names);

}  // namespace commdlg
