/*
 * Fills a kill banner and runs its life: Activate sets names and pictures, starts the removal
 * timer and builds the slide, and RemoveMe reports through Removed and then destroys the object.
 * The position held when Activate is called becomes the resting place, so the caller must place
 * the banner first.
 */
#include "match/client/ui/InMatchAnnouncement.h"

#include <algorithm>

#include "engine/tween/TransformTweens.h"
#include "foundation/pemrik/TweenUtils.h"

namespace Ruvo::Match {

void InMatchAnnouncementAvatar::Activate(const std::string& name, const std::string& image) {
    if (auto* text = _name.Get()) {
        text->SetRichText(false);
        text->SetText(name);
    }
    if (auto* picture = _image.Get()) picture->SetSprite(image);
}

void InMatchAnnouncement::Activate(const std::string& killerName, const std::string& deadName,
                                   const std::string& killerImage, const std::string& deadImage, float displayTime) {
    // With the default fields the floor is 0.2 + 0.2 + 0.1 + 0.1 = 0.6 seconds: a displayTime of
    // 0.3 becomes 0.6, which keeps the rest between the slides at 0.1 instead of negative.
    _displayTime =
        std::max(displayTime, _inAnimationDuration + _outAnimationDuration + _delayBeforeRemoval + 0.1f);
    if (auto* killer = _killerAvatar.Get()) killer->Activate(killerName, killerImage);
    if (auto* dead = _deadAvatar.Get()) dead->Activate(deadName, deadImage);

    Engine::Handle<InMatchAnnouncement> self(this);
    Pemrik::TWeener::TweenUtils::Timer(_displayTime, this).Done([self] {
        if (auto* banner = self.Get()) banner->RemoveMe();
    });

    Engine::Transform& transform = GetTransform();
    const glm::vec3 origin = transform.LocalPosition();
    transform.SetLocalPosition(origin + glm::vec3(0.0f, _outYDistance, 0.0f));
    const float still = _displayTime - _inAnimationDuration - _outAnimationDuration - _delayBeforeRemoval;
    _moveSequence.Kill();
    _moveSequence = Engine::Sequence::Create();
    _moveSequence.Append(Engine::TransformTweens::LocalMoveY(transform, origin.y, _inAnimationDuration)
                             .SetEase(Engine::Ease::OutCirc));
    _moveSequence.AppendInterval(still);
    _moveSequence.Append(Engine::TransformTweens::LocalMoveY(transform, origin.y + _outYDistance, _outAnimationDuration)
                             .SetEase(Engine::Ease::InExpo));
}

void InMatchAnnouncement::RemoveMe() {
    if (IsDestroyRequested()) return;
    // Listeners run before Destroy because the manager finds the banner by comparing its handles
    // with this address.
    GetGameObject().SetParent(nullptr);
    Removed.Invoke(*this);
    Engine::Destroy(&GetGameObject());
}

void InMatchAnnouncement::OnDestroy() {
    Removed.Clear();
    _moveSequence.Kill();
}

}  // namespace Ruvo::Match
