#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace eng {

class JsonRef;
class PrefabContext;

// A UI text label. With rich text on, its markup is split into styled runs and inline sprites
// (number fonts drawn as sprites); the renderer draws the runs.
class Text : public Graphic {
    ENG_COMPONENT(Text)
public:
    enum class Alignment {
        UpperLeft = 0, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    int fontSize = 14;
    std::string font;  // font name; empty for the default font
    Alignment alignment = Alignment::UpperLeft;
    bool richText = true;
    float lineSpacing = 1.f;

    static void Reflect(auto& f) {
        f.template Base<Graphic>();
        f.Add("text", &Text::text_)
            .Add("fontSize", &Text::fontSize)
            .Add("font", &Text::font)
            .Add("alignment", &Text::alignment)
            .Add("richText", &Text::richText)
            .Add("lineSpacing", &Text::lineSpacing);
    }

    const std::string& text() const { return text_; }
    void SetText(std::string text);

    // The text split into runs in the label's colour and size (one run for the whole text when
    // rich text is off).
    const std::vector<TextRun>& runs();
    // The characters shown, without markup or sprites.
    std::string plainText();

private:
    std::string text_;
    std::vector<TextRun> runs_;
    bool dirty_ = true;
    TextStyle parsedWith_;
    bool parsedRich_ = true;
};

// Reads "UpperLeft" … "LowerRight" or the number 0..8.
bool ReadField(const JsonRef& v, Text::Alignment& out, PrefabContext& ctx);

}  // namespace eng
