/*
 * Gives road tests a freshly reset ProgressionRoadsManager whose account progress comes from the
 * plain integers xp and stars. A derived test fills the tables in GQLModelsHelper, sets those
 * integers and then calls Build, which turns the tables into roads. Both classes keep static
 * state, so the constructor and destructor reset them, and the replaced AccountProgress hook is
 * put back before the fixture goes.
 */
#pragma once
// Road tables and an account progress the test sets, built into the roads manager.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {

class RoadsFixture : public ::testing::Test {
protected:
    using Models = Account::GQLModelsHelper;
    using Roads = Account::ProgressionRoadsManager;

    RoadsFixture() {
        Models::ResetForTesting();
        Roads::ResetForTesting();
        _savedProgress = Roads::AccountProgress;
        // Reads xp and stars at each call, so a test may set them any time before Build; a type
        // other than Xp gets stars.
        Roads::AccountProgress = [this](Account::RoadType type) { return type == Account::RoadType::Xp ? xp : stars; };
    }
    ~RoadsFixture() override {
        Roads::AccountProgress = _savedProgress;
        Roads::ResetForTesting();
        Models::ResetForTesting();
    }
    static Account::XpRoadItemV2 Xp(int level, int required, const std::string& type = "gems",
                                    const std::string& size = "small", const std::string& display = "") {
        return {level, type, size, display, required};
    }
    static Account::StarRoadItemV2 Stars(int level, int required, const std::string& type = "box") {
        return {level, type, "", "", required};
    }
    // As a login does: the roads dropped, built from the tables, then measured.
    void Build(bool goldPass = false) {
        Roads::ResetData();
        Roads::ConvertAccountData(goldPass);
        Roads::UpdateRoadsStatus();
    }

    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    int xp = 0;
    int stars = 0;

private:
    decltype(Roads::AccountProgress) _savedProgress;
};

}  // namespace Ruvo::Testing
