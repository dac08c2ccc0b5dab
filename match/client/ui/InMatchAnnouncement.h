#pragma once
// One kill banner of the kill feed: the killer's and the victim's avatar with their names. It
// slides in from above, stays, slides back out and removes itself when its time is up.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ruvo::Match {

class InMatchAnnouncementAvatar : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _name;
    Engine::Handle<Engine::UI::Image> _image;

    // Names come from the network: they are shown as plain text.
    void Activate(const std::string& name, const std::string& image);
};

class InMatchAnnouncement : public Engine::Component {
public:
    Engine::Handle<InMatchAnnouncementAvatar> _killerAvatar;
    Engine::Handle<InMatchAnnouncementAvatar> _deadAvatar;
    float _inAnimationDuration = 0.2f;
    float _outAnimationDuration = 0.2f;
    float _delayBeforeRemoval = 0.1f;
    float _outYDistance = 200.0f;

    Engine::CallbackList<InMatchAnnouncement&> Removed;

    // The banner lives displayTime seconds, but never less than its animations need.
    void Activate(const std::string& killerName, const std::string& deadName, const std::string& killerImage,
                  const std::string& deadImage, float displayTime);
    void RemoveMe();
    float DisplayTime() const { return _displayTime; }

    void OnDestroy() override;

private:
    float _displayTime = 0.0f;
    Engine::Sequence _moveSequence;
};

}  // namespace Ruvo::Match
