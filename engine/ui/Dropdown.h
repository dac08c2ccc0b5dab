#pragma once
// A drop-down list of options. A click opens the list (IsExpanded) for a renderer to show;
// choosing an option sets Value, which closes it. Value stays within the options (0 with
// none); OnValueChanged hears every change made with notification. The caption shows the
// chosen option's text and image.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Image;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::string image;  // sprite id, empty for none
        bool operator==(const OptionData&) const = default;
    };

    const std::vector<OptionData>& Options() const { return _options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    // Removes every option; the value becomes 0.
    void ClearOptions();

    int Value() const { return _value; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    UIEvent<int>& OnValueChanged() { return _onValueChanged; }

    Text* CaptionText() const { return _captionText.Get(); }
    void SetCaptionText(Text* text);
    Image* CaptionImage() const { return _captionImage.Get(); }
    void SetCaptionImage(Image* image);
    void RefreshShownValue();

    bool IsExpanded() const { return _expanded; }
    void Show();
    void Hide() { _expanded = false; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Set(int value, bool notify);

    std::vector<OptionData> _options;
    int _value = 0;
    bool _expanded = false;
    Handle<Text> _captionText;
    Handle<Image> _captionImage;
    UIEvent<int> _onValueChanged;
};

}  // namespace Engine::UI
