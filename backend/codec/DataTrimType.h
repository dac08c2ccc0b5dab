#pragma once
// How many characters a received socket text loses at each end before it is decoded.
namespace Harlo::Quindle::Utils {

enum class DataTrimType {
    None = 0,      // nothing
    OneChar = 1,   // the first and the last character (an event's JSON string argument)
    TwoChars = 2,  // the first two and the last two (an acknowledgement: ["..."])
    Auto = 3,      // decided from the text's first character
};

}  // namespace Harlo::Quindle::Utils
