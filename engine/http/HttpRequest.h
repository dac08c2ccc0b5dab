#pragma once
// One HTTP request: method, full URL, headers, raw body and per-request limits that override
// the client's settings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/HttpHeaders.h"

namespace Engine {

enum class HttpMethod { Get = 0, Post = 1, Put = 2 };

// "GET", "POST", "PUT".
const char* HttpMethodName(HttpMethod method);

using HttpBytes = std::vector<std::uint8_t>;

HttpBytes ToHttpBytes(std::string_view text);
std::string HttpBytesToString(const HttpBytes& bytes);

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    // A full http:// or https:// URL, used unchanged.
    std::string url;
    // Sent in this order. Without a Content-Type of its own a POST or PUT goes without one
    // (libcurl's form default is suppressed); "Expect: 100-continue" is never sent unless set.
    HttpHeaders headers;
    // Sent as is for POST and PUT (any bytes, zeros included); a GET sends no body.
    HttpBytes body;

    // Overrides of the client's settings (HttpClientSettings) for this request only.
    std::optional<double> connectTimeoutSeconds;
    std::optional<double> totalTimeoutSeconds;
    std::optional<size_t> maxResponseBytes;
    // Whether 3xx answers with a Location are followed (default: yes, up to maxRedirects).
    // When not followed, the 3xx answer itself is the result.
    std::optional<bool> followRedirects;
    std::optional<int> maxRedirects;
    // Told the body's bytes received so far (after content decoding) whenever more arrived,
    // from the client's Poll() after it advanced the transfers; never once the request settled
    // (the bytes that came with the end are in the response only).
    std::function<void(size_t received)> onProgress;

    HttpRequest() = default;
    HttpRequest(HttpMethod m, std::string u) : method(m), url(std::move(u)) {}

    static HttpRequest Get(std::string url) { return HttpRequest(HttpMethod::Get, std::move(url)); }
    static HttpRequest Post(std::string url, HttpBytes body = {});
    static HttpRequest Post(std::string url, std::string_view body);
    static HttpRequest Put(std::string url, HttpBytes body = {});
    static HttpRequest Put(std::string url, std::string_view body);

    HttpRequest& SetHeader(std::string_view name, std::string_view value) {
        headers.Set(name, value);
        return *this;
    }
    HttpRequest& SetBody(HttpBytes bytes) {
        body = std::move(bytes);
        return *this;
    }
    HttpRequest& SetBody(std::string_view text) {
        body = ToHttpBytes(text);
        return *this;
    }
    HttpRequest& SetTimeouts(double connectSeconds, double totalSeconds) {
        connectTimeoutSeconds = connectSeconds;
        totalTimeoutSeconds = totalSeconds;
        return *this;
    }
};

}  // namespace Engine
