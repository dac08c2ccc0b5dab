#pragma once
// The asset holders of arena resource scenes (on each scene's first root object), and the
// registration of every arena resource scene and layout template from content/Arenas/.
#include <string>
#include <vector>

#include "contracts/arena/IArenaAssets.h"
#include "engine/core/Object.h"

namespace Ruvo::ArenaAssets {

class ArenaAuthorityAssets : public Engine::Component, public IArenaAuthorityAssets {
public:
    std::string _layout;
    std::string Layout() const override { return _layout; }
};

class ArenaClientAssets : public Engine::Component, public IArenaClientAssets {
public:
    std::string _layout;
    std::string _visualAssets;
    std::string Layout() const override { return _layout; }
    std::string VisualAssets() const override { return _visualAssets; }
};

class ArenaRevealAseets : public Engine::Component, public IArenaRevealAssets {
public:
    std::string _template;
    std::string Template() const override { return _template; }
};

// Registers, from "Arenas/Scenes" (scene name -> layout name), one resource scene per arena
// scene name and one reveal scene per match type, the layout templates ("ArenaLayout/<layout>")
// the placeholder visual templates ("ArenaVisuals/<layout>") and the reveal models of the layouts
// ("ArenaReveal/<layout>", which the reveal scene of a match type names: the model of its first
// non-tournament layout). A scene built on the dedicated
// server carries ArenaAuthorityAssets, elsewhere ArenaClientAssets. The layout file is read when
// the template is instantiated, so a layout that does not parse fails that instantiation,
// naming the file.
void RegisterArenaResourceScenes();
// The scene names of the index, in file order.
std::vector<std::string> ArenaSceneNames();
// The layout name of a scene name, "" when unknown.
std::string LayoutOfScene(const std::string& sceneName);

}  // namespace Ruvo::ArenaAssets
