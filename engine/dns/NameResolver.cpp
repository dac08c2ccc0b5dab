/*
 * Turns host names into addresses through a table of pending requests. An entry without an outcome
 * is still open; a worker's answer, a time-out, a cancellation or an immediate verdict fills the
 * outcome in, and DeliverReady alone takes settled entries out and calls back. Workers touch only
 * the locked mailbox. The table has no lock, so Resolve, Cancel, Poll and Shutdown belong on one
 * thread.
 */
#include "engine/dns/NameResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/dns/IpLiteral.h"

namespace Engine {

const char* DnsStatusName(DnsStatus status) {
    switch (status) {
        case DnsStatus::Resolved: return "Resolved";
        case DnsStatus::NotFound: return "NotFound";
        case DnsStatus::Failed: return "Failed";
        case DnsStatus::Timeout: return "Timeout";
        case DnsStatus::Cancelled: return "Cancelled";
    }
    return "?";
}

namespace {

// ASCII only, so the locale can't change the comparison.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// RFC 6761: names in "invalid." never resolve; answered without asking the name service.
bool IsInvalidDomain(std::string_view host) {
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    constexpr std::string_view kInvalid = "invalid";
    if (host.size() < kInvalid.size()) return false;
    auto tail = host.substr(host.size() - kInvalid.size());
    for (size_t i = 0; i < kInvalid.size(); ++i)
        if (Lower(tail[i]) != kInvalid[i]) return false;
    // The character before the tail must be a dot: "a.invalid" matches, while "notinvalid" has a
    // 't' there and goes to the look-up.
    return host.size() == kInvalid.size() || host[host.size() - kInvalid.size() - 1] == '.';
}

// %g drops trailing zeros: 10.0 gives "10", 2.5 gives "2.5".
std::string FormatSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

DnsLookupOutcome SystemDnsLookup(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address
    addrinfo* list = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        // Codes that mean the name has no such address become NotFound. The rest, such as an
        // unreachable name server, become Failed.
        switch (rc) {
            case EAI_NONAME:
#ifdef EAI_NODATA
            case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
            case EAI_ADDRFAMILY:
#endif
                return {DnsStatus::NotFound, "", gai_strerror(rc)};
            // For this code the real reason is in errno, so it is read before any other call can
            // overwrite it.
            case EAI_SYSTEM: return {DnsStatus::Failed, "", std::strerror(errno)};
            default: return {DnsStatus::Failed, "", gai_strerror(rc)};
        }
    }
    // Stands if the list holds no usable IPv4 entry.
    DnsLookupOutcome out{DnsStatus::NotFound, "", "no address"};
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        if (a->ai_family != AF_INET) continue;
        const void* src = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        if (!inet_ntop(AF_INET, src, text, sizeof text)) continue;
        out = {DnsStatus::Resolved, text, ""};
        break;
    }
    freeaddrinfo(list);
    return out;
}

NameResolver::NameResolver(NameResolverSettings settings) : _settings(std::move(settings)) {
    // Written as a negation so that NaN is refused as well.
    if (!(_settings.timeoutSeconds > 0.0)) throw std::invalid_argument("NameResolverSettings: timeoutSeconds must be positive");
    if (!_settings.lookup) _settings.lookup = &SystemDnsLookup;
}

// Clearing _alive at the end tells a DeliverReady further up the stack that its object is gone.
NameResolver::~NameResolver() {
    Shutdown();
    DeliverReady();  // when Shutdown is further up the stack (a callback destroyed us)
    *_alive = false;
}

double NameResolver::Now() const { return (_settings.clock ? *_settings.clock : Time::Clock()).NowSeconds(); }

