#pragma once
// The outcome of one HTTP request. Every request settles exactly once with one of these.
#include <stdexcept>
#include <string>

#include "engine/http/HttpHeaders.h"
#include "engine/http/HttpRequest.h"

namespace Engine {

using HttpRequestId = std::uint64_t;

// The coarse outcome.
enum class HttpResultKind {
    Success,         // an HTTP exchange completed with a status below 400
    HttpError,       // an HTTP exchange completed with a status of 400 or above
    TransportError,  // no (complete) HTTP exchange: see HttpErrorCode
    Timeout,         // the connect or the total time-out ran out
};

// The detailed reason.
enum class HttpErrorCode {
    None,              // Success
    HttpStatus,        // HttpError: status >= 400
    Timeout,           // Timeout
    Cancelled,         // TransportError: Cancel(), Shutdown() or the client's destruction
    InvalidRequest,    // TransportError: malformed URL, a scheme other than http/https
    ResolveFailed,     // TransportError: the host name did not resolve
    ConnectFailed,     // TransportError: connection refused or unreachable
    TlsFailed,         // TransportError: TLS handshake or certificate verification failed
    ResponseTooLarge,  // TransportError: the body went over the size cap
    TooManyRedirects,  // TransportError: more redirects than allowed
    ConnectionLost,    // TransportError: send/receive failure, empty or truncated reply
    Other,             // TransportError: anything else libcurl reports
};

const char* HttpResultKindName(HttpResultKind kind);
const char* HttpErrorCodeName(HttpErrorCode code);
// The coarse outcome of a detailed reason.
HttpResultKind HttpResultKindOf(HttpErrorCode code);

struct HttpResponse {
    HttpRequestId id = 0;
    HttpMethod method = HttpMethod::Get;
    // The URL asked for and the URL of the final answer (after redirects).
    std::string url;
    std::string effectiveUrl;

    HttpErrorCode code = HttpErrorCode::None;
    // The final HTTP status, 0 when none was received.
    long status = 0;
    // The reason phrase of the final status line ("" for HTTP/2).
    std::string reason;
    // The headers of the final answer (not of redirects or interim answers).
    HttpHeaders headers;
    // The body of a completed exchange (also for HTTP errors); empty on a transport error.
    HttpBytes body;
    // "" on success; "HTTP 500 Internal Server Error" on an HTTP error; libcurl's error text or
    // our own on a transport error or time-out.
    std::string error;
    // libcurl's result code (CURLcode), 0 when libcurl was not the one that failed.
    int curlCode = 0;
    int redirectCount = 0;

    HttpResultKind Kind() const { return HttpResultKindOf(code); }
    bool Ok() const { return code == HttpErrorCode::None; }
    // True when an HTTP exchange completed (success or HTTP error).
    bool Completed() const { return code == HttpErrorCode::None || code == HttpErrorCode::HttpStatus; }
    bool IsHttpError() const { return code == HttpErrorCode::HttpStatus; }
    bool IsTimeout() const { return code == HttpErrorCode::Timeout; }
    bool IsTransportError() const { return Kind() == HttpResultKind::TransportError; }
    bool IsCancelled() const { return code == HttpErrorCode::Cancelled; }
    std::string BodyText() const { return HttpBytesToString(body); }
};

// The rejection of HttpClient's promise form: a transport error or a time-out. what() is the
// response's error text.
class HttpException : public std::runtime_error {
public:
    explicit HttpException(HttpResponse response)
        : std::runtime_error(response.error), _response(std::move(response)) {}
    const HttpResponse& Response() const { return _response; }
    HttpErrorCode Code() const { return _response.code; }

private:
    HttpResponse _response;
};

}  // namespace Engine
