/*
 * Gives requests their log text and body conversions: the abstract request derives its bytes from
 * GetString(), while the form request derives its text from the form's encoded bytes.
 */
#include "engine/core/Secrets.h"
#include "foundation/korvel/net/WWWRequest.h"

#include <stdexcept>

namespace Korvel::Net {

std::string AbstractWWWRequest::ToString() const {
    std::string text = "Request:\n\tHeaders:";
    for (const auto& [name, value] : GetHeaders()) text += "\n\t" + name + ": " + Engine::Secrets::MaskIfSensitive(name, value);
    return text;
}

std::string AbstractWWWRequest::GetString() const {
    throw std::logic_error("The method or operation is not implemented.");
}

Bytes AbstractWWWRequest::GetBytes() const {
    const std::string text = GetString();
    return Bytes(text.begin(), text.end());
}

std::string FORMWWWRequest::GetString() const {
    const Bytes body = Form.Data();
    return std::string(body.begin(), body.end());
}

const HeaderDict& FORMWWWRequest::GetHeaders() const {
    // The member gives the returned reference storage that outlives the call; each call overwrites
    // it.
    _formHeaders = Form.Headers();
    return _formHeaders;
}

}  // namespace Korvel::Net
