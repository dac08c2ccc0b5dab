#pragma once
// A text element. With rich text on (the default) its markup is read as described in
// RichText.h: PlainText and Runs give what is shown and in which colours.
//
// Its preferred size (a layout element) comes from a text measurer. The built-in one, for
// headless runs, takes every character as half the font size wide and every line as 1.2
// font sizes high, without wrapping; a renderer installs the measurer of its fonts.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RichText.h"

namespace Engine::UI {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic, public ILayoutElement, public ILayoutInputs {
public:
    // Width and height of a plain text at a font size.
    using Measurer = std::function<glm::vec2(const std::string& plainText, float fontSize)>;
    static void SetMeasurer(Measurer measurer);  // an empty one restores the built-in one
    static glm::vec2 Measure(const std::string& plainText, float fontSize);

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    bool RichText() const { return _richText; }
    void SetRichText(bool value) { _richText = value; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }

    // The text as shown: the markup removed when rich text is on.
    std::string PlainText() const;
    // The shown text in colour runs; uncoloured runs take the graphic's colour.
    std::vector<TextRun> Runs() const;
    std::vector<TextRun> ColoredRuns() const;
    glm::vec2 PreferredSize() const { return Measure(PlainText(), _fontSize); }

    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override { return PreferredSize().x; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override { return PreferredSize().y; }
    void HashLayoutInputs(LayoutHasher& h) const override;

private:
    std::string _text;
    float _fontSize = 14.0f;
    bool _richText = true;
    TextAnchor _alignment = TextAnchor::UpperLeft;
};

}  // namespace Engine::UI
