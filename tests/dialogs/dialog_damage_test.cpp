// What the dialogs report as drawn: through typing, ticking, a message box,
// the about box and the more-info box, every pixel a paint changes lies in the damage it
// presents, so a desktop that copies only the damage shows the dialogs right.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "tests/dialogs/configure_fixture.h"

using namespace testing_support;

namespace {

struct ScriptCase {
    const char* name;
    std::string script;
};

void PrintTo(const ScriptCase& c, std::ostream* out)
{
    *out << c.name;
}

ScriptWriter Typing()
{
    ScriptWriter script;
    script.Replace('X', "123").Replace('B', "9").Replace('L', "7").Line("key LEFT").Line("key shift+HOME");
    return script.Line("text 42").Line("key ESCAPE");
}

ScriptWriter Ticking()
{
    ScriptWriter script;
    script.Line("key alt+S").Line("key alt+G").Line("key SPACE").Line("key TAB").Line("key SPACE");
    return script.Line("key ESCAPE");
}

ScriptWriter OutOfRange()
{
    // The message box over the dialog, then closed again.
    ScriptWriter script;
    script.Replace('X', "99999").Line("key RETURN").Line("key RETURN");
    return script.Line("key ESCAPE");
}

ScriptWriter AboutBox()
{
    // From the first field along the tab order to "Info...": the about box,
    // Enter for the more-info box over it, Enter again to close both.
    ScriptWriter script(100, 40);
    script.Line("key alt+X");
    for (int i = 0; i < 12; ++i)
        script.Line("key TAB");
    script.Line("key SPACE").Line("key RETURN").Line("key RETURN");
    return script.Line("key ESCAPE");
}

class DialogDamage : public ConfigureFixture, public ::testing::WithParamInterface<ScriptCase> {};

}  // namespace

TEST_P(DialogDamage, EveryChangedPixelIsPresented)
{
    backend::headless::HeadlessOptions options = DialogScreen();
    options.bCheckDamage = true;
    backend::headless::HeadlessBackend screen(options);
    std::string error;
    ASSERT_TRUE(screen.LoadScript(GetParam().script, "script", &error)) << error;
    EXPECT_NE(AfxRunApplication(screen, ProgramResources(), "/c"), backend::headless::kTimeOutStatus);

    const backend::headless::DamageCheck& damage = screen.Damage();
    EXPECT_GT(damage.Presents(), 5);
    EXPECT_EQ(damage.FirstMiss(), "");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogDamage,
                         ::testing::Values(ScriptCase{.name = "typing", .script = Typing().Text()},
                                           ScriptCase{.name = "check boxes", .script = Ticking().Text()},
                                           ScriptCase{.name = "message box", .script = OutOfRange().Text()},
                                           ScriptCase{.name = "about box", .script = AboutBox().Text()}));
