/*
 * Simulates a pointer click on a copy component that was given a preset string, then checks both
 * the clipboard and the notification message.
 */
#include "foundation/game/ui/CopyPasteText.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/TestRuntime.h"
#include "engine/ui/Clipboard.h"
#include "foundation/game/ui/InGameNotifications.h"

using namespace Engine;
using namespace Ruvo::Utils;

namespace {

TEST(CopyPasteText, WithoutATextComponentTheStringIsCopied) {
    Testing::TestRuntime rt;
    std::string shown;
    // Replacing the handler captures the message without any notification display; the type and
    // the second argument are ignored.
    InGameNotifications::Notify = [&](NotificationType, const std::string&, const std::string& message) { shown = message; };
    auto* copy = GameObject::Create("Copy")->AddComponent<CopyPasteText>();
    copy->SetStringToCopy("RUVO-1234");
    UI::PointerEventData pointer;
    copy->OnPointerClick(pointer);
    EXPECT_EQ(UI::Clipboard::GetText(), "RUVO-1234");
    EXPECT_EQ(shown, "Copied");
}

}  // namespace
