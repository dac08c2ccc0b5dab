/*
 * Forwards clipboard calls to one replaceable backend shared by the whole process, beginning with
 * one that keeps the text in memory.
 */
#include "engine/ui/Clipboard.h"

namespace Engine::UI {
namespace {

class MemoryClipboard final : public IClipboardBackend {
public:
    std::string GetText() override { return _text; }
    void SetText(const std::string& text) override { _text = text; }

private:
    std::string _text;
};

std::shared_ptr<IClipboardBackend>& Backend() {
    static std::shared_ptr<IClipboardBackend> backend = std::make_shared<MemoryClipboard>();
    return backend;
}

}  // namespace

std::string Clipboard::GetText() { return Backend()->GetText(); }
void Clipboard::SetText(const std::string& text) { Backend()->SetText(text); }

void Clipboard::SetBackend(std::shared_ptr<IClipboardBackend> backend) {
    // Null creates a new in-memory backend that starts empty, so earlier text is not carried over.
    Backend() = backend ? std::move(backend) : std::make_shared<MemoryClipboard>();
}

}  // namespace Engine::UI
