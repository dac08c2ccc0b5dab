#pragma once
// The dev backend as the orchestrator of real dedicated servers (the `ruvo` binary this build
// made, given by the including target as RUVO_SERVER_BINARY) with the game tables, quiet: what
// the headless end-to-end and soak tests play their matches against. Call under
// ASSERT_NO_FATAL_FAILURE.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/DevBackend.h"

namespace Ruvo::Testing::Headless {

inline void StartOrchestratorBackend(std::unique_ptr<Engine::Testing::DevBackend>& backend,
                                     const std::string& matchDir = {}) {
    Engine::Testing::DevBackend::Options o;
    o.sourceDir = RUVO_SOURCE_DIR;
    o.extraArgs = {"--quiet", "--game-tables", "--ruvo", RUVO_SERVER_BINARY};
    if (!matchDir.empty()) {
        o.extraArgs.push_back("--match-dir");
        o.extraArgs.push_back(matchDir);
    }
    backend = std::make_unique<Engine::Testing::DevBackend>(o);
    std::string error;
    ASSERT_TRUE(backend->Start(&error)) << error;
}

}  // namespace Ruvo::Testing::Headless
