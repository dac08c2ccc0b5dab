#pragma once
// A typed value of the engine's preference store: one key with a default. The value is read
// from the store at most once per object and then served from memory; every assignment is
// written through at once. Objects are not shared by key: two objects on one key cache
// independently and do not see each other's later writes.
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/prefs/PlayerPrefs.h"

namespace Harlo::PlayerPrefsExtensions {

template <class T>
class PlayerPrefsValue {
public:
    virtual ~PlayerPrefsValue() = default;

    // The cached value, read from the store on first use (the default when the key is
    // missing; the default is not written).
    virtual T Value() const = 0;
    // Writes `value` through to the store and caches it.
    virtual void SetValue(const T& value) = 0;
    // Removes the stored entry; the value reads as the default from now on.
    virtual void Delete() = 0;
    // Whether the store holds the key.
    virtual bool IsSet() const = 0;
    // Reads the store every time, bypassing the cache.
    virtual T ReadValue() const = 0;

protected:
    virtual void WriteValue(const T& value) = 0;
};

template <class T>
class SimplePlayerPrefsValue : public PlayerPrefsValue<T> {
public:
    SimplePlayerPrefsValue(std::string keyName, T defaultValue) {
        Initialize(std::move(keyName), std::move(defaultValue));
    }

    // Sets the key and the default; reads and writes nothing.
    void Initialize(std::string keyName, T defaultValue) {
        _keyName = std::move(keyName);
        _defaultValue = std::move(defaultValue);
    }
    const std::string& KeyName() const { return _keyName; }
    virtual T DefaultValue() const { return _defaultValue; }

    T Value() const override { return GetValue(); }
    void SetValue(const T& value) override {
        RequireInitialized();
        this->WriteValue(value);
        _cachedValue = value;
        _isCached = true;
    }
    // The cache keeps its state: a value that was cached now reads the default, one never
    // read finds the key missing on first use.
    void Delete() override {
        Engine::PlayerPrefs::DeleteKey(_keyName);
        ResetCachedValue();
    }
    bool IsSet() const override {
        RequireInitialized();
        return Engine::PlayerPrefs::HasKey(_keyName);
    }

protected:
    void RequireInitialized() const {
        if (_keyName.empty()) throw std::runtime_error("Not initialized");
    }
    void ResetCachedValue() { _cachedValue = _defaultValue; }

private:
    T GetValue() const {
        RequireInitialized();
        if (_isCached) return _cachedValue;
        _cachedValue = this->IsSet() ? this->ReadValue() : DefaultValue();
        _isCached = true;
        return _cachedValue;
    }

    // The cache is filled by the first read, so reading stays a const operation.
    mutable T _cachedValue{};
    T _defaultValue{};
    mutable bool _isCached = false;
    std::string _keyName;
};

}  // namespace Harlo::PlayerPrefsExtensions
