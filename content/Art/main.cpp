// Draws and synthesises the game's own art and writes its content packages with their
// catalogue into a folder:  ruvo_content_art <folder>
// Package files the catalogue no longer lists are removed from the folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "content/Art/Packages.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const fs::path folder = argv[1];
        fs::create_directories(folder);
        const auto files = Ruvo::Art::ContentFiles(Ruvo::Art::MakePackages());
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".json" && !files.count(name)) fs::remove(entry.path());
        }
        size_t total = 0;
        for (const auto& [name, bytes] : files) {
            const fs::path target = folder / name;
            const fs::path partial = folder / (name + ".partial");
            {
                std::ofstream out(partial, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), std::streamsize(bytes.size()));
                if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
            }
            fs::rename(partial, target);
            total += bytes.size();
        }
        std::printf("ruvo_content_art: %zu files, %zu bytes in %s\n", files.size(), total, folder.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruvo_content_art: %s\n", e.what());
        return 1;
    }
}
