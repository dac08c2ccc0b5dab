#pragma once
// The arena assets an arena resource scene carries on its first root object (owned by the
// arena world). The scenes manager finds them by these interfaces.
#include <string>

// ArenaClientAssets: the layout and the client-only visual template.
class IArenaClientAssets {
public:
    virtual ~IArenaClientAssets() = default;
    virtual std::string Layout() const = 0;
    virtual std::string VisualAssets() const = 0;
};

// ArenaAuthorityAssets: the layout, for scenes without client visuals.
class IArenaAuthorityAssets {
public:
    virtual ~IArenaAuthorityAssets() = default;
    virtual std::string Layout() const = 0;
};

// ArenaRevealAseets: the arena reveal template.
class IArenaRevealAssets {
public:
    virtual ~IArenaRevealAssets() = default;
    virtual std::string Template() const = 0;
};
