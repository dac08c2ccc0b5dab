#pragma once
// Small readers of a promise's outcome for assertions. Reading a rejection counts as handling
// it, so expected rejections are not logged as unhandled.
#include <string>

#include "engine/core/Promise.h"

namespace FoundationTesting {

template <class T>
std::string Outcome(const Engine::Promise<T>& p) {
    if (p.IsPending()) return "pending";
    if (p.IsResolved()) return "resolved";
    p.Catch([](const Engine::Error&) {});
    return "rejected: " + Engine::ErrorMessage(p.GetError());
}

}  // namespace FoundationTesting
