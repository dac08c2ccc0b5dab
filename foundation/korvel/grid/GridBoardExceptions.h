/*
 * Errors that grid boards throw when a placement or lookup breaks the one-item-per-cell rules; the
 * shared base lets a caller catch them all at once.
 */
#pragma once
#include <exception>

namespace Korvel::DataModel::Grid {

class GridBoardException : public std::exception {
public:
    const char* what() const noexcept override { return "GridBoardException"; }
};
// Put tests for this before occupancy, so it wins when both apply.
class ItemAlreadyOnBoard : public GridBoardException {
public:
    const char* what() const noexcept override { return "ItemAlreadyOnBoard"; }
};
class ItemNotOnBoard : public GridBoardException {
public:
    const char* what() const noexcept override { return "ItemNotOnBoard"; }
};
class PositionAlreadyOccupied : public GridBoardException {
public:
    const char* what() const noexcept override { return "PositionAlreadyOccupied"; }
};
// Thrown by Get, and through it by ClearPosition.
class PositionIsEmpty : public GridBoardException {
public:
    const char* what() const noexcept override { return "PositionIsEmpty"; }
};

}  // namespace Korvel::DataModel::Grid
