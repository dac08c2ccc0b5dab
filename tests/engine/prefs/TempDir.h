/*
 * Gives the prefs tests a temporary directory with a fixed name, plus byte helpers.
 */
#pragma once
#include "tests/support/TempDir.h"

namespace PrefsTests {
using Engine::Testing::ReadBytes;
using Engine::Testing::WriteBytes;
class TempDir : public Engine::Testing::TempDir {
public:
    TempDir() : Engine::Testing::TempDir("ruvo-prefs") {}
};
}  // namespace PrefsTests
