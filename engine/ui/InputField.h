#pragma once
// A one-line (or multi-line) text entry. Text set by code and typed text are both held to
// the content type's characters and to the character limit (0: no limit), counted in
// characters. OnValueChanged hears every change of the text; OnEndEdit the text when editing
// ends (deactivation or submit); OnSelect the text when the field takes the focus.
//
// Typing goes to the end of the text (no caret model): TypeText, Backspace and Submit act
// only while the field is focused, the way a keyboard reaches only the focused field.
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Graphic;
class Text;

enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
};

enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
public:
    static constexpr char AsteriskChar = '*';

    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
    int CharacterLimit() const { return _characterLimit; }
    // Also cuts the current text to the new limit.
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type);
    LineType GetLineType() const { return _lineType; }
    void SetLineType(LineType type);
    bool MultiLine() const { return _lineType != LineType::SingleLine; }

    // The text element that shows the text (masked for passwords and pins).
    Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    // Shown (enabled) exactly while the text is empty.
    Graphic* Placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    UIEvent<const std::string&>& OnValueChanged() { return _onValueChanged; }
    UIEvent<const std::string&>& OnEndEdit() { return _onEndEdit; }
    UIEvent<const std::string&>& OnSelectEvent() { return _onSelect; }

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    // Ends editing: OnEndEdit hears the text.
    void DeactivateInputField();
    void TypeText(std::string_view typed);
    void Backspace();
    // Ends editing as the return key of a one-line field does.
    void Submit();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnDisable() override;

private:
    // `ch` as it may be appended to `text`, or empty when it may not.
    std::string Validate(const std::string& text, std::string_view ch) const;
    std::string Filter(std::string_view text) const;
    void Set(std::string_view text, bool notify);
    void UpdateLabel();

    std::string _text;
    int _characterLimit = 0;
    ContentType _contentType = ContentType::Standard;
    LineType _lineType = LineType::SingleLine;
    Handle<Text> _textComponent;
    Handle<Graphic> _placeholder;
    bool _focused = false;
    UIEvent<const std::string&> _onValueChanged;
    UIEvent<const std::string&> _onEndEdit;
    UIEvent<const std::string&> _onSelect;
};

}  // namespace Engine::UI
