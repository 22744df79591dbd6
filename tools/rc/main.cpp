// quirlo-rc: compiles a resource script into a C++ source file of tables.
//
//   quirlo-rc [-I dir]... [--table name] -o output.cpp script.rc
//
// Errors are printed as "file:line: message" and end the program with status
// 1; the output file is then left as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/rc/compiler.h"
#include "tools/rc/table_writer.h"

namespace {

struct Arguments {
    std::vector<std::string> includeDirectories;
    std::string table = "ProgramResources";
    std::string output;
    std::string script;
};

int Usage(const char* problem)
{
    std::fprintf(stderr, "quirlo-rc: %s\nusage: quirlo-rc [-I dir]... [--table name] -o output.cpp script.rc\n",
                 problem);
    return 1;
}

bool IsIdentifier(const std::string& name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Returns an empty string when the arguments are complete, else the problem.
std::string ParseArguments(int argc, char** argv, Arguments& arguments)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (argument == "-I") {
            std::string directory = value();
            if (directory.empty()) return "-I needs a directory";
            arguments.includeDirectories.push_back(directory);
        } else if (argument.rfind("-I", 0) == 0) {
            arguments.includeDirectories.push_back(argument.substr(2));
        } else if (argument == "-o") {
            arguments.output = value();
            if (arguments.output.empty()) return "-o needs a file name";
        } else if (argument == "--table") {
            arguments.table = value();
            if (!IsIdentifier(arguments.table)) return "--table needs a C++ name";
        } else if (!argument.empty() && argument[0] == '-') {
            return "unknown option '" + argument + "'";
        } else if (arguments.script.empty()) {
            arguments.script = argument;
        } else {
            return "more than one script given";
        }
    }
    if (arguments.script.empty()) return "no script given";
    if (arguments.output.empty()) return "no output file given (-o)";
    return {};
}

// Writes beside the target and renames, so a build never sees half a file.
bool WriteAtomically(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.close();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    std::string problem = ParseArguments(argc, argv, arguments);
    if (!problem.empty()) return Usage(problem.c_str());

    rc::CompileResult result = rc::CompileScript(arguments.script, rc::CompileOptions{arguments.includeDirectories});
    if (result.error) {
        std::fprintf(stderr, "%s\n", result.error->Format().c_str());
        return 1;
    }
    std::string name = std::filesystem::path(arguments.script).filename().string();
    if (!WriteAtomically(arguments.output, rc::WriteTables(result.script, arguments.table, name))) {
        std::fprintf(stderr, "quirlo-rc: cannot write '%s'\n", arguments.output.c_str());
        return 1;
    }
    return 0;
}
