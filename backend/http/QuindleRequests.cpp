/*
 * Building a device login request reads the identifier straight into d_id.
 */
#include "backend/http/QuindleRequests.h"

#include "engine/prefs/DeviceIdentifier.h"

namespace Harlo::Quindle::Core {

DeviceIdLoginRequest::DeviceIdLoginRequest() : d_id(Engine::DeviceIdentifier::Get()) {}

}  // namespace Harlo::Quindle::Core
