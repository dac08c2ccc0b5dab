#pragma once
// Names that come from outside (catalogue keys, resource paths) become file names under our
// folders, so they are checked before any path is built from them.
#include <string_view>

namespace Engine::Content {

// A key is one file-name segment: 1..128 characters of [A-Za-z0-9._-], not starting with a
// dot (so never "." or ".." or a hidden file) and without "..". No separators, no absolute
// paths, no control or non-ASCII characters.
bool IsSafeKey(std::string_view key);

// A resource path is one or more safe keys joined by "/" ("Pickups/Health").
bool IsSafeResourcePath(std::string_view path);

}  // namespace Engine::Content
