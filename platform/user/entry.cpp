// The program's way from its command line to an open backend.
#include "platform/user/entry.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/open_backend.h"
#include "platform/backend/options.h"

namespace user {

namespace {

constexpr int kBadOptionStatus = 2;

void Complain(const std::string& message)
{
    std::fprintf(stderr, "quirlo: %s\n", message.c_str());
}

ProgramLaunch LaunchOf(const backend::PlatformOptions& options)
{
    return ProgramLaunch{options.launch, options.commandLine};
}

}  // namespace

int RunOnPlatform(int argc, char** argv, const ProgramBody& body)
{
    backend::PlatformOptions options;
    std::string error;
    if (!backend::ParsePlatformOptions(argc, argv, &options, &error)) {
        Complain(error);
        return kBadOptionStatus;
    }
    int status = 1;
    std::unique_ptr<backend::Backend> backend = backend::OpenBackend(options, &error, &status);
    if (!backend) {
        Complain(error);
        return status;
    }
    return body(*backend, LaunchOf(options));
}

bool ReadProgramLaunch(LPCSTR line, ProgramLaunch* launch, std::string* error)
{
    std::vector<std::string> words;
    std::string text = line ? line : "";
    if (!text.empty()) {
        std::string::size_type start = 0;
        for (std::string::size_type blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1)
            words.push_back(text.substr(start, blank - start));
        words.push_back(text.substr(start));
    }
    backend::PlatformOptions options;
    // The caller's backend is open already: the daemon's window is not looked up.
    if (!backend::ReadLaunch(words, nullptr, &options, error)) return false;
    *launch = LaunchOf(options);
    return true;
}

}  // namespace user
