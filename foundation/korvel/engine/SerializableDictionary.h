#pragma once
// A dictionary that a field serializer saves and loads as two parallel lists. Before saving,
// OnBeforeSerialize copies the entries into the lists; after loading, OnAfterDeserialize
// rebuilds the dictionary from them. Keys that are engine objects are saved only while they
// are alive.
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace Korvel::Engine {

namespace Detail {
template <class K>
struct IsEngineObjectKey : std::false_type {};
template <class U>
    requires std::is_base_of_v<::Engine::Object, U>
struct IsEngineObjectKey<U*> : std::true_type {};

}  // namespace Detail

// Ordered by key, so the saved lists come out in the same order every time.
template <class TKey, class TValue>
class SerializableDictionary : public std::map<TKey, TValue> {
public:
    using Base = std::map<TKey, TValue>;
    using Base::Base;

    void OnBeforeSerialize() {
        _keys.clear();
        _values.clear();
        for (const auto& [key, value] : static_cast<const Base&>(*this)) {
            if constexpr (Detail::IsEngineObjectKey<TKey>::value)
                if (key == nullptr || key->IsDestroyed()) continue;
            _keys.push_back(key);
            _values.push_back(value);
        }
    }

    // Rebuilds the dictionary from the lists. On failure the dictionary is left empty.
    void OnAfterDeserialize() {
        Base::clear();
        if (_keys.size() != _values.size())
            throw std::runtime_error("there are " + std::to_string(_keys.size()) + " keys and " +
                                     std::to_string(_values.size()) +
                                     " values after deserialization. Make sure that both key and value types are serializable.");
        for (size_t i = 0; i < _keys.size(); ++i) {
            if (!Base::emplace(_keys[i], _values[i]).second) {
                Base::clear();
                throw std::invalid_argument("An item with the same key has already been added.");
            }
        }
    }

    // The two saved lists, for the serializer.
    std::vector<TKey>& SerializedKeys() { return _keys; }
    std::vector<TValue>& SerializedValues() { return _values; }

private:
    std::vector<TKey> _keys;
    std::vector<TValue> _values;
};

}  // namespace Korvel::Engine
