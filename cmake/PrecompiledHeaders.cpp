// The source of ruvo_pch, the target that builds the precompiled headers every unity-built
// library reuses (cmake/RuvoModules.cmake, ruvo_unity). It compiles nothing of its own.
