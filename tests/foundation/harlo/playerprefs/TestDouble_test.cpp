/*
 * Runs the TestDouble component for a few frames on a temporary preference store, then checks that
 * it logged no error and that its number can be read back from the store.
 */
#include "foundation/harlo/playerprefs/TestDouble.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/harlo/playerprefs/PlayerPrefsDouble.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"
#include "tests/support/TestRuntime.h"

using namespace Harlo::PlayerPrefsExtensions;

namespace {

using TestDoubleTest = FoundationTesting::PrefsFolderTest;

TEST_F(TestDoubleTest, StoresTheNumberAtStartAndLogsNothingWhenItSurvives) {
    Engine::Testing::TestRuntime rt;
    auto sink = std::make_shared<Engine::CaptureLogSink>();
    // The sink must be in place before the component exists, so that errors from its start are
    // counted too.
    Engine::Log::AddSink(sink);
    Engine::GameObject::Create("diagnostics")->AddComponent<TestDouble>();
    rt.StepFrames(3);
    Engine::Log::RemoveSink(sink);
    EXPECT_EQ(sink->Count(Engine::LogLevel::Error), 0u);
    // A new object has no cached value, so this reads what the component left in the store under
    // its key.
    EXPECT_EQ(PlayerPrefsDouble("test", 0.0).Value(), TestDouble::ExpectedValue);
}

}  // namespace
