#pragma once
// What a match type needs of the arena component of an instantiated arena layout.
#include <string>

namespace Ruvo::Match {

class IArena {
public:
    virtual ~IArena() = default;
    // Sets up a freshly instantiated layout with its templates (the visual template is empty in
    // authority resource scenes).
    virtual void Initialize(const std::string& arenaLayoutTemplate, const std::string& arenaVisualAssetsTemplate) = 0;
    virtual bool Initialized() const = 0;
};

}  // namespace Ruvo::Match
