/*
 * Maps each request method to its verb text; a value outside the enum gives "?".
 */
#include "foundation/korvel/net/WWWMethod.h"

namespace Korvel::Net {

const char* WWWMethodName(WWWMethod method) {
    switch (method) {
        case WWWMethod::GET: return "GET";
        case WWWMethod::POST: return "POST";
        case WWWMethod::PUT: return "PUT";
    }
    return "?";
}

}  // namespace Korvel::Net
