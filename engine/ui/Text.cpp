#include "engine/ui/Text.h"

#include <array>

#include "engine/assets/ComponentRegistry.h"

namespace eng {

ENG_REGISTER_COMPONENT(Text);

bool ReadField(const JsonRef& v, Text::Alignment& out, PrefabContext&) {
    static const std::array<const char*, 9> kNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};
    if (v.IsString()) {
        const std::string s = v.String();
        for (std::size_t i = 0; i < kNames.size(); ++i)
            if (s == kNames[i]) {
                out = static_cast<Text::Alignment>(i);
                return true;
            }
        return false;
    }
    if (!v.IsNumber()) return false;
    const int i = v.Int();
    if (i < 0 || i > 8) return false;
    out = static_cast<Text::Alignment>(i);
    return true;
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

const std::vector<TextRun>& Text::runs() {
    TextStyle base;
    base.size = static_cast<float>(fontSize);
    base.color = color;
    if (dirty_ || !(base == parsedWith_) || richText != parsedRich_) {
        if (richText) {
            ParseRichText(text_, base, runs_);
        } else {
            runs_.clear();
            if (!text_.empty()) runs_.push_back({text_, {}, base});
        }
        parsedWith_ = base;
        parsedRich_ = richText;
        dirty_ = false;
    }
    return runs_;
}

std::string Text::plainText() { return PlainText(runs()); }

}  // namespace eng
