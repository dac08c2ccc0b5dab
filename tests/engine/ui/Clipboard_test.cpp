/*
 * Checks that Clipboard holds copied text itself while no backend is installed, and hands reads
 * and writes to the backend once one is set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Clipboard.h"

using namespace Engine::UI;

namespace {

class FakeDesktop final : public IClipboardBackend {
public:
    std::string text = "from the desktop";
    std::string GetText() override { return text; }
    void SetText(const std::string& t) override { text = t; }
};

TEST(Clipboard, KeepsTextInMemoryUntilABackendIsInstalled) {
    Clipboard::SetText("PUBLIC-ID-42");
    EXPECT_EQ(Clipboard::GetText(), "PUBLIC-ID-42");
    auto desktop = std::make_shared<FakeDesktop>();
    Clipboard::SetBackend(desktop);
    EXPECT_EQ(Clipboard::GetText(), "from the desktop");
    Clipboard::SetText("copied");
    EXPECT_EQ(desktop->text, "copied");
    // Clipboard's state is static, so the fake is taken out again before the test ends.
    Clipboard::SetBackend(nullptr);
    EXPECT_EQ(Clipboard::GetText(), "");
}

}  // namespace
