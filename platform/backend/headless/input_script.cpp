// Reading an input script: one event a line, times in virtual milliseconds.
#include "platform/backend/headless/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/utf8.h"
#include "platform/virtual_keys.h"

namespace backend::headless {

namespace {

// A key's name in a script and its virtual key. KeyFromName upper-cases what it looks up and
// compares exactly, so a name written here in lower case would never match.
struct NamedKey {
    const char* name;
    WORD vk;
};

constexpr NamedKey kNamedKeys[] = {
    {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},   {"SPACE", VK_SPACE},
    {"BACK", VK_BACK},     {"DELETE", VK_DELETE}, {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT},
    {"UP", VK_UP},         {"DOWN", VK_DOWN},     {"HOME", VK_HOME}, {"END", VK_END},
};

// Ties a modifier's bit in an event's modifiers to the virtual key that is pressed and released
// for it. Key needs both: the bit for the state, the key for the events around the main key.
struct NamedModifier {
    const char* name;
    unsigned modifier;
    WORD vk;
};

// Prefixes are upper-cased before they are compared, so these names must stay in capitals.
constexpr NamedModifier kModifiers[] = {
    {"SHIFT", kModShift, VK_SHIFT},
    {"CTRL", kModCtrl, VK_CONTROL},
    {"ALT", kModAlt, VK_MENU},
};

std::string Upper(std::string text)
{
    // The lambda takes an unsigned char because std::toupper is undefined for the negative values
    // a plain char can hold, as the bytes of UTF-8 text may be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Strips '\r' as well as blanks, since std::getline leaves it at the end of a line that closes
// with CR LF.
std::string Trim(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(" \t\r");
    // A text of nothing but blanks has no first character to cut from, and npos must not reach the
    // substr below.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Succeeds only when the number uses up the whole text: "12" passes, while "12x", " 12", "+12" and
// a number too large for the type fail. An unsigned type refuses a minus sign too. *value may
// already be written when trailing characters cause the failure, so callers use it only after
// true.
template <typename Number>
bool ParseWhole(const std::string& text, Number* value)
{
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, *value);
    return !text.empty() && failure == std::errc() && stop == end;
}

// Reads one line; false with the reason in *why.
class LineParser {
public:
    LineParser(std::vector<ScriptEvent>* events, std::uint64_t time) : m_events(events), m_time(time) {}

    // Picks the reader by verb; verbs are matched in lower case only. The readers take the split
    // words, except 'text', which takes the rest of the line unsplit so that the blanks between
    // its words survive.
    bool Parse(const std::string& verb, const std::vector<std::string>& args, const std::string& rest, std::string* why)
    {
        if (verb == "move") return Move(args, why);
        if (verb == "down" || verb == "up") return Button(verb == "down", args, why);
        if (verb == "key") return Key(args, why);
        if (verb == "text") return Text(rest, why);
        if (verb == "activate" || verb == "deactivate" || verb == "close") {
            if (!args.empty()) return Fail(why, "'" + verb + "' takes nothing after it");
            Event event;
            event.kind = verb == "activate"     ? EventKind::Activate
                         : verb == "deactivate" ? EventKind::Deactivate
                                                : EventKind::Close;
            Add(event);
            return true;
        }
        return Fail(why, "unknown event '" + verb + "'");
    }

private:
    static bool Fail(std::string* why, std::string reason)
    {
        *why = std::move(reason);
        return false;
    }

    void Add(const Event& event) { m_events->push_back(ScriptEvent{m_time, event}); }

    bool Move(const std::vector<std::string>& args, std::string* why)
    {
        int x = 0, y = 0;
        if (args.size() != 2 || !ParseWhole(args[0], &x) || !ParseWhole(args[1], &y))
            return Fail(why, "'move' takes two whole numbers, X and Y");
        Event event;
        event.kind = EventKind::MouseMove;
        // The screen clamps the position when the event is delivered.
        event.pt = POINT{static_cast<std::int16_t>(std::clamp(x, -32768, 32767)),
                         static_cast<std::int16_t>(std::clamp(y, -32768, 32767))};
        Add(event);
        return true;
    }

    // Leaves the event's position unset, because the cursor's place is known only on delivery.
    bool Button(bool down, const std::vector<std::string>& args, std::string* why)
    {
        static constexpr std::pair<const char*, MouseButton> kButtons[] = {
            {"left", MouseButton::Left}, {"right", MouseButton::Right}, {"middle", MouseButton::Middle}};
        if (args.size() == 1) {
            for (const auto& [name, button] : kButtons) {
                if (args[0] != name) continue;
                Event event;
                event.kind = EventKind::MouseButton;
                event.button = button;
                event.bDown = down;
                Add(event);
                return true;
            }
        }
        return Fail(why, std::string("'") + (down ? "down" : "up") + "' takes left, right or middle");
    }

    // Turns one line into a full chord, all at the line's time. "ctrl+shift+A" gives CTRL down,
    // SHIFT down, A down, A up, SHIFT up, CTRL up. Names are checked before the first AddKey, so a
    // bad line adds no events.
    bool Key(const std::vector<std::string>& args, std::string* why)
    {
        if (args.size() != 1) return Fail(why, "'key' takes one key name, such as RETURN or shift+TAB");
        std::vector<const NamedModifier*> held;
        unsigned modifiers = 0;
        std::string name = args[0];
        // Takes one prefix off the front for each '+' that has something after it. In "shift+" the
        // plus is last, so the loop stops and the whole "shift+" is refused below as an unknown
        // key.
        for (std::string::size_type plus; (plus = name.find('+')) != std::string::npos && plus + 1 < name.size();) {
            std::string prefix = Upper(name.substr(0, plus));
            auto found = std::find_if(std::begin(kModifiers), std::end(kModifiers),
                                      [&](const NamedModifier& m) { return prefix == m.name; });
            if (found == std::end(kModifiers)) return Fail(why, "unknown modifier '" + name.substr(0, plus) + "'");
            // A repeated modifier is held once: "shift+shift+TAB" presses and releases SHIFT a
            // single time.
            if (!(modifiers & found->modifier)) held.push_back(found);
            modifiers |= found->modifier;
            name = name.substr(plus + 1);
        }
        WORD vk = KeyFromName(name);
        if (vk == 0) return Fail(why, "unknown key '" + name + "'");

        // Follows the modifiers held so far. Each press carries its own bit already set, and each
        // release carries it already cleared, so the last release reports 0.
        unsigned down = 0;
        for (const NamedModifier* modifier : held)
            AddKey(modifier->vk, true, down |= modifier->modifier);
        AddKey(vk, true, modifiers);
        AddKey(vk, false, modifiers);
        // Releases run in the reverse order of the presses, as fingers leave a chord.
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            AddKey((*it)->vk, false, down &= ~(*it)->modifier);
        return true;
    }

    void AddKey(WORD vk, bool down, unsigned modifiers)
    {
        Event event;
        event.kind = EventKind::Key;
        event.vk = vk;
        event.bDown = down;
        event.modifiers = modifiers;
        Add(event);
    }

    bool Text(const std::string& rest, std::string* why)
    {
        if (rest.empty()) return Fail(why, "'text' needs the characters to type");
        if (!utf8::DecodeStrict(rest)) return Fail(why, "the text is not UTF-8");
        Event event;
        event.kind = EventKind::Text;
        event.text = rest;
        Add(event);
        return true;
    }

    std::vector<ScriptEvent>* m_events;
    std::uint64_t m_time;
};

// The largest time a script may name: far beyond any run, and safe to add to.
constexpr std::uint64_t kLatestTime = std::uint64_t{1} << 48;

// Handles one raw line. Everything from '#' on is cut first, so 'text' cannot type that character,
// and a line left empty counts as understood. *lastTime carries the order check from line to line.
bool ParseLine(const std::string& raw, std::uint64_t* lastTime, std::vector<ScriptEvent>* events, std::string* why)
{
    std::string line = Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) return true;

    std::istringstream words(line);
    std::string timeText, verb;
    words >> timeText >> verb;
    std::uint64_t time = 0;
    if (!ParseWhole(timeText, &time) || time > kLatestTime) {
        *why = "a line starts with its time in milliseconds, not '" + timeText + "'";
        return false;
    }
    // Equal times are allowed; such events keep the order of their lines.
    if (time < *lastTime) {
        *why = "time " + timeText + " comes before the line above it";
        return false;
    }
    if (verb.empty()) {
        *why = "an event must follow the time";
        return false;
    }
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);
    // The search starts behind the time, because the verb's characters could also occur in it. For
    // "250 text a  b" the verb ends at offset 8 and the rest is "a  b", both inner blanks kept.
    std::string::size_type verbEnd = line.find(verb, timeText.size()) + verb.size();
    std::string rest = Trim(line.substr(verbEnd));

