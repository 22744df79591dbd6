// The quirlo-rc program itself: its exit status, its one-line messages, and
// an output file that is never left half written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// What one run left behind: `status` is the exit code or -1, and `errors` is the text the run
// wrote to the standard error.
struct ToolRun {
    int status;
    std::string errors;
};

// A path in single quotes for the shell.
std::string Quoted(const std::string& path)
{
    // Nothing inside the path is escaped, so it must not hold a single quote itself.
    std::string quoted = "'";
    quoted += path;
    quoted += "'";
    return quoted;
}

// Runs the program through the shell and waits for it. `arguments` goes into the command line as
// it stands, so callers quote their own paths. Only the standard error is caught, in the file
// `stderr` inside `dir`.
ToolRun RunCompiler(const TempDir& dir, const std::string& arguments)
{
    std::string command = Quoted(QUIRLO_RC_PROGRAM) + " " + arguments + " 2>" + Quoted(dir / "stderr");
    int raw = std::system(command.c_str());
    ToolRun run;
    // An exit code lies between 0 and 255, so -1 for a run that did not exit normally fails the
    // checks for 0 and for 1 alike.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = FileExists(dir / "stderr") ? ReadFile(dir / "stderr") : "";
    return run;
}

}  // namespace

TEST(RcTool, WritesTheTables)
{
    TempDir dir;
    WriteFile(dir / "a.rc", "STRINGTABLE BEGIN 1 \"one\" END\n");
    ToolRun run = RunCompiler(dir, "-o " + Quoted(dir / "out.cpp") + " " + Quoted(dir / "a.rc"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    std::string source = ReadFile(dir / "out.cpp");
    EXPECT_NE(source.find("{1, \"one\"}"), std::string::npos);
    EXPECT_NE(source.find("const ResourceTable& ProgramResources()"), std::string::npos);
    EXPECT_FALSE(FileExists(dir / "out.cpp.tmp"));
}

TEST(RcTool, TableNameOption)
{
    TempDir dir;
    WriteFile(dir / "a.rc", "");
    ToolRun run = RunCompiler(dir, "--table OtherTables -o " + Quoted(dir / "out.cpp") + " " + Quoted(dir / "a.rc"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(ReadFile(dir / "out.cpp").find("const ResourceTable& OtherTables()"), std::string::npos);
}

TEST(RcTool, ErrorIsOneLineAndLeavesTheOutputAlone)
{
    TempDir dir;
    // The string opened on the script's third line has no closing quote there, hence the `:3:`
    // expected below.
    WriteFile(dir / "bad.rc", "STRINGTABLE BEGIN\n  1 \"fine\"\n  2 \"open\nEND\n");
    WriteFile(dir / "out.cpp", "previous\n");
    ToolRun run = RunCompiler(dir, "-o " + Quoted(dir / "out.cpp") + " " + Quoted(dir / "bad.rc"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, dir / "bad.rc" + ":3: string not closed on its line\n");
    EXPECT_EQ(ReadFile(dir / "out.cpp"), "previous\n");
}

TEST(RcTool, UsageErrors)
{
    TempDir dir;
    WriteFile(dir / "a.rc", "");
    // Apart from the script in the second case, the files named here are not created by the test,
    // so the arguments must be refused before a file is opened.
    const struct {
        std::string arguments;
        std::string problem;
    } cases[] = {
        {"", "no script given"},
        {Quoted(dir / "a.rc"), "no output file given"},
        {"-o", "-o needs a file name"},
        {"--table 9x -o x.cpp a.rc", "--table needs a C++ name"},
        {"--verbose a.rc", "unknown option '--verbose'"},
        {"a.rc b.rc", "more than one script given"},
    };
    for (const auto& c : cases) {
        ToolRun run = RunCompiler(dir, c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_NE(run.errors.find("quirlo-rc: " + c.problem), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("usage:"), std::string::npos) << run.errors;
    }
}

TEST(RcTool, UnwritableOutput)
{
    TempDir dir;
    WriteFile(dir / "a.rc", "");
    // The folder `missing` is never created, so the empty script compiles and only the writing can
    // fail.
    ToolRun run = RunCompiler(dir, "-o " + Quoted(dir / "missing/out.cpp") + " " + Quoted(dir / "a.rc"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "quirlo-rc: cannot write '" + (dir / "missing/out.cpp") + "'\n");
}
