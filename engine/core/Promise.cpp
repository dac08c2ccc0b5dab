/*
 * Implements the parts of promises that need no template: error conversion, failure reports, and
 * joining or chaining plain promises. All and RunSequence settle their result from OnSettled
 * handlers, whose shared_ptr captures keep the progress alive after the call returns.
 */
#include "engine/core/Promise.h"

#include "engine/core/Log.h"

namespace Engine {

Error MakeError(const std::string& message) { return std::make_exception_ptr(std::runtime_error(message)); }

std::string ErrorMessage(const Error& error) {
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

namespace Detail {

void ReportUnhandledRejection(const Error& error) {
    Log::Error("Unhandled promise rejection: " + ErrorMessage(error));
}

void ThrowAlreadySettled(PromiseState state) {
    throw std::logic_error(std::string("Attempt to settle a promise that is already ") +
                           (state == PromiseState::Resolved ? "resolved" : "rejected"));
}

}  // namespace Detail

Promise<void> All(const std::vector<Promise<void>>& promises) {
    Promise<void> out;
    if (promises.empty()) {
        out.Resolve();
        return out;
    }
    auto remaining = std::make_shared<size_t>(promises.size());
    for (const auto& p : promises) {
        // OnSettled marks every input handled, so rejections after the first are dropped without a
        // log line.
        p.OnSettled([out, remaining](const Promise<void>& self) mutable {
            // After one rejection has settled the result, later inputs must stop here, because
            // settling twice throws.
            if (!out.IsPending()) return;
            if (self.IsRejected()) {
                out.Reject(self.GetError());
                return;
            }
            // With three inputs the count goes 2, 1, 0, and the last one resolves the result.
            if (--*remaining == 0) out.Resolve();
        });
    }
    return out;
}

namespace {
void RunSequenceFrom(std::shared_ptr<std::vector<std::function<Promise<void>()>>> steps, size_t index,
                     Promise<void> out) {
    // Also covers an empty list, which resolves at index 0.
    if (index >= steps->size()) {
        out.Resolve();
        return;
    }
    Promise<void> next;
    try {
        // A step that throws instead of returning a promise rejects the sequence too.
        next = (*steps)[index]();
    } catch (...) {
        out.Reject(std::current_exception());
        return;
    }
    // An already settled step runs this handler at once, so such steps nest one call deeper each.
    next.OnSettled([steps, index, out](const Promise<void>& next) mutable {
        if (next.IsRejected())
            out.Reject(next.GetError());
        else
            RunSequenceFrom(steps, index + 1, out);
    });
}
}  // namespace

Promise<void> Detail::RunSequence(std::vector<std::function<Promise<void>()>> steps) {
    Promise<void> out;
    RunSequenceFrom(std::make_shared<std::vector<std::function<Promise<void>()>>>(std::move(steps)), 0, out);
    return out;
}

}  // namespace Engine