DnsRequestId NameResolver::Resolve(const std::string& host, DnsCallback onDone, std::optional<double> timeoutSeconds) {
    const double timeout = timeoutSeconds.value_or(_settings.timeoutSeconds);
    // Thrown before an id is used or anything is stored, so a refused call leaves no trace.
    if (!(timeout > 0.0)) throw std::invalid_argument("NameResolver: timeoutSeconds must be positive");
    const DnsRequestId id = _nextId++;

    Pending p;
    p.host = host;
    p.callback = std::move(onDone);
    p.timeoutSeconds = timeout;
    p.deadline = Now() + timeout;

    // Nothing polls for new entries any more, so the callback runs here and no entry is made.
    if (_shutdown) {
        p.outcome = DnsLookupOutcome{DnsStatus::Cancelled, "", ""};
        Invoke(p.callback, MakeResult(id, p));
        return id;
    }

    // These verdicts are only stored. The callback still waits for the next Poll, so callers see
    // the same order as with a real look-up.
    if (host.empty() || IsInvalidDomain(host)) {
        p.outcome = DnsLookupOutcome{DnsStatus::NotFound, "", ""};
    } else if (IsIpLiteral(host)) {
        p.outcome = DnsLookupOutcome{DnsStatus::Resolved, host, ""};
    } else {
        // A thread per look-up (they are rare: one per match connection), detached because
        // getaddrinfo cannot be interrupted: a hung look-up must neither block others nor hold
        // up the resolver's destruction. The thread only touches the shared mailbox.
        try {
            std::thread([mailbox = _mailbox, lookup = _settings.lookup, host, id] {
                DnsLookupOutcome out;
                try {
                    out = lookup(host);
                } catch (const std::exception& e) {
                    out = {DnsStatus::Failed, "", e.what()};
                } catch (...) {
                    out = {DnsStatus::Failed, "", "unknown error"};
                }
                std::lock_guard lock(mailbox->mutex);
                mailbox->done.emplace_back(id, std::move(out));
                mailbox->ready.notify_all();
            }).detach();
        } catch (const std::system_error& e) {
            p.outcome = DnsLookupOutcome{DnsStatus::Failed, "", std::string("cannot start a lookup thread: ") + e.what()};
        }
    }
    // The worker may have answered already. That is fine: its answer stays in the mailbox until a
    // later Poll on this thread finds the entry.
    _pending.emplace(id, std::move(p));
    return id;
}

// Built on the callback form, so a bad time-out throws from this call and doesn't reject the
// promise.
Promise<std::string> NameResolver::Resolve(const std::string& host, std::optional<double> timeoutSeconds) {
    Promise<std::string> promise;
    Resolve(
        host,
        [promise](const DnsResult& r) mutable {
            if (r.Ok())
                promise.Resolve(r.address);
            else
                promise.Reject(std::make_exception_ptr(DnsException(r)));
        },
        timeoutSeconds);
    return promise;
}

// Also replaces an answer that has arrived but not been delivered, which then reaches the callback
// as Cancelled. A second Cancel returns false.
bool NameResolver::Cancel(DnsRequestId id) {
    auto it = _pending.find(id);
    if (it == _pending.end() || (it->second.outcome && it->second.outcome->status == DnsStatus::Cancelled)) return false;
    it->second.outcome = DnsLookupOutcome{DnsStatus::Cancelled, "", ""};
    return true;
}

void NameResolver::CollectMailbox() {
    std::vector<std::pair<DnsRequestId, DnsLookupOutcome>> done;
    {
        // The lock is held just for the swap, so workers are not kept waiting while the outcomes
        // are matched.
        std::lock_guard lock(_mailbox->mutex);
        done.swap(_mailbox->done);
    }
    for (auto& [id, out] : done) {
        auto it = _pending.find(id);
        if (it == _pending.end() || it->second.outcome) continue;  // settled already: dropped
        it->second.outcome = std::move(out);
    }
}

// The mailbox is read before the deadlines are checked, so an answer that is already there wins
// even if its time ran out since the last Poll.
size_t NameResolver::Poll() {
    if (_shutdown) return DeliverReady();
    CollectMailbox();
    const double now = Now();
    for (auto& [id, p] : _pending)
        if (!p.outcome && now >= p.deadline) p.outcome = DnsLookupOutcome{DnsStatus::Timeout, "", ""};
    return DeliverReady();
}

