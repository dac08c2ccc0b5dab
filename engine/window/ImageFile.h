#pragma once
// Image files the window writes: the format a path's extension names, and PNG encoding.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

enum class ImageFileFormat { Png, Bmp };

// The format named by the path's extension (".png" or ".bmp", in any case); none otherwise.
std::optional<ImageFileFormat> ImageFileFormatOf(std::string_view path);

// A PNG file (8-bit RGBA, no interlace) of `rgba`: width * height pixels, rows from the top.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace Engine
