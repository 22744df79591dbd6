// Finding and loading a backend's library.
#include "platform/backend/backend_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>

namespace backend {
namespace {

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

// The address of `entry` in the library; null with the reason.
void* LoadEntry(const std::string& name, const char* entry, const std::string& what, std::string* error)
{
    const std::string programDir = ProgramDir();
    if (programDir.empty()) {
        *error = "the program's own folder is unknown, so its " + what + " " + name + " is not found";
        return nullptr;
    }
    const std::string path = BackendModulePath(programDir, name);
    std::string reason;
    if (access(path.c_str(), F_OK) != 0) {
        reason = "not found in " + programDir;
    } else if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (void* found = dlsym(library, entry)) return found;
        reason = path + " has no backend";
        dlclose(library);
    } else {
        const char* why = dlerror();
        reason = why ? why : path;
    }
    *error = "the " + what + " " + name + " cannot be loaded (" + reason + ")";
    return nullptr;
}

}  // namespace

std::string BackendModulePath(const std::string& programDir, const std::string& name)
{
    return programDir + "/" + name;
}

std::unique_ptr<Backend> OpenBackendModule(const std::string& name, const char* entry, const std::string& what,
                                           std::optional<int> scale, std::string* error)
{
    struct Loaded {
        BackendModuleEntry entry = nullptr;
        std::string error;
    };
    static std::map<std::string, Loaded> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end()) {
        Loaded library;
        library.entry = reinterpret_cast<BackendModuleEntry>(LoadEntry(name, entry, what, &library.error));
        found = loaded.emplace(name, std::move(library)).first;
    }
    if (!found->second.entry) {
        *error = found->second.error;
        return nullptr;
    }
    return std::unique_ptr<Backend>(found->second.entry(scale.value_or(0), error));
}

}  // namespace backend
