// SDL2_image and the few SDL2 functions its pictures are handled with,
// loaded at run time when the first picture needs them. Linking them would
// map SDL2_image and every codec library it depends on (TIFF, WebP, JPEG
// and theirs) into each run of the saver, while its own pictures and most
// users' are read by our readers and never touch them.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <string>

// The files, by the names their packages install them under.
inline constexpr char kSdlLibraryFile[] = "libSDL2-2.0.so.0";
inline constexpr char kImageLibraryFile[] = "libSDL2_image-2.0.so.0";

// The functions, with the types the headers give them; all of them set, or
// none when the libraries could not be loaded.
struct ImageLibrary {
    decltype(&SDL_ClearError) ClearError = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_RWFromConstMem) RWFromConstMem = nullptr;
    decltype(&SDL_RWclose) RWclose = nullptr;
    decltype(&SDL_FreeSurface) FreeSurface = nullptr;
    decltype(&SDL_ConvertSurfaceFormat) ConvertSurfaceFormat = nullptr;
    decltype(&SDL_GetColorKey) GetColorKey = nullptr;
    decltype(&SDL_GetRGB) GetRGB = nullptr;
    decltype(&IMG_LoadBMP_RW) LoadBMP_RW = nullptr;
    decltype(&IMG_LoadPCX_RW) LoadPCX_RW = nullptr;

    std::string failure;  // why the libraries could not be loaded; empty when they were

    bool IsLoaded() const { return failure.empty(); }
};

// Loads the two libraries of these file names and looks up every function.
// On failure nothing stays loaded and `failure` holds the loader's words (a
// file not found, a function missing); on success both stay loaded until the
// process ends, since the functions handed out point into them.
ImageLibrary LoadImageLibrary(const char* sdlFile, const char* imageFile);

// The installed libraries, loaded on the first call only (also when it
// fails), safe to call from several threads.
const ImageLibrary& TheImageLibrary();
