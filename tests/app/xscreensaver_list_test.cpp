// quirlo's entry in the programs list of ~/.xscreensaver: put first, taken
// out, and a new user's list made from the system's defaults.
#include "app/xscreensaver_list.h"

#include <gtest/gtest.h>

#include <string>

using xscreensaver_list::FromSystemDefaults;
using xscreensaver_list::WithoutQuirlo;
using xscreensaver_list::WithQuirlo;

namespace {

// The list as XScreenSaver writes it, from its entries.
std::string List(std::initializer_list<const char*> entries)
{
    std::string text = "programs:\t\t\t\t\t\t\t\t      \\\n";
    std::size_t left = entries.size();
    for (const char* entry : entries) {
        text += (entry[0] == '-' ? "" : "\t\t\t\t") + std::string(entry) + "\t\t\t\t    \\n" + (--left ? "\\\n" : "\n");
    }
    return text;
}

}  // namespace

TEST(XScreenSaverList, ANewUsersListIsTheSystemsOwn)
{
    const std::string defaults = "! comment\n*timeout:\t0:10:00\n"
                                 "*programs:\t\t\\\n"
                                 "\t\tmaze --root\t\\n\\\n"
                                 "- GL: \t\tsuperquadrics --root\t\\n\\\n"
                                 "\t\tqix -root -solid \\\n"
                                 "\t\t  -segments 100\t\\n\\\n"
                                 "\t\tdeco --root\t\\n\n"
                                 "*other:\tx\n";
    EXPECT_EQ(FromSystemDefaults(defaults),
              List({"maze --root", "- GL: \t\tsuperquadrics --root", "qix -root -solid \t\t  -segments 100",
                    "deco --root"}));
    EXPECT_EQ(FromSystemDefaults("*timeout: 0:10:00\n"), std::nullopt);
}

TEST(XScreenSaverList, QuirloGoesFirstOnceAndTheRestStays)
{
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {.name = "a list of others",
         .before = "mode: random\n" + List({"maze --root", "- deco --root"}) + "lock: False\n",
         .after = "mode: random\n" + List({"quirlo -root -no-profile", "maze --root", "- deco --root"}) + "lock: False\n"},
        {.name = "older entries of quirlo, on and off, by path and with a title",
         .before = List({"maze --root", "- quirlo -root", "GL: /usr/bin/quirlo -root -trace",
                         "\"Quirlo\" quirlo -root", "quirlo-like -root"}),
         .after = List({"quirlo -root -no-profile", "maze --root", "quirlo-like -root"})},
        {.name = "a list on one line", .before = "programs: quirlo -root\n", .after = List({"quirlo -root -no-profile"})},
        {.name = "a list of one, written again", .before = List({"quirlo -root -no-profile"}),
         .after = List({"quirlo -root -no-profile"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithQuirlo(c.before), c.after) << c.name;
        EXPECT_EQ(WithQuirlo(c.after), c.after) << c.name << ": a second time changes nothing";
    }
    EXPECT_EQ(WithQuirlo("mode: random\n"), std::nullopt) << "no list";
}

TEST(XScreenSaverList, RemovingTakesOutEveryEntryOfQuirloAndNothingElse)
{
    const std::string before = "mode: one\n" +
                               List({"quirlo -root -no-profile", "maze --root", "- quirlo -root", "quirlo-like"}) +
                               "selected: 0\n";
    EXPECT_EQ(WithoutQuirlo(before), "mode: one\n" + List({"maze --root", "quirlo-like"}) + "selected: 0\n");
    EXPECT_EQ(WithoutQuirlo("mode: one\n"), "mode: one\n") << "no list: nothing to take out";
    const std::string others = List({"maze --root", "deco --root"});
    EXPECT_EQ(WithoutQuirlo(*WithQuirlo(others)), others) << "added and taken out, the list is as it was";
}
