/*
 * Holds a text entry's content to its rules and runs the editing session around it. Text set by
 * code goes through Filter, and typed characters are first checked one at a time by TypeText; both
 * paths end in Set, which stores the text, refreshes the label and raises the change event. The
 * _focused flag marks the session: activation sets it, deactivation clears it, and each raises its
 * event only when the flag really changes.
 */
#include "engine/ui/InputField.h"

#include <cctype>
#include <cstdint>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace Engine::UI {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Characters outside ASCII count as letters (names and addresses in other scripts).
bool IsLetter(std::string_view ch) { return ch.size() > 1 || (ch.size() == 1 && (IsAsciiLetter(ch[0]) || uint8_t(ch[0]) >= 0x80)); }

}  // namespace

std::string InputField::Validate(const std::string& text, std::string_view ch) const {
    if (ch.empty()) return {};
    if (!MultiLine() && (ch == "\n" || ch == "\r")) return {};
    // Multi-byte characters leave `c` as zero, which fails the ASCII tests below, so digit and
    // e-mail types refuse them.
    const char c = ch.size() == 1 ? ch[0] : '\0';
    const char last = text.empty() ? '\0' : text.back();
    switch (_contentType) {
        case ContentType::Standard:
        case ContentType::Autocorrected:
        case ContentType::Password:
            return std::string(ch);
        case ContentType::Pin:
            return IsDigit(c) ? std::string(ch) : std::string();
        case ContentType::IntegerNumber:
            if (IsDigit(c) || (c == '-' && text.empty())) return std::string(ch);
            return {};
        case ContentType::DecimalNumber:
            if (IsDigit(c) || (c == '-' && text.empty())) return std::string(ch);
            // One separator in all, point or comma: "1.5,2" is kept as "1.52".
            if ((c == '.' || c == ',') && text.find_first_of(".,") == std::string::npos) return std::string(ch);
            return {};
        case ContentType::Alphanumeric:
            return IsAsciiLetter(c) || IsDigit(c) ? std::string(ch) : std::string();
        case ContentType::Name:
            if (IsLetter(ch)) {
                // Letters outside ASCII pass with their case unchanged; toupper and tolower work
                // here on single bytes only.
                if (!IsAsciiLetter(c)) return std::string(ch);
                // Only the start of the text or a space begins a word, so "o'BRIEN" becomes
                // "O'brien".
                const bool wordStart = text.empty() || last == ' ';
                return std::string(1, char(wordStart ? std::toupper(uint8_t(c)) : std::tolower(uint8_t(c))));
            }
            if (c == ' ') return !text.empty() && last != ' ' && last != '\'' ? " " : "";
            if (c == '\'') return !text.empty() && last != ' ' && text.find('\'') == std::string::npos ? "'" : "";
            return {};
        case ContentType::EmailAddress:
            if (IsAsciiLetter(c) || IsDigit(c)) return std::string(ch);
            if (c == '@') return text.find('@') == std::string::npos ? "@" : "";
            if (c == '.') return !text.empty() && last != '.' ? "." : "";
            if (c != '\0' && std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos)
                return std::string(ch);
            return {};
    }
    return {};
}

// Validates each character against what was accepted so far, not against the raw input, so a
// refused character doesn't affect the next. The limit counts accepted characters only.
std::string InputField::Filter(std::string_view text) const {
    std::string out;
    size_t count = 0;
    for (std::string_view ch : Utf8::Characters(text)) {
        if (_characterLimit > 0 && count >= size_t(_characterLimit)) break;
        std::string accepted = Validate(out, ch);
        if (accepted.empty()) continue;
        out += accepted;
        ++count;
    }
    return out;
}

void InputField::Set(std::string_view text, bool notify) {
    // Filter builds a separate string, so `text` may be a view of _text itself, as in the setters
    // below.
    std::string filtered = Filter(text);
    if (filtered == _text) return;
    _text = std::move(filtered);
    UpdateLabel();
    if (notify) _onValueChanged.Invoke(_text);
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    Set(_text, true);
}

void InputField::SetContentType(ContentType type) {
    _contentType = type;
    Set(_text, true);
    // Set returns early when the text is unchanged, yet masking may have changed with the type, so
    // the label is refreshed regardless.
    UpdateLabel();
}

void InputField::SetLineType(LineType type) {
    _lineType = type;
    Set(_text, true);
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder;
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* t = _textComponent.Get()) {
        const bool masked = _contentType == ContentType::Password || _contentType == ContentType::Pin;
        // One asterisk per character, not per byte, so a two-byte letter shows as a single one.
        t->SetText(masked ? std::string(Utf8::Length(_text), AsteriskChar) : _text);
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable() || _focused) return;
    // Set before the event, so a listener that activates the field again returns at the check
    // above.
    _focused = true;
    _onSelect.Invoke(_text);
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    _focused = false;
    _onEndEdit.Invoke(_text);
}

void InputField::TypeText(std::string_view typed) {
    if (!_focused) return;
    // Works on a copy, so a run of typed characters raises at most one change event.
    std::string next = _text;
    size_t count = Utf8::Length(next);
    for (std::string_view ch : Utf8::Characters(typed)) {
        // A line break commits what came before it and ends the edit; the rest is dropped. Typing
        // "ab\ncd" adds only "ab".
        if (!MultiLine() && (ch == "\n" || ch == "\r")) {
            Set(next, true);
            Submit();
            return;
        }
        if (_characterLimit > 0 && count >= size_t(_characterLimit)) break;
        std::string accepted = Validate(next, ch);
        if (accepted.empty()) continue;
        next += accepted;
        ++count;
    }
    Set(next, true);
}

void InputField::Backspace() {
    if (!_focused || _text.empty()) return;
    // Counts characters, so a multi-byte one is removed whole. The check above keeps n - 1 from
    // wrapping below zero.
    const size_t n = Utf8::Length(_text);
    Set(Utf8::Truncate(_text, n - 1), true);
}

void InputField::Submit() {
    if (!_focused) return;
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == &GetGameObject())
        es->SetSelectedGameObject(nullptr);  // deselecting ends the edit
    // Ends the edit of a field that is focused but not selected. If deselecting has already ended
    // it, the cleared flag makes this call do nothing, so the end event is raised once.
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    Select();
    // Does nothing if selecting has already activated the field through OnSelect; otherwise, such
    // as when it was selected before, this starts the edit.
    ActivateInputField();
}

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

}  // namespace Engine::UI
