#pragma once
// Shows one remote picture (ImageDownloadUtils) in a container: the container shows while a
// picture is meant to be visible, an optional loading bar shows while the download runs, the
// picture fades in (on the fade group when there is one, else on the image's alpha) and an
// optional caption is drawn over it. A failed picture is never shown to the player: the loading
// bar hides and the container stays with the picture faded out.
//
// A display reused for another picture (a list row scrolled to another item) shows the last one
// asked for: a download of an earlier address that ends later neither replaces that picture nor
// fades it out.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/game/RuvoSceneBehaviour.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::Utils {

class LoadedImageDisplay : public RuvoSceneBehaviour {
public:
    static constexpr float FadeDuration = 0.5f;

    Engine::Handle<Engine::GameObject> container;                  // may be absent
    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;           // optional fade group
    Engine::Handle<Ruvo::UI::EndlessLoadingBarController> loadingGraphic;  // optional
    Engine::Handle<Engine::UI::Image> image;
    Engine::Handle<Engine::UI::Text> text;                         // optional caption
    Engine::Sequence sequence;                                     // the current fade
    std::optional<float> initialAlpha;                             // the alpha faded to

    void Awake() override;
    void OnDestroy() override;

    // Shows the picture of the address; an empty address hides the container.
    void TryShowImage(const std::string& imageUrl);
    // Shows a sprite already at hand (a sprite id); an empty one hides the container.
    void SetSprite(const std::string& sprite);
    // Shows the caption, or hides it for an empty value.
    void SetText(const std::string& value);
    void SetContainerActive(bool isActive);
    // Records the initial alpha when none is, then puts it back on the group or the image.
    void InitializeGraphicAlpha();
    void SetInitialAlpha(float alpha) { initialAlpha = alpha; }

private:
    // The fade group's alpha, else the image's.
    std::optional<float> CurrentAlpha() const;
    // After a superseded download settled: the picture asked for last goes back in, when it is
    // at hand.
    void RestoreCurrentPicture();

    uint64_t _request = 0;       // counts the pictures asked for
    std::string _requestedUrl;   // the last address asked for ("" after SetSprite)
    std::string _spriteAtHand;   // the last sprite given to SetSprite
};

}  // namespace Ruvo::OutOfMatch::Utils
