/*
 * Follows messages from named loggers into the engine log, where a capture collects them. It
 * covers text formatting, level filtering, the registry that hands out loggers by name, and the
 * names given to components. Loggers and their default level are static and outlive a test, so the
 * fixture has to put the level back.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/korvel/logging/Logger.h"
#include "foundation/korvel/logging/SceneBehaviourExtensions.h"
#include "tests/support/TestRuntime.h"

using namespace Korvel::Logging;

namespace Game::Ui {
class Popup : public Engine::Component {};
}  // namespace Game::Ui

namespace {

class LoggerTest : public ::testing::Test {
protected:
    // The engine log has a threshold of its own; lowering it to Debug leaves the loggers' levels
    // as the filter under test.
    void SetUp() override {
        _saved = Logger::DefaultLogLevel;
        Engine::Log::SetMinLevel(Engine::LogLevel::Debug);
    }
    // Applies the saved level to existing loggers as well, which undoes levels a test set by hand.
    void TearDown() override { Logger::SetLogLevelForAllLoggers(_saved); }
    Engine::ScopedLogCapture log;

private:
    LogLevel _saved = LogLevel::Debug;
};

TEST_F(LoggerTest, TheMainLoggerWritesNameLevelAndFormattedText) {
    Logger::SetLogLevelForAllLoggers(LogLevel::Debug);
    // An index may be used twice, a bool prints as "True", and braces without a number stay as
    // they are.
    Logger::Info("{0} of {1}, {0} again, {2} and {x}", 3, "five", true);
    const auto lines = log.Sink().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Engine::LogLevel::Info);
    EXPECT_EQ(lines[0].text, "Main: Info: 3 of five, 3 again, True and {x}");
}

TEST_F(LoggerTest, ALevelFilterPassesItselfAndMoreSevereLevelsOnTheirChannels) {
    SubLogger& logger = Logger::GetLogger("Filtered");
    logger.Level = LogLevel::Warn;
    logger.Error("e");
    logger.Warn("w");
    logger.Info("i");
    logger.Debug("d");
    const auto lines = log.Sink().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(lines[0].text, "Filtered: Error: e");
    EXPECT_EQ(lines[1].level, Engine::LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "Filtered: Warn: w");
    logger.Level = LogLevel::Debug;
    logger.Debug("d");
    // Debug messages leave on the engine's Info channel; their own level shows only in the text.
    EXPECT_EQ(log.Sink().Lines().back().level, Engine::LogLevel::Info);
    EXPECT_THROW(logger.Log(static_cast<LogLevel>(7), "x"), std::invalid_argument);
}

TEST_F(LoggerTest, RegistryKeepsOneLoggerPerNameAndTheSetAllLevel) {
    EXPECT_EQ(&Logger::GetLogger("Same"), &Logger::GetLogger("Same"));
    // Names are case-sensitive.
    EXPECT_NE(&Logger::GetLogger("Same"), &Logger::GetLogger("same"));
    Logger::SetLogLevelForAllLoggers(LogLevel::Error);
    EXPECT_EQ(Logger::GetLogger("Same").Level, LogLevel::Error);
    // Setting the level for all also covers loggers first asked for later.
    EXPECT_EQ(Logger::GetLogger("Created afterwards").Level, LogLevel::Error);
}

TEST_F(LoggerTest, ComponentLoggersAreNamedAfterTheFullClassName) {
    Engine::Testing::TestRuntime rt;
    auto* popup = Engine::GameObject::Create("popup")->AddComponent<Game::Ui::Popup>();
    EXPECT_EQ(SceneBehaviourExtensions::GetLoggerName(*popup), "Game::Ui::Popup");
    EXPECT_EQ(&SceneBehaviourExtensions::GetLogger(*popup), &Logger::GetLogger("Game::Ui::Popup"));
}

}  // namespace
