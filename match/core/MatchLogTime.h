#pragma once
// The local date and time that begins match log lines ("{0} : ...").
#include <string>

namespace Ruvo::Match {

// "2026-12-26 22:04:22" from the engine's wall clock.
std::string LocalDateTimeText();

}  // namespace Ruvo::Match
