/*
 * Names the methods, converts between text and raw bytes, and builds POST and PUT requests; the
 * text overloads convert their body and hand it to the byte overloads.
 */
#include "engine/http/HttpRequest.h"

namespace Engine {

const char* HttpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

// Copies by length, so embedded zeros survive and no terminator is added.
HttpBytes ToHttpBytes(std::string_view text) { return HttpBytes(text.begin(), text.end()); }

std::string HttpBytesToString(const HttpBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

HttpRequest HttpRequest::Post(std::string url, HttpBytes body) {
    HttpRequest r(HttpMethod::Post, std::move(url));
    r.body = std::move(body);
    return r;
}

HttpRequest HttpRequest::Post(std::string url, std::string_view body) { return Post(std::move(url), ToHttpBytes(body)); }

HttpRequest HttpRequest::Put(std::string url, HttpBytes body) {
    HttpRequest r(HttpMethod::Put, std::move(url));
    r.body = std::move(body);
    return r;
}

HttpRequest HttpRequest::Put(std::string url, std::string_view body) { return Put(std::move(url), ToHttpBytes(body)); }

}  // namespace Engine
