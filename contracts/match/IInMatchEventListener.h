#pragma once
// Marks a listener of in-match events; it has no operations of its own.
class IInMatchEventListener {
public:
    virtual ~IInMatchEventListener() = default;
};
