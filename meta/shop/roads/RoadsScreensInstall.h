#pragma once
// The roads screen's scene and cell templates, the lobby's road panel, and the seams they fill:
// the lobby menu's road panel and counters, the roads manager's claim flow and its return to the
// screen after a claim, and the analytics' current road. Idempotent; called by the client's composition.
#include <string>

namespace Engine {
class GameObject;
}

namespace Ruvo::OutOfMatch::Screens::Roads {

class ProgressionRoadsPanelManager;

constexpr const char* XP_ROAD_CELL_TEMPLATE = "ProgressRoadCellXp";
constexpr const char* STARS_ROAD_CELL_TEMPLATE = "ProgressRoadCellStars";

void InstallRoadsScreens();
// The lobby's road panel under `parent` (the lobby screen's builder places it).
ProgressionRoadsPanelManager* BuildProgressionRoadsPanel(Engine::GameObject& parent);

}  // namespace Ruvo::OutOfMatch::Screens::Roads
