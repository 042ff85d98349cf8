#pragma once
// What a UI layer hands the renderer each frame: images and text blocks in painting order, in
// screen pixels (origin at the bottom-left, y up). The pointers are valid during the frame only.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Texture;

enum class UiAlign : std::uint8_t { Start, Center, End };  // left/bottom, centre, right/top

// Pixel rectangle that limits drawing (a scroll view's mask); inactive by default.
struct UiClip {
    bool active = false;
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
};

struct UiQuad {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
    glm::vec4 color{1.f};
    const Texture* texture = nullptr;  // null: flat colour
    glm::vec2 uvMin{0.f};
    glm::vec2 uvMax{1.f};
    UiClip clip;
    // A quad that is not an upright rectangle (turned UI, a piece of a radial fill): its corners
    // bottom-left, bottom-right, top-right, top-left, each with its own texture coordinate; min
    // and max then only bound it. A triangle repeats its last corner.
    bool freeform = false;
    glm::vec2 corners[4]{};
    glm::vec2 cornerUv[4]{};
};

// A piece of a rich text: its own colour, size and weight, or an inline sprite (a number font's
// digit, an icon) that stands in the line like a glyph of the line's height.
struct UiSpan {
    std::string text;  // UTF-8
    glm::vec4 color{1.f};
    float size = 0.f;  // pixels; 0 takes the block's size
    bool bold = false;
    const Texture* sprite = nullptr;
    float spriteAspect = 1.f;  // width over height of the sprite as drawn
};

struct UiText {
    glm::vec2 min{0.f};  // the rectangle the text is laid out in
    glm::vec2 max{0.f};
    float fontSize = 24.f;
    UiAlign horizontal = UiAlign::Start;
    UiAlign vertical = UiAlign::Center;
    bool wrap = true;         // break lines at the rectangle's width
    float lineSpacing = 1.f;  // times the line height
    std::vector<UiSpan> spans;
    UiClip clip;
};

class UiDrawList {
public:
    enum class Kind : std::uint8_t { Quad, Text };
    struct Entry {
        Kind kind;
        std::uint32_t index;
    };

    void Clear() {
        quads_.clear();
        texts_.clear();
        order_.clear();
    }
    void Add(const UiQuad& q) {
        order_.push_back({Kind::Quad, static_cast<std::uint32_t>(quads_.size())});
        quads_.push_back(q);
    }
    void Add(UiText t) {
        order_.push_back({Kind::Text, static_cast<std::uint32_t>(texts_.size())});
        texts_.push_back(std::move(t));
    }
    bool empty() const { return order_.empty(); }
    const std::vector<Entry>& order() const { return order_; }
    const UiQuad& quad(const Entry& e) const { return quads_[e.index]; }
    const UiText& text(const Entry& e) const { return texts_[e.index]; }

private:
    std::vector<UiQuad> quads_;
    std::vector<UiText> texts_;
    std::vector<Entry> order_;
};

// Something that draws UI (a canvas): asked once per frame, lowest sorting order first.
class UiSource {
public:
    virtual ~UiSource() = default;
    virtual int uiSortingOrder() const { return 0; }
    virtual void BuildUi(UiDrawList& out, int screenWidth, int screenHeight) = 0;
};

// Draws a UI list on the current frame; layout questions go to it too, since it owns the fonts.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void Paint(const UiDrawList& list, int screenWidth, int screenHeight) = 0;
    // Size in pixels of the text laid out in its rectangle (wrapped at its width when it wraps).
    virtual glm::vec2 MeasureText(const UiText& text) = 0;
};

}  // namespace eng
