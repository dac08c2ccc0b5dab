#pragma once
// Small text widgets: a coloured label, an icon centred with a text of varying width, and a
// price with a currency symbol or a gem icon.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Ruvo::UI {

class LabelController : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _lableText;
    std::vector<Engine::Handle<Engine::UI::Image>> _lableImages;

    // An empty text hides the label.
    void SetLable(const std::string& lableText);
    // Shows the label; an empty text keeps the previous one.
    void SetLable(const std::string& lableText, const Engine::Color& lableColor);
    void SetLableColor(const Engine::Color& lableColor);
};

class IconAndText : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> Icon;
    Engine::Handle<Engine::UI::Text> Text;

    void Awake() override;
    // Sizes the text to its preferred width and centres icon and text together on the
    // parent's origin.
    void SetText(const std::string& text);

private:
    Engine::Handle<Engine::UI::RectTransform> _textRect;
    float _textOriginHeight = 0.0f;
    float _iconToTextDistance = 0.0f;
};

class PriceDisplayer : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _priceText;
    Engine::Handle<Engine::UI::Text> _currencySymbol;
    Engine::Handle<Engine::UI::Image> _currencyImage;

    void DisplayPrice(const std::string& price, bool isShowGemIcon, const std::string& currencySymbol);
};

}  // namespace Ruvo::UI
