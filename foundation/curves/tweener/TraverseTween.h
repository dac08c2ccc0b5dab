#pragma once
// Moves a transform property along a path; without a path it does nothing.
#include <memory>

#include "foundation/curves/tweener/TWeener.h"
#include "foundation/korvel/ITraversable.h"

namespace Korvel::TWeener {

class TraverseTween : public TWeener {
public:
    ::Korvel::TWeener::Target Target = ::Korvel::TWeener::Target::Position;

    // A path that is an engine object (a line or curve component) is dropped once destroyed;
    // any other path must outlive the tweener.
    void SetTraversable(ITraversable* traversable);
    ITraversable* Traversable() const;

protected:
    void Tween(float d) override;

private:
    ITraversable* _traversable = nullptr;
    std::weak_ptr<::Engine::Object> _guard;
    bool _guarded = false;
};

}  // namespace Korvel::TWeener
