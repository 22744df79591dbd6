// What the sanitizers of a QUIRLO_SANITIZE build take by default, compiled
// into every program and test of it, so that a test run needs no environment
// of its own (a test that runs the program as another user passes none on).
//
// The leaks left out are the system libraries' own: what fontconfig, SDL and
// the Wayland and graphics libraries under it load and keep until the
// process ends. A leak with one of our frames in its stack still counts.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libSDL2\n"
           "leak:libwayland-client.so\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libdbus-1.so\n";
}

// No library is unloaded in these builds: a leak of a library that was
// loaded and unloaded again (the graphics driver under SDL) would show only
// an unknown module, which no suppression can name.
extern "C" int dlclose(void*)
{
    return 0;
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
