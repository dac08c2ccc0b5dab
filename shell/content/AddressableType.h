#pragma once
// The kinds of downloadable content the client loads, each found by its content label.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ruvo::Addressables {

enum class AddressableType : int32_t { Ruvan = 0, Weapon = 1, RuvanSkin = 2 };

// The type's name as the log lines show it ("Ruvan", "Weapon", "RuvanSkin").
inline std::string AddressableTypeName(AddressableType type) {
    switch (type) {
        case AddressableType::Ruvan: return "Ruvan";
        case AddressableType::Weapon: return "Weapon";
        case AddressableType::RuvanSkin: return "RuvanSkin";
    }
    return std::to_string(static_cast<int32_t>(type));
}

// The content label of the type: "Ruvan", "Weapon", and "RuvanSkin" for every other value.
inline std::string AddressableLabel(AddressableType type) {
    switch (type) {
        case AddressableType::Ruvan: return "Ruvan";
        case AddressableType::Weapon: return "Weapon";
        default: return "RuvanSkin";
    }
}

// The type a label names; none for a text that is no type's label.
inline std::optional<AddressableType> AddressableTypeFromLabel(std::string_view label) {
    if (label == "Ruvan") return AddressableType::Ruvan;
    if (label == "Weapon") return AddressableType::Weapon;
    if (label == "RuvanSkin") return AddressableType::RuvanSkin;
    return std::nullopt;
}

}  // namespace Ruvo::Addressables
