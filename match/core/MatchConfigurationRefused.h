#pragma once
#include <stdexcept>
#include <string>

namespace Ruvo::Match {

// Raised by MatchService::SetMatchConfigurationString for a configuration that would crash or
// corrupt the match. StatusText() is the line for the server's "server_status".
class MatchConfigurationRefused : public std::runtime_error {
public:
    explicit MatchConfigurationRefused(const std::string& reason)
        : std::runtime_error("Match configuration refused: " + reason), _reason(reason) {}
    const std::string& Reason() const { return _reason; }
    std::string StatusText() const { return what(); }

private:
    std::string _reason;
};

}  // namespace Ruvo::Match
