/*
 * Builds and drives the shop's category buttons and the category views with their header and
 * column container. The build functions create the child objects and store them in the components;
 * Initialize then fills them with text, category and click action, so building comes first. Each
 * handle is tested before use, so a missing part is skipped.
 */
#include "meta/shop/ShopCategoryButton.h"

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

void ShopCategoryButton::Initialize(const std::string& text, const std::string& shopCategory,
                                    std::function<void(ShopCategoryButton*)> onClickAction, bool isNotificationActive) {
    if (auto* t = _text.Get()) t->SetText(text);
    ShopCategory = shopCategory;
    if (auto* button = _button.Get()) {
        // The listener holds a handle instead of a raw pointer, so a click arriving after the
        // button is gone finds null and does nothing.
        Engine::Handle<ShopCategoryButton> self(this);
        button->OnClick().AddListener([self, onClickAction] {
            if (auto* b = self.Get(); b && onClickAction) onClickAction(b);
        });
    }
    SetNoticationActive(isNotificationActive);
}

void ShopCategoryButton::SetSelected(bool isSelected) {
    _isSelected = isSelected;
    if (auto* t = _text.Get()) t->SetColor(isSelected ? _selectedTextColor : _unselectedTextColor);
    // The selected category cannot be clicked again until another selection releases it.
    if (auto* button = _button.Get()) button->SetInteractable(!isSelected);
}

void ShopCategoryButton::SetNoticationActive(bool isNotificationActive) {
    if (auto* n = _notification.Get()) n->SetActive(isNotificationActive);
}

void ShopCategoryButton::OnDestroy() {
    if (auto* button = _button.Get()) button->OnClick().RemoveAllListeners();
}

void ShopCategoryView::Initialize(const std::string& headerText, const std::string& category) {
    if (auto* h = _headerText.Get()) h->SetText(headerText);
    Category = category;
    // Kept so users of the view need not look it up; null when there is no container.
    ContainerRectTransform = _container.Get() ? Engine::UI::RectTransform::Of(*_container) : nullptr;
}

void BuildShopCategoryButton(Engine::GameObject& root) {
    auto* button = root.AddComponent<ShopCategoryButton>();
    button->_button = root.AddComponent<Engine::UI::Button>();
    button->_text = Engine::GameObject::Create("Text", &root)->AddComponent<Engine::UI::Text>();
    button->_notification = Engine::GameObject::Create("Notification", &root);
}

void BuildShopCategoryView(Engine::GameObject& root) {
    auto* view = root.AddComponent<ShopCategoryView>();
    view->_headerText = Engine::GameObject::Create("Header", &root)->AddComponent<Engine::UI::Text>();
    auto* container = Engine::GameObject::Create("Columns", &root);
    container->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    view->_container = container;
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
