#pragma once
// Shows the containers of one colour variant of a button and hides the others.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class ButtonColorController : public Engine::Component {
public:
    enum class ButtonColor { Red = 0, Green = 1, Yellow = 2, Blue = 3 };
    struct ButtonColorContainer {
        ::ButtonColorController::ButtonColor ButtonColor = ButtonColor::Red;
        std::vector<Engine::Handle<Engine::GameObject>> Containers;
    };
    std::vector<ButtonColorContainer> buttonColorContainers;

    void SetButtonColor(ButtonColor color);
};
