#pragma once
// Told when the game login is refused for the player's region (StartUpClientFlow's
// IGeoBlockListener); listeners register with the backend's listener registry.
class IGeoBlockListener {
public:
    virtual ~IGeoBlockListener() = default;
    virtual void OnGeoBlock() = 0;
};
