#pragma once
namespace Korvel::Net {

enum class WWWMethod { GET = 0, POST = 1, PUT = 2 };

// "GET", "POST", "PUT".
const char* WWWMethodName(WWWMethod method);

}  // namespace Korvel::Net
