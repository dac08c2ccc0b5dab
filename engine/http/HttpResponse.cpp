/*
 * Gives the outcome enums printable names and folds the detailed error code into the coarse result
 * kind. HttpResponse::Kind() calls HttpResultKindOf each time, so the kind is derived from the
 * code and the two cannot disagree.
 */
#include "engine/http/HttpResponse.h"

namespace Engine {

const char* HttpResultKindName(HttpResultKind kind) {
    switch (kind) {
        case HttpResultKind::Success: return "Success";
        case HttpResultKind::HttpError: return "HttpError";
        case HttpResultKind::TransportError: return "TransportError";
        case HttpResultKind::Timeout: return "Timeout";
    }
    return "?";
}

const char* HttpErrorCodeName(HttpErrorCode code) {
    switch (code) {
        case HttpErrorCode::None: return "None";
        case HttpErrorCode::HttpStatus: return "HttpStatus";
        case HttpErrorCode::Timeout: return "Timeout";
        case HttpErrorCode::Cancelled: return "Cancelled";
        case HttpErrorCode::InvalidRequest: return "InvalidRequest";
        case HttpErrorCode::ResolveFailed: return "ResolveFailed";
        case HttpErrorCode::ConnectFailed: return "ConnectFailed";
        case HttpErrorCode::TlsFailed: return "TlsFailed";
        case HttpErrorCode::ResponseTooLarge: return "ResponseTooLarge";
        case HttpErrorCode::TooManyRedirects: return "TooManyRedirects";
        case HttpErrorCode::ConnectionLost: return "ConnectionLost";
        case HttpErrorCode::Other: return "Other";
    }
    // Only a value outside the enumerators gets here. The switch has no default, which lets a
    // compiler warn when a new code has no name.
    return "?";
}

HttpResultKind HttpResultKindOf(HttpErrorCode code) {
    switch (code) {
        case HttpErrorCode::None: return HttpResultKind::Success;
        case HttpErrorCode::HttpStatus: return HttpResultKind::HttpError;
        case HttpErrorCode::Timeout: return HttpResultKind::Timeout;
        // Cancelled, TlsFailed and the other codes without a case count as transport errors, and
        // so will a newly added code until it gets its own case.
        default: return HttpResultKind::TransportError;
    }
}

}  // namespace Engine
