#pragma once
// The default behind a start-up step whose owner has not installed its operation: it logs
// once per process and step that the step was passed, and resolves.
#include <mutex>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Promise.h"

namespace Contracts {

inline void NoteUnbuiltStartupStep(const std::string& step) {
    static std::mutex mutex;
    static std::set<std::string> noted;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!noted.insert(step).second) return;
    }
    Engine::Log::Info("Start-up step without an installed operation, passed: " + step);
}

inline Engine::Promise<void> UnbuiltStartupStep(const std::string& step) {
    NoteUnbuiltStartupStep(step);
    return Engine::Promise<void>::Resolved();
}

}  // namespace Contracts
