/*
 * Turns the JSON settings of a content template into a WeaponModel component. The registered
 * builder passes the settings to the parser, and only a kind that parses is stored on a newly
 * added component.
 */
#include "match/players/WeaponModelContent.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentTypes.h"

namespace Ruvo::Match {

WeaponModel::WeaponType WeaponTypeFromSettings(const nlohmann::json& settings) {
    if (!settings.is_object()) throw std::runtime_error("WeaponModel: the settings are not an object");
    const auto it = settings.find("WeaponType");
    if (it == settings.end()) return WeaponModel::WeaponType::OneHand;
    // The last enumerator bounds the accepted range, so a kind appended after it is refused until
    // this constant follows.
    constexpr int Last = static_cast<int>(WeaponModel::WeaponType::RocketLauncher);
    // The range is tested on a 64-bit value, before the narrowing cast. A fraction such as 2.0 is
    // not an integer to the JSON library and is refused too.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > Last)
        throw std::runtime_error("WeaponModel: \"WeaponType\" is not a weapon kind (0 to " + std::to_string(Last) + ")");
    return static_cast<WeaponModel::WeaponType>(it->get<int>());
}

void RegisterWeaponModelComponent() {
    Engine::Content::ComponentTypes::Register(WeaponModelComponentType,
                                              [](Engine::GameObject& object, const nlohmann::json& settings) {
                                                  // Read first: a broken description adds nothing.
                                                  const auto type = WeaponTypeFromSettings(settings);
                                                  object.AddComponent<WeaponModel>()->_weaponType = type;
                                              });
}

}  // namespace Ruvo::Match
