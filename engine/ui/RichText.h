#pragma once
// Rich-text markup of UI texts, split into runs of one style.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct TextStyle {
    float size = 14.f;
    glm::vec4 color{1.f};
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A stretch of characters in one style, or one inline sprite.
struct TextRun {
    std::string text;    // UTF-8; empty for a sprite
    std::string sprite;  // the sprite drawn in place of text, by name
    TextStyle style;
    bool isSprite() const { return !sprite.empty(); }
};

// Known tags: <b> <i> <size=N> (also N% of the base size) <color=#RGB|#RGBA|#RRGGBB|#RRGGBBAA|name>
// with their closing forms, and <sprite name="x">. Tags nest; a closing tag ends the innermost
// open tag of its kind. Anything that looks like a tag but is not one of these — unknown, badly
// formed, or a closing tag with nothing open — stays in the text as it was written. Open tags
// left at the end simply run to the end.
void ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextRun>& out);

// The characters of the text runs, tags and sprites left out.
std::string PlainText(const std::vector<TextRun>& runs);

}  // namespace eng
