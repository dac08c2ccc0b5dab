#pragma once
// The system clipboard's text. Without a backend (headless runs) the text is kept in
// memory for the process; a window installs a backend that reaches the desktop's clipboard.
#include <memory>
#include <string>

namespace Engine::UI {

class IClipboardBackend {
public:
    virtual ~IClipboardBackend() = default;
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& text) = 0;
};

class Clipboard {
public:
    static std::string GetText();
    static void SetText(const std::string& text);
    // Null returns to the in-memory clipboard.
    static void SetBackend(std::shared_ptr<IClipboardBackend> backend);
};

}  // namespace Engine::UI
