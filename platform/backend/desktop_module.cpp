// Finding and loading the desktop backend's library.
#include "platform/backend/desktop_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace backend {

namespace {

#define QUIRLO_STRINGIFY2(name) #name
#define QUIRLO_STRINGIFY(name) QUIRLO_STRINGIFY2(name)

// The folder of the running program; empty when the system does not say.
std::string ProgramDir()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string{} : program.substr(0, slash);
}

// The library's entry, loaded once for the life of the program: a backend's
// code must stay while any object of it lives.
QuirloDesktopEntry LoadEntry(std::string* error)
{
    const std::string programDir = ProgramDir();
    if (programDir.empty()) {
        *error = "the program's own folder is unknown, so its desktop library " QUIRLO_DESKTOP_MODULE_NAME " is not found";
        return nullptr;
    }
    std::string reasons;
    for (const std::string& candidate : DesktopModuleCandidates(programDir)) {
        if (access(candidate.c_str(), F_OK) != 0) continue;
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            reasons = why ? why : candidate;
            continue;
        }
        if (void* entry = dlsym(library, QUIRLO_STRINGIFY(QUIRLO_DESKTOP_ENTRY)))
            return reinterpret_cast<QuirloDesktopEntry>(entry);
        reasons = candidate + " has no desktop backend";
        dlclose(library);
    }
    *error = "the desktop library " QUIRLO_DESKTOP_MODULE_NAME " cannot be loaded (" +
             (reasons.empty() ? "not found beside the program nor in " + programDir + "/" QUIRLO_DESKTOP_MODULE_DIR
                              : reasons) +
             ")";
    return nullptr;
}

}  // namespace

std::vector<std::string> DesktopModuleCandidates(const std::string& programDir)
{
    return {programDir + "/" QUIRLO_DESKTOP_MODULE_NAME,
            programDir + "/" QUIRLO_DESKTOP_MODULE_DIR "/" QUIRLO_DESKTOP_MODULE_NAME};
}

std::unique_ptr<Backend> OpenDesktopModule(std::optional<int> scale, std::string* error)
{
    static std::string loadError;
    static const QuirloDesktopEntry entry = LoadEntry(&loadError);
    if (!entry) {
        *error = loadError;
        return nullptr;
    }
    return std::unique_ptr<Backend>(entry(scale.value_or(0), error));
}

}  // namespace backend
