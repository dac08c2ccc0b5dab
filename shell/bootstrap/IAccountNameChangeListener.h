#pragma once
// Told through the listener registry after the backend accepted a new account name.
#include <string>

class IAccountNameChangeListener {
public:
    virtual ~IAccountNameChangeListener() = default;
    virtual void OnAccountNameChanged(const std::string& oldName, const std::string& newName) = 0;
};
