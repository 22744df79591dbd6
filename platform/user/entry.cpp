// The program's way from its command line to an open backend.
#include "platform/user/entry.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend/options.h"

namespace user {

namespace {

constexpr int kBadOptionStatus = 2;

void Complain(const std::string& message)
{
    std::fprintf(stderr, "quirlo: %s\n", message.c_str());
}

}  // namespace

int RunOnPlatform(int argc, char** argv, const ProgramBody& body)
{
    backend::PlatformOptions options;
    int firstArgument = 1;
    std::string error;
    if (!backend::ParsePlatformOptions(argc, argv, &options, &firstArgument, &error)) {
        Complain(error);
        return kBadOptionStatus;
    }
    // Passed by address so that a failed open can choose the exit status; 1 stands if it sets
    // none.
    int status = 1;
    std::unique_ptr<backend::Backend> backend = backend::OpenBackend(options, &error, &status);
    if (!backend) {
        Complain(error);
        return status;
    }
    // With argc 5 and firstArgument 3, this joins the two arguments argv[3] and argv[4].
    const std::string commandLine = backend::JoinArguments(argc - firstArgument, argv + firstArgument);
    // The backend and the command line are locals that live until the body returns, so the body
    // must not keep either.
    return body(*backend, commandLine.c_str());
}

}  // namespace user
