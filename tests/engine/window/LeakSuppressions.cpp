// The X client libraries and SDL keep process-wide allocations (display connections,
// atoms, driver tables, the D-Bus connection SDL opens for its input methods) that they free
// only at exit, if ever. Only those are suppressed, by the X and SDL library in the stack.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11.so\n"
           "leak:libX11-xcb.so\n"
           "leak:libXext.so\n"
           "leak:libXcursor.so\n"
           "leak:libXi.so\n"
           "leak:libXrandr.so\n"
           "leak:libXrender.so\n"
           "leak:libXfixes.so\n"
           "leak:libXss.so\n"
           "leak:libXinerama.so\n"
           "leak:libxcb.so\n"
           "leak:libXau.so\n"
           "leak:libXdmcp.so\n"
           "leak:libxkbcommon.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libSDL2_ttf-2.0.so\n"
           "leak:libdbus-1.so\n";
}


// X, SDL and D-Bus are built without frame pointers: unwind allocations slowly so a leak's
// stack reaches the SDL or X frame that made it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
