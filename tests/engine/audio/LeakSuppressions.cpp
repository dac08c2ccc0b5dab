// SDL's audio start keeps process-wide allocations (driver tables, the D-Bus connection it
// opens) that it frees only at exit, if ever. Only those are suppressed, by the SDL and D-Bus
// library in the stack.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n"
           "leak:libdbus-1.so\n";
}

// SDL and D-Bus are built without frame pointers: unwind allocations slowly so a leak's stack
// reaches the SDL or D-Bus frame that made it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
