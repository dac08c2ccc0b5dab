#pragma once
// Unique string tokens that are handed out and taken back: prefix of the pool + prefix of the
// borrow + a random version-4 UUID in its 36-character lower-case form.
#include <string>
#include <unordered_set>

namespace Pemrik::Utils {

class TokenPool {
public:
    TokenPool() = default;
    explicit TokenPool(std::string poolPrefix) : _poolPrefix(std::move(poolPrefix)) {}

    bool IsClean() const { return _tokens.empty(); }
    void Borrow(std::string& token, const std::string& prefix = "");
    // Throws std::logic_error "Attempt to return a token that was never borrowed: <token>".
    void Return(const std::string& token);
    bool TryReturn(const std::string& token) { return _tokens.erase(token) > 0; }
    void RevokeAll() { _tokens.clear(); }

    // A new random UUID (RFC 4122 version 4), e.g. "3f2b8c1e-9a4d-4e7b-b1c2-0d9e8f7a6b5c".
    static std::string NewUuid();

private:
    std::string _poolPrefix;
    std::unordered_set<std::string> _tokens;
};

}  // namespace Pemrik::Utils
