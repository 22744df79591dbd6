// The libraries are opened with their own symbols kept to themselves, so
// that nothing else in the process binds to them by accident, and every
// function is bound at once, so that a library of the wrong version fails
// here with the missing name instead of in the middle of a picture.
#include "formats/image_library.h"

#include <dlfcn.h>

namespace {

void* Open(const char* file, std::string& failure)
{
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        failure = reason ? reason : std::string(file) + ": cannot be loaded";
    }
    return handle;
}

template <typename Function>
bool Find(void* handle, const char* name, Function& function, std::string& failure)
{
    dlerror();  // a null address alone does not tell a missing name
    void* address = dlsym(handle, name);
    const char* reason = dlerror();
    if (reason || !address) {
        failure = reason ? reason : std::string(name) + ": not found";
        return false;
    }
    function = reinterpret_cast<Function>(address);
    return true;
}

bool FindAll(void* sdl, void* image, ImageLibrary& library)
{
    std::string& failure = library.failure;
    return Find(sdl, "SDL_ClearError", library.ClearError, failure) &&
           Find(sdl, "SDL_GetError", library.GetError, failure) &&
           Find(sdl, "SDL_RWFromConstMem", library.RWFromConstMem, failure) &&
           Find(sdl, "SDL_RWclose", library.RWclose, failure) &&
           Find(sdl, "SDL_FreeSurface", library.FreeSurface, failure) &&
           Find(sdl, "SDL_ConvertSurfaceFormat", library.ConvertSurfaceFormat, failure) &&
           Find(sdl, "SDL_GetColorKey", library.GetColorKey, failure) &&
           Find(sdl, "SDL_GetRGB", library.GetRGB, failure) &&
           Find(image, "IMG_LoadBMP_RW", library.LoadBMP_RW, failure) &&
           Find(image, "IMG_LoadPCX_RW", library.LoadPCX_RW, failure);
}

}  // namespace

ImageLibrary LoadImageLibrary(const char* sdlFile, const char* imageFile)
{
    ImageLibrary library;
    // The picture library first: when it is missing, that is what to tell.
    void* image = Open(imageFile, library.failure);
    void* sdl = image ? Open(sdlFile, library.failure) : nullptr;
    if (sdl && FindAll(sdl, image, library)) return library;
    if (sdl) dlclose(sdl);
    if (image) dlclose(image);
    ImageLibrary none;
    none.failure = library.failure;
    return none;
}

const ImageLibrary& TheImageLibrary()
{
    static const ImageLibrary library = LoadImageLibrary(kSdlLibraryFile, kImageLibraryFile);
    return library;
}
