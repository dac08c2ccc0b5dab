/*
 * Makes, checks and stores the identifier. Get returns the stored text if it has the form of a
 * UUID; otherwise it makes a new one, stores it and saves at once, so a missing or garbled entry
 * is replaced and later calls read the same value.
 */
#include "engine/prefs/DeviceIdentifier.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <random>

#include "engine/core/DeviceIdentifierProvider.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Engine {

std::string DeviceIdentifier::NewUuid() {
    std::random_device device;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t r = device();
        // Each 32-bit draw fills four bytes, lowest first.
        for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    // The masks keep the random low bits: 0xFF becomes 0x4F here and 0xBF in byte 8.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

bool DeviceIdentifier::IsUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Fails both for a missing dash and for one in the wrong place.
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string DeviceIdentifier::Get() {
    std::string id = PlayerPrefs::GetString(PreferenceKey, "");
    if (IsUuid(id)) return id;
    id = NewUuid();
    PlayerPrefs::SetString(PreferenceKey, id);
    PlayerPrefs::Save();
    return id;
}

void DeviceIdentifier::InstallAsApplicationIdentifier() { SetDeviceIdentifierProvider(&DeviceIdentifier::Get); }

}  // namespace Engine
