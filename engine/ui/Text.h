#pragma once
// A text element. With rich text on (the default) its markup is read as described in
// RichText.h: PlainText and Runs give what is shown and in which colours.
//
// Its preferred size (a layout element) comes from a text measurer. The built-in one, for
// headless runs, takes every character as half the font size wide and every line as 1.2
// font sizes high, without wrapping; a renderer installs the measurer of its fonts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RichText.h"

namespace Engine::UI {

// A text measured at a whole pixel size, in lines of colour pieces: each piece's text, its
// run's colour (none: the graphic's colour), its offset from the line's start and its width.
struct TextLayout {
    struct Piece {
        std::string text;
        std::optional<glm::vec4> color;
        float offset = 0.0f;
        float width = 0.0f;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0.0f;
    };
    bool empty = true;    // nothing is shown
    float height = 0.0f;  // of all lines together
    std::vector<Line> lines;
};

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
    void SetText(std::string text);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    bool RichText() const { return _richText; }
    void SetRichText(bool value);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }

    // The text as shown: the markup removed when rich text is on.
    std::string PlainText() const;
    // The shown text in colour runs; uncoloured runs take the graphic's colour.
    std::vector<TextRun> Runs() const;
    std::vector<TextRun> ColoredRuns() const;
    glm::vec2 PreferredSize() const { return Measure(PlainText(), _fontSize); }
    // The shown text laid out at `pixelSize` with the current measurer. Kept until the text,
    // the rich-text flag, the size asked for or the measurer changes (a frame's drawing asks
    // for it every frame).
    const TextLayout& LayoutAt(int pixelSize) const;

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
    struct LayoutCache {
        bool valid = false;
        int pixelSize = 0;
        uint64_t measurer = 0;
        TextLayout layout;
    };
    mutable LayoutCache _layout;
};

}  // namespace Engine::UI
