#pragma once
// The content-download overlay's moves that the loading screen asks for. The overlay installs
// them; until then they do nothing.
#include <functional>

class ContentDownloadOverlayHooks {
public:
    static inline std::function<void(bool isImmediate)> MoveToTopRight = [](bool) {};
    static inline std::function<void(bool isImmediate)> MoveToBottomCenter = [](bool) {};
};
