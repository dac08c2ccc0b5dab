#pragma once
// The requests a communicator sends: a method, a body (as text or bytes) and headers.
// A text request overrides GetString() (its bytes are the UTF-8 text); a byte request
// overrides GetBytes().
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/korvel/net/HeaderDict.h"
#include "foundation/korvel/net/WWWForm.h"
#include "foundation/korvel/net/WWWMethod.h"

namespace Korvel::Net {

using Bytes = std::vector<uint8_t>;

class IWWWRequest {
public:
    virtual ~IWWWRequest() = default;
    virtual WWWMethod GetMethod() const = 0;
    virtual std::string GetString() const = 0;
    virtual Bytes GetBytes() const = 0;
    virtual const HeaderDict& GetHeaders() const = 0;
    // The text form written to the log (never the body).
    virtual std::string ToString() const { return "Request:"; }
};

class AbstractWWWRequest : public IWWWRequest {
public:
    // Sets a header, replacing a value already set under that name.
    void AddHeader(const std::string& key, const std::string& value) { _headers.Set(key, value); }
    const HeaderDict& GetHeaders() const final { return _headers; }

    // "Request:", "\n\tHeaders:" and one "\n\t<name>: <value>" line per header.
    std::string ToString() const override;
    // A request without a text form fails here (std::logic_error).
    std::string GetString() const override;
    // The UTF-8 bytes of GetString().
    Bytes GetBytes() const override;

private:
    HeaderDict _headers;
};

// A request of raw bytes: a GET without data, a POST with it.
class SimpleWWWRequest : public AbstractWWWRequest {
public:
    explicit SimpleWWWRequest(std::optional<Bytes> data = std::nullopt)
        : _method(data ? WWWMethod::POST : WWWMethod::GET), _data(data ? std::move(*data) : Bytes{}) {}

    WWWMethod GetMethod() const override { return _method; }
    Bytes GetBytes() const override { return _data; }

private:
    WWWMethod _method;
    Bytes _data;
};

// A POST of form fields, with the headers of the form's encoding.
class FORMWWWRequest : public IWWWRequest {
public:
    WWWForm Form;

    WWWMethod GetMethod() const override { return WWWMethod::POST; }
    Bytes GetBytes() const override { return Form.Data(); }
    std::string GetString() const override;
    const HeaderDict& GetHeaders() const override;

private:
    mutable HeaderDict _formHeaders;
};

}  // namespace Korvel::Net
