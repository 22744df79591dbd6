// Reading a hack's command line, one word at a time.
#include "app/hack_command_line.h"

#include <charconv>
#include <vector>

namespace {

// Splits at blanks and tabs only; quotes have no meaning here. A run of blanks yields no empty
// words, and a null line reads as an empty one.
std::vector<std::string> Words(LPCSTR line)
{
    std::vector<std::string> words;
    std::string word;
    for (LPCSTR c = line ? line : ""; *c; ++c) {
        if (*c != ' ' && *c != '\t') {
            word += *c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // The loop stores a word only on meeting the blank after it, so a word that ends the line is
    // added here.
    if (!word.empty()) words.push_back(word);
    return words;
}

// "--name" and "-name" alike, as "-name"; other words as they are.
std::string OneDash(const std::string& word)
{
    return word.starts_with("--") ? word.substr(1) : word;
}

class Reader {
public:
    Reader(std::vector<std::string> words, SettingOverrides* overrides, std::string* error)
        : m_words(std::move(words)), m_overrides(overrides), m_error(error)
    {
    }

    bool ReadAll()
    {
        // ReadOption takes at least one word per call, so the loop ends.
        while (m_next < m_words.size())
            if (!ReadOption()) return false;
        return true;
    }

private:
    bool ReadOption()
    {
        const std::string word = m_words[m_next++];
        const std::string name = OneDash(word);
        if (name == "-no-profile") {
            m_overrides->bDefaultsUnderneath = true;
            return true;
        }
        if (name == "-speed-x") return ReadNumber(word, kSpeedRange, m_overrides->nSpeedX);
        if (name == "-speed-y") return ReadNumber(word, kSpeedRange, m_overrides->nSpeedY);
        if (name == "-frame-rate") return ReadNumber(word, kFramesPerSecondRange, m_overrides->nFramesPerSecond);
        if (name == "-clear") return ReadNumber(word, kClearSecondsRange, m_overrides->nClearSeconds);
        if (name == "-trace" || name == "-no-trace") return SetFlag(name == "-trace", m_overrides->bLeaveTrace);
        if (name == "-rubber" || name == "-no-rubber") return SetFlag(name == "-rubber", m_overrides->bRubberCorners);
        static const char* const kPictureOptions[kHeadingCount] = {"-picture-se", "-picture-ne", "-picture-nw",
                                                                   "-picture-sw"};
        for (int heading = 0; heading < kHeadingCount; ++heading)
            if (name == kPictureOptions[heading]) return ReadFile(word, m_overrides->strPicture[heading]);
        return Fail("unknown option '" + word + "'");
    }

    template <typename Value>
    bool ReadNumber(const std::string& option, SettingRange range, std::optional<Value>& value)
    {
        std::string bounds = std::to_string(range.low) + " to " + std::to_string(range.high);
        if (m_next >= m_words.size()) return Fail(option + " needs a number from " + bounds);
        const std::string& text = m_words[m_next++];
        long number = 0;
        // from_chars accepts a minus sign but no plus, so one leading plus is skipped: "+5" gives
        // 5.
        const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
        const char* end = text.data() + text.size();
        auto [stop, failure] = std::from_chars(begin, end, number);
        // stop must reach the end, so "12x" is refused although 12 was read. A number too large
        // for long sets failure.
        if (failure != std::errc() || stop != end || begin == end || number < range.low || number > range.high)
            return Fail(option + " takes a number from " + bounds + ", not '" + text + "'");
        value = static_cast<Value>(number);
        return true;
    }

    static bool SetFlag(bool on, std::optional<BOOL>& flag)
    {
        // An explicit FALSE is stored for the "-no-" forms, which differs from leaving the
        // optional empty.
        flag = on ? TRUE : FALSE;
        return true;
    }

    bool ReadFile(const std::string& option, std::optional<CString>& picture)
    {
        std::string name;
        while (m_next < m_words.size() && !m_words[m_next].starts_with('-')) {
            if (!name.empty()) name += ' ';
            name += m_words[m_next++];
        }
        if (name.empty()) return Fail(option + " needs a file name");
        picture = CString(name);
        return true;
    }

    bool Fail(std::string message)
    {
        *m_error = std::move(message);
        // The constant false lets callers report and give up in one return statement.
        return false;
    }

    std::vector<std::string> m_words;
    std::size_t m_next = 0;
    SettingOverrides* m_overrides;
    std::string* m_error;
};

}  // namespace

bool ParseHackCommandLine(LPCSTR line, SettingOverrides* overrides, std::string* error)
{
    *overrides = SettingOverrides{};
    return Reader(Words(line), overrides, error).ReadAll();
}
