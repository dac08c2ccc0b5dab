#include "engine/render/Light.h"

#include <algorithm>

namespace Engine {
namespace {
std::vector<Light*>& Registry() {
    // Never destroyed: objects may still be released while the process exits.
    static auto* all = new std::vector<Light*>();
    return *all;
}
}  // namespace

Light::Light() { Registry().push_back(this); }

Light::~Light() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Light*>& Light::All() { return Registry(); }

}  // namespace Engine
