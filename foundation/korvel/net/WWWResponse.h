#pragma once
// The responses a communicator fills. Process stores the transfer's error text and headers;
// only a transfer without an error has its body decoded into Data and processed. A response
// type needs a constructor without arguments; text responses override ProcessBody(text), and
// an exception from processing rejects the request with that error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/korvel/net/HeaderDict.h"

namespace Korvel::Net {

using Bytes = std::vector<uint8_t>;

class IWWWResponse {
public:
    virtual ~IWWWResponse() = default;
    // `error` is missing or empty for a successful transfer.
    virtual void Process(const Bytes& body, const std::optional<std::string>& error, const HeaderDict& headers) = 0;
    virtual std::string GetError() const = 0;
    virtual bool IsError() const = 0;
    // The text form written to the log (never the body).
    virtual std::string ToString() const { return "Response:"; }
};

class AbstractWWWResponse : public IWWWResponse {
public:
    const std::optional<std::string>& Error() const { return _error; }
    const HeaderDict& Headers() const { return _headers; }
    // The body as UTF-8 text; missing when the transfer failed.
    const std::optional<std::string>& Data() const { return _data; }

    // "Response:", then, when there are headers, "\n\tHeaders:" and one line per header.
    std::string ToString() const override;
    void Process(const Bytes& body, const std::optional<std::string>& error, const HeaderDict& headers) override;
    std::string GetError() const override { return _error.value_or(""); }
    bool IsError() const override { return _error.has_value() && !_error->empty(); }

protected:
    // By default the UTF-8 text of the body goes to ProcessBody(text).
    virtual void ProcessBody(const Bytes& body);
    // A response without a text form fails here (std::logic_error).
    virtual void ProcessBody(const std::string& text);

private:
    std::optional<std::string> _error;
    HeaderDict _headers;
    std::optional<std::string> _data;
};

// Keeps the raw body bytes; never parses them as text.
class WWWResponse : public AbstractWWWResponse {
public:
    const Bytes& Body() const { return _body; }

protected:
    using AbstractWWWResponse::ProcessBody;
    void ProcessBody(const Bytes& body) override { _body = body; }

private:
    Bytes _body;
};

}  // namespace Korvel::Net
