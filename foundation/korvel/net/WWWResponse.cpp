/*
 * Stores a transfer's outcome and passes a successful body from Process through the bytes overload
 * of ProcessBody to the text overload, unless a subclass overrides the step before.
 */
#include "engine/core/Secrets.h"
#include "foundation/korvel/net/WWWResponse.h"

#include <stdexcept>

namespace Korvel::Net {

std::string AbstractWWWResponse::ToString() const {
    std::string text = "Response:";
    if (!_headers.Empty()) {
        text += "\n\tHeaders:";
        for (const auto& [name, value] : _headers) text += "\n\t" + name + ": " + Engine::Secrets::MaskIfSensitive(name, value);
    }
    return text;
}

void AbstractWWWResponse::Process(const Bytes& body, const std::optional<std::string>& error, const HeaderDict& headers) {
    _error = error;
    _headers = headers;
    if (error && !error->empty()) return;
    // Set before ProcessBody, so an override can read Data() and the text stays available if it
    // throws.
    _data = std::string(body.begin(), body.end());
    ProcessBody(body);
}

void AbstractWWWResponse::ProcessBody(const Bytes& body) { ProcessBody(std::string(body.begin(), body.end())); }

void AbstractWWWResponse::ProcessBody(const std::string&) {
    throw std::logic_error("The method or operation is not implemented.");
}

}  // namespace Korvel::Net
