/*
 * Sends pointer events to a button and steps the runtime to observe two reactions: the press
 * animation on the local scale and the click sound. The sound is observed at the far end of its
 * path, on the first source of the UI audio player that the sound manager refers to.
 */
#include "foundation/game/ui/RuvoButton.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/TestRuntime.h"
#include "engine/audio/AudioClip.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"

using namespace Engine;
using namespace Ruvo::Utils;

namespace {

class RuvoButtonTest : public FoundationTesting::PrefsFolderTest {
protected:
    // Both sound objects stay inactive while their fields are filled in, so that activation
    // already sees isMain as false and uiSfxAudioPlayer as set. The inner player is activated
    // before it is handed to the manager.
    void SetUp() override {
        PrefsFolderTest::SetUp();
        rt.Step();
        auto* soundObject = GameObject::Create("Sounds");
        soundObject->SetActive(false);
        sounds = soundObject->AddComponent<SoundManager>();
        auto* uiObject = GameObject::Create("UI", soundObject);
        uiObject->SetActive(false);
        auto* ui = uiObject->AddComponent<Harlo::AudioRig::AudioPlayer>();
        ui->isMain = false;
        uiObject->SetActive(true);
        sounds->uiSfxAudioPlayer = ui;
        soundObject->SetActive(true);

        button = GameObject::Create("Button")->AddComponent<RuvoButton>();
        button->settings.shouldPlaySound = true;
        button->settings.audioClip = Audio::AudioClip::Create("click", 1);
    }
    bool ClickSoundPlaying() const { return sounds->uiSfxAudioPlayer->SourceManagers()[0]->IsPlaying(); }
    glm::vec3 Scale() const { return button->GetTransform().LocalScale(); }

    Testing::TestRuntime rt;
    SoundManager* sounds = nullptr;
    RuvoButton* button = nullptr;
    UI::PointerEventData pointer;
};

TEST_F(RuvoButtonTest, APressShrinksTo95PercentInATenthOfASecondAndTheReleaseGrowsBack) {
    button->OnPointerDown(pointer);
    rt.Step(0.05);
    // Half of the 0.1 s shrink has run, so half of the 0.05 reduction applies: 1 - 0.025 = 0.975.
    EXPECT_NEAR(Scale().x, 0.975f, 1e-4f);
    rt.Step(0.05);
    EXPECT_NEAR(Scale().x, 0.95f, 1e-5f);
    EXPECT_NEAR(Scale().y, 0.95f, 1e-5f);
    EXPECT_EQ(Scale().z, 1.0f);
    button->OnPointerUp(pointer);
    rt.Step(0.1);
    EXPECT_NEAR(Scale().x, 1.0f, 1e-5f);

    button->OnPointerUp(pointer);  // no press recorded since: nothing animates
    rt.Step(0.05);
    EXPECT_EQ(Scale(), glm::vec3(1.0f));
}

TEST_F(RuvoButtonTest, TheClickSoundPlaysOneFrameLaterOnlyWhileTheButtonIsUsable) {
    button->OnPointerClick(pointer);
    EXPECT_FALSE(ClickSoundPlaying());
    rt.Step();
    EXPECT_TRUE(ClickSoundPlaying());
    // Silences the first click, whose clip would otherwise still be playing and spoil the check
    // after the second one.
    sounds->uiSfxAudioPlayer->SourceManagers()[0]->CurrentPromise()->Stop();

    // The listener disables the button during the click itself. Because the sound waits a frame,
    // it finds the button unusable by then and stays silent.
    button->OnClick().AddListener([this] { button->SetInteractable(false); });
    button->SetInteractable(true);
    button->OnPointerClick(pointer);
    rt.StepFrames(2);
    EXPECT_FALSE(ClickSoundPlaying());
}

}  // namespace