    *lastTime = time;
    return LineParser(events, time).Parse(verb, args, rest, why);
}

}  // namespace

// Ignores case. Letters and digits need no table, since their virtual keys equal their ASCII
// codes: "a" gives 0x41. A lone "F" is taken here as the letter, before function keys are tried.
WORD KeyFromName(const std::string& name)
{
    std::string upper = Upper(name);
    if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9')))
        return static_cast<WORD>(upper[0]);
    for (const NamedKey& key : kNamedKeys)
        if (upper == key.name) return key.vk;
    // F1 to F12 lie in a row, so "F5" becomes VK_F1 + 4. The test for '0' refuses spellings such
    // as "F05", which would otherwise parse as 5.
    int function = 0;
    if (upper.size() >= 2 && upper[0] == 'F' && ParseWhole(upper.substr(1), &function) && function >= 1 &&
        function <= 12 && upper[1] != '0')
        return static_cast<WORD>(VK_F1 + function - 1);
    return 0;
}

bool ParseInputScript(const std::string& text, const std::string& sourceName, std::vector<ScriptEvent>* events,
                      std::string* error)
{
    // Events gather here and replace *events only once every line has been read, so a script that
    // fails halfway leaves the caller's list as it was.
    std::vector<ScriptEvent> parsed;
    std::uint64_t lastTime = 0;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counts blank and comment lines too, starting at 1, so the number in a message matches
        // the one an editor shows.
        ++number;
        std::string why;
        if (!ParseLine(line, &lastTime, &parsed, &why)) {
            *error = sourceName + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    *events = std::move(parsed);
    return true;
}

}  // namespace backend::headless
