#pragma once
// Next to layout objects that carry navigation parts for the authority's bots: in a client-only
// process it switches off the navigation surface on its own object when it becomes enabled.
#include "engine/core/Object.h"
#include "engine/nav/NavSurface.h"
#include "match/core/MatchService.h"

class DisableNavMeshInClient : public Engine::Component {
public:
    void OnEnable() override {
        if (!Ruvo::Match::MatchService::EnvironmentIsClientOnly()) return;
        if (auto* surface = GetGameObject().GetComponent<Engine::Nav::NavSurface>()) surface->SetEnabled(false);
    }
};