// Only waits; the caller must still Poll to have anything delivered. The limit runs on real time,
// not on the resolver's clock, and is held between 0 and 60 seconds: 120 becomes 60, -1 becomes 0.
void NameResolver::Wait(double maxSeconds) {
    if (_pending.empty()) return;
    for (const auto& [id, p] : _pending)
        if (p.outcome) return;
    std::unique_lock lock(_mailbox->mutex);
    auto limit = std::chrono::duration<double>(std::clamp(maxSeconds, 0.0, 60.0));
    // The predicate is tested before sleeping, so an answer posted earlier ends the wait at once.
    _mailbox->ready.wait_for(lock, limit, [&] { return !_mailbox->done.empty(); });
}

DnsResult NameResolver::MakeResult(DnsRequestId id, const Pending& p) const {
    DnsResult r;
    r.id = id;
    r.host = p.host;
    r.status = p.outcome ? p.outcome->status : DnsStatus::Cancelled;
    switch (r.status) {
        case DnsStatus::Resolved: r.address = p.outcome->address; break;
        case DnsStatus::NotFound: r.error = "Unable to resolve host: " + p.host; break;
        case DnsStatus::Failed:
            r.error = "Name lookup of " + p.host + " failed: " + (p.outcome->detail.empty() ? "unknown error" : p.outcome->detail);
            break;
        case DnsStatus::Timeout:
            r.error = "Timeout after " + FormatSeconds(p.timeoutSeconds) + " seconds resolving host: " + p.host;
            break;
        case DnsStatus::Cancelled: r.error = "Name lookup of " + p.host + " cancelled"; break;
    }
    return r;
}

// Works from a list of ids, in request order, because callbacks may add, cancel or deliver
// requests. An outcome set during the loop on an entry not listed waits for the next call.
size_t NameResolver::DeliverReady() {
    std::vector<DnsRequestId> ready;
    for (const auto& [id, p] : _pending)
        if (p.outcome) ready.push_back(id);
    // A copy of the shared flag, since a callback may destroy the resolver and its members with
    // it.
    auto alive = _alive;
    size_t delivered = 0;
    for (DnsRequestId id : ready) {
        auto it = _pending.find(id);
        if (it == _pending.end()) continue;  // a nested Poll delivered it
        Pending p = std::move(it->second);
        // Removed before the callback runs, so a nested Poll can't deliver it a second time.
        _pending.erase(it);
        DnsResult r = MakeResult(id, p);
        if (r.Ok())
            Log::Debug("Dns: " + r.host + " -> " + r.address);
        else
            Log::Debug("Dns: " + r.error);
        ++delivered;
        Invoke(p.callback, r);
        if (!*alive) break;
    }
    return delivered;
}

// Stops exceptions here, so one failing callback doesn't keep the others from their results. Being
// static, it needs no resolver after the callback returns.
void NameResolver::Invoke(const DnsCallback& callback, const DnsResult& result) {
    if (!callback) return;
    try {
        callback(result);
    } catch (const std::exception& e) {
        Log::Error("Dns: the callback for " + result.host + " threw: " + e.what());
    } catch (...) {
        Log::Error("Dns: the callback for " + result.host + " threw");
    }
}

// The hook captures `this`, so it must be removed before the resolver goes; Shutdown does that.
void NameResolver::AttachToFrameLoop() {
    if (_hook || _shutdown) return;
    _hook = FrameLoop::AddHook(LoopPhase::Poll, "dns", [this] { Poll(); });
}

void NameResolver::DetachFromFrameLoop() {
    if (!_hook) return;
    HookId id = *_hook;
    _hook.reset();
    FrameLoop::RemoveHook(id);
}

void NameResolver::Shutdown() {
    if (_shutdown) return;
    // Set first: a callback run below that calls Resolve is then answered as Cancelled at once,
    // and can't attach the hook again.
    _shutdown = true;
    DetachFromFrameLoop();
    // Collected before the rest is cancelled, so look-ups that have finished keep their answer.
    CollectMailbox();
    for (auto& [id, p] : _pending)
        if (!p.outcome) p.outcome = DnsLookupOutcome{DnsStatus::Cancelled, "", ""};
    DeliverReady();
}

}  // namespace Engine
