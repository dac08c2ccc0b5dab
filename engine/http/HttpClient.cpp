/*
 * Runs HTTP requests side by side on one libcurl multi handle, without threads of its own. Send
 * builds a Transfer and adds it to the handle; Poll moves the data, turns finished transfers into
 * responses and queues them, then runs the callbacks from that queue. Cancel and Shutdown feed the
 * same queue, so results come out in the order they settled. Poll has to be called again and
 * again, by hand or through the frame loop hook, or nothing progresses. Callbacks run on the
 * thread that calls Poll or Shutdown and may call back into the client.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/core/IdleWait.h"
#include "engine/core/Log.h"

namespace Engine {

// One request in flight. libcurl keeps raw pointers to this object, its error buffer and its
// request body, so it lives on the heap, stays at one address and must not have its request
// changed until the handle is removed from the multi handle.
struct HttpClient::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    HttpCallback callback;
    HttpResponse response;
    size_t maxBytes = 0;
    size_t uploadOffset = 0;
    size_t reported = 0;  // body bytes last told to request.onProgress
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list. By then it must
        // be out of the multi handle, which Finish and CancelTransfer see to.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

namespace {

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

void EnsureCurlGlobal() {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    // The result is kept, so if the one initialisation fails, every later client throws as well
    // instead of going on without it.
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw std::runtime_error(std::string("Http: libcurl initialisation failed: ") + curl_easy_strerror(result));
}

long ToMilliseconds(double seconds) {
    // Rounds up and never gives 0, which libcurl reads as its default or as no limit: 0.0004 s
    // becomes 1 ms, 1.5 s becomes 1500. The upper bound keeps the value within a 32-bit long.
    double ms = std::ceil(seconds * 1000.0);
    if (ms < 1.0) ms = 1.0;
    if (ms > 2.0e9) ms = 2.0e9;
    return static_cast<long>(ms);
}

// The URL without its query and fragment, for the log (a query may carry secrets).
std::string LoggableUrl(const std::string& url) {
    // A path such as /a?k=1 is logged as /a?..., and one with just a fragment gets the same
    // ending.
    auto cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut) + "?...";
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Throws on the first bad setting. Send calls this before it takes an id, so a rejected request
// has neither an id nor a callback run.
void Validate(const HttpRequest& r) {
    auto positive = [](const std::optional<double>& v, const char* what) {
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused too.
        if (v && !(*v > 0.0)) throw std::invalid_argument(std::string("HttpRequest: ") + what + " must be positive");
    };
    positive(r.connectTimeoutSeconds, "connectTimeoutSeconds");
    positive(r.totalTimeoutSeconds, "totalTimeoutSeconds");
    if (r.maxRedirects && *r.maxRedirects < 0) throw std::invalid_argument("HttpRequest: maxRedirects must not be negative");
    if (r.maxResponseBytes && *r.maxResponseBytes == 0)
        throw std::invalid_argument("HttpRequest: maxResponseBytes must be positive");
    for (const auto& [name, value] : r.headers) {
        // A colon, blank or line break in the name would change where the name ends once the line
        // is put together.
        if (name.empty() || name.find_first_of(": \t\r\n") != std::string::npos)
            throw std::invalid_argument("HttpRequest: invalid header name '" + name + "'");
        // A line break would end this field early and let the rest of the value pass as another
        // header line.
        if (HasLineBreak(value)) throw std::invalid_argument("HttpRequest: line break in the value of header " + name);
    }
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// libcurl calls this once per header line. It must return the full length even for lines it
// ignores, since any other count aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpClient::Transfer*>(user);
    const size_t len = size * count;
    std::string_view line(data, len);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) return len;
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim answer or a redirect came before; keep only the last.
        t.response.headers.Clear();
        t.response.reason.clear();
        // "HTTP/1.1 404 Not Found" leaves "404 Not Found" after the first space and "Not Found"
        // after the second. A line without a second space, as in HTTP/2, leaves the reason empty.
        auto sp = line.find(' ');
        if (sp != std::string_view::npos) {
            auto rest = line.substr(sp + 1);
            auto sp2 = rest.find(' ');
            if (sp2 != std::string_view::npos) t.response.reason = std::string(TrimView(rest.substr(sp2 + 1)));
        }
        return len;
    }
    if (line.front() == ' ' || line.front() == '\t') {
        // An obsolete folded continuation of the previous field: joined with one space.
        t.response.headers.AppendToLastValue(TrimView(line));
        return len;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return len;
    t.response.headers.Add(TrimView(line.substr(0, colon)), TrimView(line.substr(colon + 1)));
    return len;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpClient::Transfer*>(user);
    const size_t len = size * count;
    // Compares with the room left, so no sum can overflow, and the min keeps the subtraction from
    // wrapping. With a cap of 100 and 90 bytes held, 10 more are taken and 11 are refused whole.
    if (len > t.maxBytes - std::min(t.maxBytes, t.response.body.size()) ) {
        t.tooLarge = true;
        return 0;  // a short count makes libcurl stop with CURLE_WRITE_ERROR
    }
    auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    t.response.body.insert(t.response.body.end(), bytes, bytes + len);
    return len;
}

// Hands out the next piece of a PUT body. With 10 bytes, an offset of 8 and room for 4 it copies
// 2; the call after that returns 0, which tells libcurl the upload is complete.
size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpClient::Transfer*>(user);
    const auto& body = t.request.body;
    size_t left = body.size() - std::min(body.size(), t.uploadOffset);
    size_t n = std::min(left, size * count);
    if (n > 0) std::memcpy(buffer, body.data() + t.uploadOffset, n);
    t.uploadOffset += n;
    return n;
}

// Moves the read position when libcurl has to send the body again, for instance after a redirect.
// An offset equal to the size is valid and simply makes the next read return 0.
int OnSeek(void* user, curl_off_t offset, int origin) {
    auto& t = *static_cast<HttpClient::Transfer*>(user);
    // "Can't seek" leaves libcurl free to find another way, while the failure code below ends the
    // transfer.
    if (origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
    if (offset < 0 || static_cast<size_t>(offset) > t.request.body.size()) return CURL_SEEKFUNC_FAIL;
    t.uploadOffset = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// Folds libcurl's many codes into the few kinds callers tell apart; a code not listed becomes
// Other.
HttpErrorCode MapCurlCode(CURLcode code, bool tooLarge) {
    switch (code) {
        case CURLE_OK: return HttpErrorCode::None;
        case CURLE_OPERATION_TIMEDOUT: return HttpErrorCode::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpErrorCode::ResolveFailed;
        case CURLE_COULDNT_CONNECT: return HttpErrorCode::ConnectFailed;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED: return HttpErrorCode::TlsFailed;
        case CURLE_FILESIZE_EXCEEDED: return HttpErrorCode::ResponseTooLarge;
        // libcurl reports every short count from OnWrite with this one code, so the flag set there
        // is what tells the size cap from another write failure.
        case CURLE_WRITE_ERROR: return tooLarge ? HttpErrorCode::ResponseTooLarge : HttpErrorCode::Other;
        case CURLE_TOO_MANY_REDIRECTS: return HttpErrorCode::TooManyRedirects;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return HttpErrorCode::InvalidRequest;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP3:
        case CURLE_QUIC_CONNECT_ERROR: return HttpErrorCode::ConnectionLost;
        default: return HttpErrorCode::Other;
    }
}

std::string TooLargeText(size_t cap) { return "Response body larger than " + std::to_string(cap) + " bytes"; }

}  // namespace

HttpClient::HttpClient(HttpClientSettings settings) : _settings(std::move(settings)) {
    // The negated form refuses NaN as well. All settings are checked before libcurl is touched, so
    // a throw here leaves nothing to release.
    if (!(_settings.connectTimeoutSeconds > 0.0) || !(_settings.totalTimeoutSeconds > 0.0))
        throw std::invalid_argument("HttpClientSettings: time-outs must be positive");
    if (_settings.maxRedirects < 0) throw std::invalid_argument("HttpClientSettings: maxRedirects must not be negative");
    if (_settings.maxResponseBytes == 0) throw std::invalid_argument("HttpClientSettings: maxResponseBytes must be positive");
    EnsureCurlGlobal();
    _multi = curl_multi_init();
    if (!_multi) throw std::runtime_error("Http: curl_multi_init failed");
}

// Requests still in flight get their callbacks, as cancelled, from inside the destructor.
HttpClient::~HttpClient() {
    Shutdown();
    // When Shutdown is further up the stack (a callback destroyed the client), finish its work.
    DeliverQueued();
    *_alive = false;
    // Easy handles have to go before the multi handle they were used with.
    _transfers.clear();
    curl_multi_cleanup(Multi(_multi));
}

// Takes ownership of the request and returns its id. Nothing is sent yet: the transfer starts
// moving at the next Poll. A request that cannot be set up also gets an id, and its error arrives
// through the callback.
HttpRequestId HttpClient::Send(HttpRequest request, HttpCallback onDone) {
    Validate(request);
    const HttpRequestId id = _nextId++;

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->callback = std::move(onDone);
    t->request = std::move(request);
    // Filled in up front so that a response that fails early still names its request.
    t->response.id = id;
    t->response.method = t->request.method;
    t->response.url = t->request.url;

    // After a shutdown the callback runs right here, before the caller has the id; the failures
    // further down wait in the queue.
    if (_shutdown) {
        HttpResponse r = std::move(t->response);
        r.code = HttpErrorCode::Cancelled;
        r.error = "HTTP client is shut down";
        Invoke(t->callback, r);
        return id;
    }

    const HttpRequest& req = t->request;
    t->maxBytes = req.maxResponseBytes.value_or(_settings.maxResponseBytes);
    // Queues the failure for the next delivery. The response and callback are moved out, and the
    // Transfer left behind frees its handle and header list when Send returns.
    auto fail = [&](HttpErrorCode code, std::string text, int curlCode) {
        HttpResponse r = std::move(t->response);
        r.code = code;
        r.error = std::move(text);
        r.curlCode = curlCode;
        Enqueue(std::move(t->callback), std::move(r));
        return id;
    };

    t->easy = curl_easy_init();
    if (!t->easy) return fail(HttpErrorCode::Other, "curl_easy_init failed", 0);
    CURL* e = t->easy;
    Transfer* self = t.get();

    CURLcode rc = CURLE_OK;
    // Once an option fails the rest are skipped, so `rc` holds the first error and one check at
    // the end is enough. The value keeps its exact type because curl_easy_setopt takes variable
    // arguments: an int where a long is expected would be misread.
    auto set = [&](CURLoption opt, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(e, opt, value);
    };
    set(CURLOPT_ERRORBUFFER, self->errorBuffer);
    set(CURLOPT_PRIVATE, static_cast<void*>(self));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_URL, req.url.c_str());
    // Only http and https, for the request and for any redirect (never file:, ftp:, ...).
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // TLS verification: always on, never configurable.
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a path libcurl keeps its built-in certificate location.
    if (!_settings.caBundlePath.empty()) set(CURLOPT_CAINFO, _settings.caBundlePath.c_str());
    // With no proxy set, libcurl still looks at the usual proxy environment variables.
    if (_settings.proxy) set(CURLOPT_PROXY, _settings.proxy->c_str());
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!_settings.userAgent.empty()) set(CURLOPT_USERAGENT, _settings.userAgent.c_str());
    // Compressed answers are accepted and decoded; the size cap counts decoded bytes, so a
    // small compressed body cannot expand past it.
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(req.connectTimeoutSeconds.value_or(_settings.connectTimeoutSeconds)));
    set(CURLOPT_TIMEOUT_MS, ToMilliseconds(req.totalTimeoutSeconds.value_or(_settings.totalTimeoutSeconds)));
    // A value in the request wins over the client's setting, here as for the time-outs, the
    // redirect limit and the size cap.
    const bool follow = req.followRedirects.value_or(_settings.followRedirects);
    set(CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(req.maxRedirects.value_or(_settings.maxRedirects)));
    // A declared Content-Length over the cap fails before the body is read; OnWrite enforces
    // the cap on bodies of unknown length.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    set(CURLOPT_HEADERFUNCTION, &OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(self));
    set(CURLOPT_WRITEFUNCTION, &OnWrite);
    set(CURLOPT_WRITEDATA, static_cast<void*>(self));

    // An empty body may have a null data pointer, and libcurl takes null fields as a wish to read
    // the body through a callback. It is static because libcurl keeps the pointer without copying.
    static const char kEmpty[] = "";
    switch (req.method) {
        // A body given with a GET is not sent.
        case HttpMethod::Get: set(CURLOPT_HTTPGET, 1L); break;
        // libcurl reads the bytes straight from the request held in the Transfer. The explicit
        // size lets a body contain zero bytes, which would otherwise end it.
        case HttpMethod::Post:
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            set(CURLOPT_POSTFIELDS, req.body.empty() ? kEmpty : reinterpret_cast<const char*>(req.body.data()));
            break;
        case HttpMethod::Put:
            // An upload with a known size (not a custom method over POST fields), so libcurl
            // adds no form Content-Type and can rewind the body for a redirect.
            set(CURLOPT_UPLOAD, 1L);
            set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            set(CURLOPT_READFUNCTION, &OnRead);
            set(CURLOPT_READDATA, static_cast<void*>(self));
            set(CURLOPT_SEEKFUNCTION, &OnSeek);
            set(CURLOPT_SEEKDATA, static_cast<void*>(self));
            break;
    }

    auto append = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(self->headerList, line.c_str());
        // A failed append returns null and leaves the old list intact, so the list is replaced
        // after the check and the Transfer can still free it.
        if (!next) throw std::bad_alloc();
        self->headerList = next;
    };
    // In libcurl's syntax "Name:" with nothing after it removes a header, while "Name;" sends it
    // with an empty value. An empty X-Flag therefore becomes "X-Flag;". The two lines below use
    // the removing form.
    for (const auto& [name, value] : req.headers) append(value.empty() ? name + ";" : name + ": " + value);
    // No "Expect: 100-continue" round trip for large bodies, and no form Content-Type that the
    // caller did not ask for: a body goes exactly as given.
    if (!req.headers.Has("Expect")) append("Expect:");
    if (req.method == HttpMethod::Post && !req.headers.Has("Content-Type")) append("Content-Type:");
    set(CURLOPT_HTTPHEADER, self->headerList);

    // No option error has reached the caller so far. Those that blame the URL or protocol become
    // InvalidRequest, the others become Other.
    if (rc != CURLE_OK)
        return fail(MapCurlCode(rc, false) == HttpErrorCode::InvalidRequest ? HttpErrorCode::InvalidRequest
                                                                            : HttpErrorCode::Other,
                    self->errorBuffer[0] ? self->errorBuffer : curl_easy_strerror(rc), static_cast<int>(rc));

    CURLMcode mc = curl_multi_add_handle(Multi(_multi), e);
    if (mc != CURLM_OK) return fail(HttpErrorCode::Other, curl_multi_strerror(mc), 0);
    _transfers.emplace(id, std::move(t));
    return id;
}

// The same request, settled through a promise; a rejection carries an HttpException made from the
// response. Invalid settings still throw from this call itself rather than rejecting the promise.
Promise<HttpResponse> HttpClient::Send(HttpRequest request) {
    Promise<HttpResponse> promise;
    Send(std::move(request), [promise](const HttpResponse& r) mutable {
        if (r.Completed())
            promise.Resolve(r);
        else
            promise.Reject(std::make_exception_ptr(HttpException(r)));
    });
    return promise;
}

// A cancelled request settles from the next Poll() like any other, so its callback never runs
// inside the caller's Cancel().
bool HttpClient::Cancel(HttpRequestId id) {
    // A request that has already finished is no longer in the map, so this returns false and its
    // queued result is delivered unchanged.
    auto it = _transfers.find(id);
    if (it == _transfers.end()) return false;
    std::unique_ptr<Transfer> t = std::move(it->second);
    _transfers.erase(it);
    CancelTransfer(*t, "Request cancelled");
    return true;
}

// Expects a transfer already taken out of the map and owned by the caller, who destroys it
// afterwards. Headers received so far stay in the response; a partial body does not.
void HttpClient::CancelTransfer(Transfer& t, const std::string& why) {
    curl_multi_remove_handle(Multi(_multi), t.easy);
    HttpResponse r = std::move(t.response);
    r.code = HttpErrorCode::Cancelled;
    r.error = why;
    r.body.clear();
    Log::Debug(std::string("Http: ") + HttpMethodName(r.method) + " " + LoggableUrl(r.url) + " cancelled");
    Enqueue(std::move(t.callback), std::move(r));
}

// Turns a finished transfer into its queued response. `t` is destroyed by the last statement, so
// nothing may use it after that.
void HttpClient::Finish(Transfer& t, int curlCode) {
    curl_multi_remove_handle(Multi(_multi), t.easy);
    HttpResponse& r = t.response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    char* effective = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    // The string belongs to the easy handle, so it is copied while the handle exists.
    r.effectiveUrl = effective ? effective : r.url;
    long redirects = 0;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    r.redirectCount = static_cast<int>(redirects);
    r.curlCode = curlCode;

    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        // libcurl counts any complete answer as a success. Statuses from 400 up become errors here
        // but keep their body: a 404 reads "HTTP 404 Not Found", or "HTTP 404" without a reason. A
        // redirect that was not followed is no error.
        if (status >= 400) {
            r.code = HttpErrorCode::HttpStatus;
            r.error = "HTTP " + std::to_string(status) + (r.reason.empty() ? "" : " " + r.reason);
        } else {
            r.code = HttpErrorCode::None;
        }
    } else {
        r.code = MapCurlCode(code, t.tooLarge);
        if (r.code == HttpErrorCode::ResponseTooLarge)
            r.error = TooLargeText(t.maxBytes);
        else
            r.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
        // A partial body is never handed on as if it were the answer.
        r.body.clear();
    }

    if (r.Ok())
        Log::Debug(std::string("Http: ") + HttpMethodName(r.method) + " " + LoggableUrl(r.url) + " -> " +
                   std::to_string(r.status) + " (" + std::to_string(r.body.size()) + " bytes)");
    else
        Log::Debug(std::string("Http: ") + HttpMethodName(r.method) + " " + LoggableUrl(r.url) + " -> " +
                   HttpErrorCodeName(r.code) + ": " + r.error);

    // Copied first, because the erase destroys the object the id is stored in.
    HttpRequestId id = t.id;
    Enqueue(std::move(t.callback), std::move(r));
    _transfers.erase(id);  // destroys `t`
}

void HttpClient::Enqueue(HttpCallback callback, HttpResponse response) {
    _completed.push_back(Completion{std::move(callback), std::move(response)});
}

// One round of work: move data, settle what finished, report progress, deliver. After a shutdown
// it just delivers what is queued. Returns the number of completions delivered.
size_t HttpClient::Poll() {
    if (!_shutdown && !_transfers.empty()) {
        int running = 0;
        curl_multi_perform(Multi(_multi), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(Multi(_multi), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The fields are copied out because the message is no longer valid once Finish removes
            // the handle.
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            char* priv = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
            // The pointer is the Transfer that Send stored in the handle. Finish just queues, so
            // no user code runs while messages are being read.
            if (priv) Finish(*reinterpret_cast<Transfer*>(priv), static_cast<int>(result));
        }
        // Comes after the finished transfers have left the map, so the last bytes of a body are
        // not reported as progress but arrive with the response.
        ReportProgress();
    }
    return DeliverQueued();
}

// The transfers still in flight whose body grew tell their requests. A progress callback may
// send, cancel or destroy the client: each is looked up again before it is told.
void HttpClient::ReportProgress() {
    // The ids are gathered first because a callback that sends or cancels changes the map, which
    // must not happen during a walk over it.
    std::vector<HttpRequestId> grown;
    for (const auto& [id, t] : _transfers)
        if (t->request.onProgress && t->response.body.size() > t->reported) grown.push_back(id);
    auto alive = _alive;
    for (HttpRequestId id : grown) {
        if (!*alive || _shutdown) return;
        auto it = _transfers.find(id);
        if (it == _transfers.end()) continue;
        Transfer& t = *it->second;
        // Stored before the call, so a Poll made from the callback does not report the same size
        // again. The callback gets the total so far: three writes of 1000 bytes in one round give
        // a single call with 3000.
        t.reported = t.response.body.size();
        auto tell = t.request.onProgress;  // a copy: the transfer may go while it runs
        try {
            tell(t.reported);
        } catch (const std::exception& e) {
            Log::Error("Http: the progress callback of request " + std::to_string(id) + " threw: " + e.what());
        }
    }
}

// Sleeps until a transfer has something to do or the time is up; it moves no data itself, so a
// Poll has to follow.
void HttpClient::Wait(double maxSeconds) {
    // A queued completion causes no socket activity, so waiting would only delay it.
    if (_shutdown || _transfers.empty() || !_completed.empty()) return;
    // 0.25 s becomes 250 ms; negative times become 0 and anything over a minute is cut to 60000.
    int timeoutMs = static_cast<int>(std::clamp(maxSeconds * 1000.0, 0.0, 60000.0));
    curl_multi_poll(Multi(_multi), nullptr, 0, timeoutMs, nullptr);
}

// Runs queued callbacks until the queue is empty, including any results queued by those callbacks.
// The local copy of the flag outlives the client, so the loop can tell when a callback has
// destroyed it.
size_t HttpClient::DeliverQueued() {
    auto alive = _alive;
    size_t delivered = 0;
    while (*alive && !_completed.empty()) {
        // Taken off the queue before the call, so the callback may poll or destroy the client
        // while this callback and response stay valid.
        Completion c = std::move(_completed.front());
        _completed.pop_front();
        ++delivered;
        Invoke(c.callback, c.response);
    }
    return delivered;
}

// Keeps an exception from one callback from holding up the others. It uses no member of the
// client, which may be gone when the callback returns.
void HttpClient::Invoke(const HttpCallback& callback, const HttpResponse& response) {
    if (!callback) return;
    try {
        callback(response);
    } catch (const std::exception& e) {
        Log::Error("Http: the callback of request " + std::to_string(response.id) + " threw: " + e.what());
    } catch (...) {
        Log::Error("Http: the callback of request " + std::to_string(response.id) + " threw");
    }
}

// Lets the frame loop call Poll and wake for network activity. Both registrations hold `this`, so
// they have to be removed before the client goes; Shutdown does that. A second call does nothing.
void HttpClient::AttachToFrameLoop() {
    if (_hook || _shutdown) return;
    _hook = FrameLoop::AddHook(LoopPhase::Poll, "http", [this] { Poll(); });
    _waitSource = IdleWait::AddSource("http", [this](WaitTargets& targets) { AddWaitTargets(targets); });
}

void HttpClient::DetachFromFrameLoop() {
    if (_waitSource) IdleWait::RemoveSource(*_waitSource);
    _waitSource.reset();
    if (!_hook) return;
    HookId id = *_hook;
    // Cleared before the removal, so the client already counts as detached while RemoveHook runs.
    _hook.reset();
    FrameLoop::RemoveHook(id);
}

// Tells an idle frame loop what to wake for: at once when results are queued, otherwise on
// libcurl's sockets or its next timer.
void HttpClient::AddWaitTargets(WaitTargets& targets) {
    if (_shutdown) return;
    if (!_completed.empty()) {
        targets.WakeWithin(0.0);
        return;
    }
    if (_transfers.empty()) return;
    fd_set readSet, writeSet, errorSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_ZERO(&errorSet);
    int maxFd = -1;
    if (curl_multi_fdset(Multi(_multi), &readSet, &writeSet, &errorSet, &maxFd) == CURLM_OK) {
        // `maxFd` stays -1 when libcurl has no socket to watch, and the loop is skipped. The
        // second bound matters because FD_ISSET is undefined at or beyond FD_SETSIZE.
        for (int fd = 0; fd <= maxFd && fd < FD_SETSIZE; ++fd) {
            short events = 0;
            if (FD_ISSET(fd, &readSet)) events |= POLLIN;
            if (FD_ISSET(fd, &writeSet)) events |= POLLOUT;
            if (FD_ISSET(fd, &errorSet)) events |= POLLPRI;
            if (events) targets.Watch(fd, events);
        }
    }
    // -1 means no timer is set. 1500 wakes the loop within 1.5 s, and 0 at once.
    long timeoutMs = -1;
    if (curl_multi_timeout(Multi(_multi), &timeoutMs) == CURLM_OK && timeoutMs >= 0)
        targets.WakeWithin(static_cast<double>(timeoutMs) / 1000.0);
}

// Cancels everything in flight and delivers the results before returning. Further calls do
// nothing.
void HttpClient::Shutdown() {
    if (_shutdown) return;
    // Set first, so a Send from one of the callbacks below is answered as cancelled instead of
    // starting a new transfer.
    _shutdown = true;
    DetachFromFrameLoop();
    std::vector<HttpRequestId> ids;
    ids.reserve(_transfers.size());
    for (const auto& [id, t] : _transfers) ids.push_back(id);
    // Ids grow with each Send, so sorting cancels in sending order: 7, 3, 5 becomes 3, 5, 7.
    std::sort(ids.begin(), ids.end());
    for (HttpRequestId id : ids) {
        // The id is still there, since no callback runs inside this loop.
        auto it = _transfers.find(id);
        std::unique_ptr<Transfer> t = std::move(it->second);
        _transfers.erase(it);
        CancelTransfer(*t, "HTTP client shut down");
    }
    // Must stay the last step, because a callback may destroy the client. Results queued before
    // the shutdown go out ahead of the cancelled ones.
    DeliverQueued();
}

}  // namespace Engine
