#pragma once
// The account's name for the one level-economy record (the player entity keeps the same one).
#include "match/players/RuvanLevelEconomy.h"

namespace Ruvo::Account {

using RuvanLevelEconomy = ::Ruvo::Match::RuvanLevelEconomy;

}  // namespace Ruvo::Account
