#pragma once
// Raised by the settings panel through the listener registry when the music setting changes.
class ISettingsListener {
public:
    virtual ~ISettingsListener() = default;
    virtual void OnMusicToggled(bool isOn) = 0;
};
