#pragma once
// The arena reveal's model of an arena: a neutral miniature of its layout (the floors as flat
// slabs, the permanent walls as blocks), with no match behaviour at all, so that the lobby can
// show it. The model is centred on the layout's floor and scaled down so that its longer side
// is at most `ModelSide` units; a generated arena (no fixed floor) shows one slab the size its
// generator's rooms would cover.
#include <string>

#include "engine/core/Object.h"
#include "match/arena/layout/ArenaLayoutData.h"

namespace Ruvo::Match {

class ArenaRevealModel {
public:
    static constexpr float ModelSide = 40.0f;
    static constexpr float FloorThickness = 0.5f;
    // The template name of a layout's reveal model.
    static std::string TemplateName(const std::string& layoutName) { return "ArenaReveal/" + layoutName; }
    // Fills `root` with the model of the layout: one child "Model" (scaled and centred) holding
    // "Floor<i>" and "Wall<i>" objects, each a cube mesh with its own colour.
    static void Build(const Layout::ArenaLayoutData& layout, Engine::GameObject& root);
};

}  // namespace Ruvo::Match
