#pragma once
// One category's button above the shop's categories: its name, the selected and unselected
// text colours (a selected button cannot be pressed) and a notification mark.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Text.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class ShopCategoryButton : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Button> _button;
    Engine::Handle<Engine::UI::Text> _text;
    Engine::Color _selectedTextColor = Engine::Colors::White;
    Engine::Color _unselectedTextColor{0.6f, 0.6f, 0.6f, 1};
    Engine::Handle<Engine::GameObject> _notification;
    std::string ShopCategory;

    void Initialize(const std::string& text, const std::string& shopCategory,
                    std::function<void(ShopCategoryButton*)> onClickAction, bool isNotificationActive);
    void SetSelected(bool isSelected);
    void SetNoticationActive(bool isNotificationActive);
    bool IsSelected() const { return _isSelected; }
    void OnDestroy() override;

private:
    bool _isSelected = false;
};

// One category's column area: its header and the container its offer columns go in.
class ShopCategoryView : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _headerText;
    Engine::Handle<Engine::GameObject> _container;
    std::string Category;
    Engine::Handle<Engine::UI::RectTransform> ContainerRectTransform;

    void Initialize(const std::string& headerText, const std::string& category);
};

void BuildShopCategoryButton(Engine::GameObject& root);
void BuildShopCategoryView(Engine::GameObject& root);

}  // namespace Ruvo::OutOfMatch::Screens::Shop
