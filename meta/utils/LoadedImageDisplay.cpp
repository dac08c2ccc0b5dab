/*
 * Keeps one image slot in step with the picture asked for last, be it an address to download or a
 * sprite already at hand. A request takes the next number, and a download's callbacks compare
 * theirs with the current one: a match finishes the display, a mismatch puts the current picture
 * back, because the older download works on the same image and group. The recorded initial alpha
 * is restored before a new fade is built. Callbacks reach the display through a handle, since it
 * can be destroyed before they run.
 */
#include "meta/utils/LoadedImageDisplay.h"

#include "engine/tween/Tween.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "meta/utils/ImageDownloadUtils.h"

namespace Ruvo::OutOfMatch::Utils {

namespace {
// The tween reads and writes through the bare pointer, so it must not outlive the graphic; naming
// the graphic as its target is what lets KillTweensOf find it.
Engine::Tween FadeTween(Engine::UI::Graphic* graphic, float to, float duration) {
    return Engine::Tween::To<float>([graphic] { return graphic->Alpha(); },
                                    [graphic](const float& a) { graphic->SetAlpha(a); }, to, duration)
        .SetTarget(graphic);
}
Engine::Tween FadeTween(Engine::UI::CanvasGroup* group, float to, float duration) {
    return Engine::Tween::To<float>([group] { return group->Alpha(); }, [group](const float& a) { group->SetAlpha(a); },
                                    to, duration)
        .SetTarget(group);
}
}  // namespace

std::optional<float> LoadedImageDisplay::CurrentAlpha() const {
    if (auto* group = canvasGroup.Get()) return group->Alpha();
    if (auto* i = image.Get()) return i->Alpha();
    return std::nullopt;
}

void LoadedImageDisplay::Awake() {
    RuvoSceneBehaviour::Awake();
    // Fields are often wired after the component is added: InitializeGraphicAlpha records the
    // alpha then, if there was nothing to read here.
    if (!initialAlpha) initialAlpha = CurrentAlpha();
}

void LoadedImageDisplay::OnDestroy() {
    RuvoSceneBehaviour::OnDestroy();
    if (auto* i = image.Get()) Engine::Tween::KillTweensOf(i);
    if (auto* group = canvasGroup.Get()) Engine::Tween::KillTweensOf(group);
}

void LoadedImageDisplay::InitializeGraphicAlpha() {
    if (!initialAlpha) initialAlpha = CurrentAlpha();
    if (!initialAlpha) return;
    if (auto* group = canvasGroup.Get())
        group->SetAlpha(*initialAlpha);
    else if (auto* i = image.Get())
        i->SetAlpha(*initialAlpha);
}

void LoadedImageDisplay::SetContainerActive(bool isActive) {
    if (auto* c = container.Get()) c->SetActive(isActive);
}

void LoadedImageDisplay::TryShowImage(const std::string& imageUrl) {
    if (!container) return;
    // With address A as request 1 and B as request 2, A's callbacks find 1 against 2 and restore
    // B's picture. An empty address takes a number too, so a download under way becomes outdated.
    const uint64_t request = ++_request;
    _requestedUrl = imageUrl;
    _spriteAtHand.clear();
    if (imageUrl.empty()) {
        SetContainerActive(false);
        return;
    }
    SetContainerActive(true);
    if (auto* bar = loadingGraphic.Get()) bar->Show(Ruvo::UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
    // The old fade stops before the alpha is put back, and both come before the new fade is built.
    // Without a group the new fade ends at the alpha it finds: cut off at 0.3 and not reset, the
    // picture would stay at 0.3.
    sequence.Kill();
    InitializeGraphicAlpha();
    auto shown = ImageDownloadUtils::DownloadAndFadeImage(imageUrl, image.Get(), sequence, FadeDuration, canvasGroup.Get());
    Engine::Handle<LoadedImageDisplay> self(this);
    shown.Done(
        [self, request] {
            auto* display = self.Get();
            if (!display) return;
            if (display->_request != request) {
                display->RestoreCurrentPicture();
                return;
            }
            // A picture from the memory cache comes without a fade, so there may be nothing to
            // register.
            if (display->sequence.IsActive()) display->RegisterSequence(display->sequence);
            if (auto* bar = display->loadingGraphic.Get()) bar->Hide(true);
        },
        [self, request](const Engine::Error&) {
            // Never shown to the player: the picture stays faded out.
            auto* display = self.Get();
            if (!display) return;
            if (display->_request != request) {
                display->RestoreCurrentPicture();
                return;
            }
            if (auto* bar = display->loadingGraphic.Get()) bar->Hide(true);
        });
}

void LoadedImageDisplay::RestoreCurrentPicture() {
    // TryShowImage clears the sprite at hand and SetSprite clears the address, so one source is in
    // use at a time. With an address, the cache lookup overwrites this copy.
    std::string sprite = _spriteAtHand;
    // A picture still on its way puts itself in when it comes.
    if (!_requestedUrl.empty() && !ImageDownloadUtils::IsInMemoryCache(_requestedUrl, &sprite)) return;
    // After an empty address the image shows nothing, not the earlier picture.
    if (auto* i = image.Get()) i->SetSprite(sprite);
    if (sprite.empty()) return;
    // Undo what the superseded download did to the group: its object went inactive for the fade
    // and a failure took its alpha to 0 (left to a fade still running on it).
    if (auto* group = canvasGroup.Get()) {
        group->GetGameObject().SetActive(true);
        // The value follows the source: a download's group fade ends at 1, a sprite's at the
        // initial alpha. With an initial alpha of 0.8, a restored sprite gets 0.8 and a restored
        // download 1.
        if (!sequence.IsActive()) group->SetAlpha(_requestedUrl.empty() ? initialAlpha.value_or(1.0f) : 1.0f);
    }
}

void LoadedImageDisplay::SetSprite(const std::string& sprite) {
    SetContainerActive(!sprite.empty());
    if (sprite.empty()) return;
    ++_request;
    _requestedUrl.clear();
    _spriteAtHand = sprite;
    auto* i = image.Get();
    if (!i) return;
    i->SetSprite(sprite);
    // A display inactive in the hierarchy takes the sprite but builds no fade.
    if (!GetGameObject().ActiveInHierarchy()) return;
    InitializeGraphicAlpha();
    sequence.Kill();
    // A download's fade killed before it began leaves the group's object inactive.
    if (auto* group = canvasGroup.Get()) group->GetGameObject().SetActive(true);
    const float target = initialAlpha.value_or(1.0f);
    sequence = Engine::Sequence::Create();
    sequence.Append(FadeTween(i, target, FadeDuration));
    if (auto* group = canvasGroup.Get()) sequence.Append(FadeTween(group, target, FadeDuration));
    RegisterSequence(sequence);
}

void LoadedImageDisplay::SetText(const std::string& value) {
    auto* caption = text.Get();
    if (!caption) return;
    caption->GetGameObject().SetActive(!value.empty());
    if (!value.empty()) caption->SetText(value);
    Engine::Handle<LoadedImageDisplay> self(this);
    // The rebuild runs for a hidden caption too, since hiding it also changes the layout.
    Pemrik::Utils::PromiseUtils::WaitFrames(1).Done([self] {
        auto* display = self.Get();
        if (!display) return;
        auto* rect = display->GetGameObject().GetComponent<Engine::UI::RectTransform>();
        if (rect) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    });
}

}  // namespace Ruvo::OutOfMatch::Utils
