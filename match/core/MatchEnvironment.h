#pragma once
// The match environment is declared with the contracts the shell reads.
#include "contracts/match/MatchEnvironment.h"
