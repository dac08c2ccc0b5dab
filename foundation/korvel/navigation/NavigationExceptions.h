#pragma once
#include <exception>

namespace Korvel::Navigation {

class NavigationException : public std::exception {
public:
    const char* what() const noexcept override { return "NavigationException"; }
};
// The last node of an empty path was asked for.
class EmptyPath : public NavigationException {
public:
    const char* what() const noexcept override { return "EmptyPath"; }
};

class PathException : public std::exception {
public:
    const char* what() const noexcept override { return "PathException"; }
};
// No path exists.
class InvalidPath : public PathException {
public:
    const char* what() const noexcept override { return "InvalidPath"; }
};

}  // namespace Korvel::Navigation
