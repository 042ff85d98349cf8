#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/text/TextMeasure.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RichText.h"

namespace eng {

class JsonRef;
class PrefabContext;

// A UI text label. With rich text on, its markup is split into styled runs and inline sprites
// (number fonts drawn as sprites); the renderer draws the runs. As a layout element it asks for
// the width of its text on one line and the height of its text wrapped at its own width.
class Text : public Graphic, public ILayoutElement {
    ENG_COMPONENT(Text)
public:
    enum class Alignment {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    // Wrap: lines break at the rectangle's width. Overflow: lines run on past it.
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    // Truncate: lines that do not fit the rectangle's height are not shown.
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

    int fontSize = 14;
    std::string font;  // font name; empty for the default font
    Alignment alignment = Alignment::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    static void Reflect(auto& f) {
        f.template Base<Graphic>();
        f.Add("text", &Text::text_)
            .Add("fontSize", &Text::fontSize)
            .Add("font", &Text::font)
            .Add("alignment", &Text::alignment)
            .Add("richText", &Text::richText)
            .Add("lineSpacing", &Text::lineSpacing)
            .Add("horizontalOverflow", &Text::horizontalOverflow)
            .Add("verticalOverflow", &Text::verticalOverflow);
    }

    const std::string& text() const { return text_; }
    void SetText(std::string text);

    // The text split into runs in the label's colour and size (one run for the whole text when
    // rich text is off).
    const std::vector<TextRun>& runs();
    // The characters shown, without markup or sprites.
    std::string plainText();

    // --- measuring, in canvas units ---
    // The label's text laid out in a rectangle `width` wide: wrapped at that width when the label
    // wraps and the width is above 0, else on lines of their own length.
    TextMeasurement Measure(float width);
    // The same for another text in the label's style (its markup read when rich text is on).
    TextMeasurement Measure(std::string_view str, float width, bool parseRichText);
    // Characters shown in the rectangle as it is now: every character, or with truncation only
    // those of the lines that fit its height whole.
    int characterCountVisible();

    float minWidth() override { return 0.f; }
    float preferredWidth() override;  // the text's width on unbroken lines
    float minHeight() override { return 0.f; }
    float preferredHeight() override;  // the height at the rectangle's current width

private:
    TextMeasurement MeasureRuns(const std::vector<TextRun>& runs, float width);

    std::string text_;
    std::vector<TextRun> runs_;
    bool dirty_ = true;
    TextStyle parsedWith_;
    bool parsedRich_ = true;
};

// Reads "UpperLeft" … "LowerRight" or the number 0..8.
bool ReadField(const JsonRef& v, Text::Alignment& out, PrefabContext& ctx);
// "Wrap" / "Overflow", "Truncate" / "Overflow", or the numbers.
bool ReadField(const JsonRef& v, Text::HorizontalWrapMode& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, Text::VerticalWrapMode& out, PrefabContext& ctx);

}  // namespace eng
