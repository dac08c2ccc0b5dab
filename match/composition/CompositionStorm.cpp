// The storm lookup apart: the storm's header and the processors' settings both name a
// StormSettings record.
#include "match/arena/Storm.h"
#include "match/composition/CompositionAccess.h"

namespace Ruvo::Match::Composition {

Engine::Component* StormComponent() { return Manager() ? Storm::Instance() : nullptr; }

}  // namespace Ruvo::Match::Composition
