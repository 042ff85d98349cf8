/*
 * Turns text with inline tags into a list of styled runs and sprite runs. Parser scans once,
 * collecting plain characters in pending_ while depth counters and stacks track the open tags.
 * Each accepted tag flushes the pending text before it changes the style, so text keeps the style
 * it was read under. A rejected tag changes nothing and stays in the output as ordinary
 * characters.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace eng {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower needs a value in the range of unsigned char, and a plain char may be negative
    // for bytes outside ASCII.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The length check keeps a lone quote, which is both first and last character, from being
    // stripped.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(std::string_view v, glm::vec4& out) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        const std::string_view hex = v.substr(1);
        for (char c : hex)
            if (HexDigit(c) < 0) return false;
        auto pair = [&](std::size_t i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.f; };
        // Multiplying by 17 doubles the digit, so 8 becomes 0x88 = 136 and #f80 means the same as
        // #ff8800.
        auto single = [&](std::size_t i) { return HexDigit(hex[i]) * 17 / 255.f; };
        switch (hex.size()) {
            case 3:
                out = {single(0), single(1), single(2), 1.f};
                return true;
            case 4:
                out = {single(0), single(1), single(2), single(3)};
                return true;
            case 6:
                out = {pair(0), pair(2), pair(4), 1.f};
                return true;
            case 8:
                out = {pair(0), pair(2), pair(4), pair(6)};
                return true;
            default:
                return false;
        }
    }
    struct Named {
        const char* name;
        glm::vec4 color;
    };
    static const std::array<Named, 12> kNamed{{
        {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.647f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    }};
    // Names match in any letter case, but only as a whole; out is left untouched when nothing
    // matches.
    const std::string name = Lower(v);
    for (const auto& n : kNamed)
        if (name == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

// Accepts a plain number, a px value or a percentage of base: with base 40, "50%" gives 20 and
// "24px" gives 24.
bool ParseSize(std::string_view v, float base, float& out) {
    v = Unquote(v);
    bool percent = false;
    if (v.size() > 1 && v.back() == '%') {
        percent = true;
        v.remove_suffix(1);
    } else if (v.size() > 2 && v.substr(v.size() - 2) == "px") {
        v.remove_suffix(2);
    }
    float f = 0.f;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The number has to use up all that is left, so "12abc" fails, as do zero, negative and
    // non-finite values.
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(f) || !(f > 0.f)) return false;
    out = percent ? base * f / 100.f : f;
    return true;
}

// `sprite name="x"` (other attributes allowed and ignored); false unless a non-empty name is given.
bool ParseSpriteTag(std::string_view tag, std::string& name) {
    // Tag has already matched these six characters, so the cut is within bounds.
    std::string_view rest = tag.substr(6);  // after "sprite"
    // <sprite name="1">, or with the sprite asset first: <sprite="Numbers" name="1">.
    if (rest.empty() || (rest.front() != ' ' && rest.front() != '=')) return false;
    bool haveName = false;
    bool first = true;
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (rest.empty()) break;
        const auto eq = rest.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string key = Lower(rest.substr(0, eq));
        // An empty key is allowed only for the first attribute, which is the <sprite="Numbers"
        // name="1"> form. A space inside the key means a word without a value, as in "foo name",
        // and rejects the tag.
        if ((key.empty() && !first) || key.find(' ') != std::string::npos) return false;
        first = false;
        rest.remove_prefix(eq + 1);
        std::string_view value;
        if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
            const char q = rest.front();
            // Quotes let a value contain spaces and equals signs. It can't contain < or >, since
            // Run looks for those without regard to quotes.
            const auto close = rest.find(q, 1);
            if (close == std::string_view::npos) return false;
            value = rest.substr(1, close - 1);
            rest.remove_prefix(close + 1);
            if (!rest.empty() && rest.front() != ' ') return false;
        } else {
            // An unquoted value runs to the next space, or to the end of the tag when there is
            // none.
            const auto sp = rest.find(' ');
            value = rest.substr(0, sp);
            rest.remove_prefix(sp == std::string_view::npos ? rest.size() : sp);
        }
        // Attributes with other keys are parsed and dropped. If name is given twice, the last one
        // counts.
        if (key == "name") {
            if (value.empty()) return false;
            name = std::string(value);
            haveName = true;
        }
    }
    return haveName;
}

class Parser {
public:
    Parser(const TextStyle& base, std::vector<TextRun>& out) : base_(base), out_(out) {}

    void Run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                // A tag may not contain another <. In "a < b <b>c" the first < has a second one
                // before the next >, so it is kept as text and <b> is still recognized.
                const auto close = text.find('>', i + 1);
                const auto nextOpen = text.find('<', i + 1);
                if (close != std::string_view::npos &&
                    (nextOpen == std::string_view::npos || close < nextOpen) &&
                    Tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Only one character is taken, so after a rejected tag the scan resumes just behind
            // its < and the rest of it is read as text.
            pending_ += text[i];
            ++i;
        }
        // Text after the last tag is still pending here. Tags left open need no closing.
        Flush();
    }

private:
    TextStyle Current() const {
        TextStyle s = base_;
        s.bold = bold_ > 0;
        s.italic = italic_ > 0;
        // The innermost open tag decides size and colour; without one the base style applies.
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!colors_.empty()) s.color = colors_.back();
        return s;
    }

    void Flush() {
        if (pending_.empty()) return;
        const TextStyle s = Current();
        // Joins neighbours of equal style, so "a<b></b>c" ends as the single run "ac". A sprite
        // run is never extended, which keeps text after a sprite behind it.
        if (!out_.empty() && !out_.back().isSprite() && out_.back().style == s)
            out_.back().text += pending_;
        else
            out_.push_back({pending_, {}, s});
        pending_.clear();
    }

    // Applies a tag (the text between < and >); false when it is not one we know.
    bool Tag(std::string_view tag) {
        const auto eq = tag.find('=');
        const std::string key = Lower(tag.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
        // These tags take no value: <b=1> matches nothing here and stays text.
        if (eq == std::string_view::npos) {
            if (key == "b") return Open(bold_);
            if (key == "i") return Open(italic_);
            if (key == "/b") return Close(bold_);
            if (key == "/i") return Close(italic_);
            if (key == "/size") return Pop(sizes_);
            if (key == "/color") return Pop(colors_);
        }
        if (key == "size" && eq != std::string_view::npos) {
            float size = 0.f;
            // Percentages refer to the base size, not the enclosing tag, so nested 50% tags don't
            // compound. Parsing comes before Flush so that a bad value leaves the state as it was.
            if (!ParseSize(value, base_.size, size)) return false;
            Flush();
            sizes_.push_back(size);
            return true;
        }
        if (key == "color" && eq != std::string_view::npos) {
            glm::vec4 c;
            if (!ParseColor(value, c)) return false;
            Flush();
            colors_.push_back(c);
            return true;
        }
        // The key can't be compared here, because in <sprite name="x"> it reaches up to the equals
        // sign and reads "sprite name".
        if (Lower(tag.substr(0, 6)) == "sprite") {
            std::string name;
            if (!ParseSpriteTag(tag, name)) return false;
            Flush();
            // A sprite run has empty text and carries the style in effect at its position.
            out_.push_back({{}, std::move(name), Current()});
            return true;
        }
        return false;
    }

    // A depth rather than a flag lets tags nest: in <b><b>x</b>y</b> the y is still bold. Each
    // kind of tag is tracked on its own, so <b><i></b></i> closes properly.
    bool Open(int& depth) {
        Flush();
        ++depth;
        return true;
    }
    bool Close(int& depth) {
        // A closing tag with nothing open is refused and therefore shows up as text.
        if (depth == 0) return false;
        Flush();
        --depth;
        return true;
    }
    template <class T>
    bool Pop(std::vector<T>& stack) {
        if (stack.empty()) return false;
        Flush();
        stack.pop_back();
        return true;
    }

    // Held by reference, so the base style and the output list have to outlive the parser.
    const TextStyle& base_;
    std::vector<TextRun>& out_;
    std::string pending_;
    int bold_ = 0;
    int italic_ = 0;
    std::vector<float> sizes_;
    std::vector<glm::vec4> colors_;
};

}  // namespace

void ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextRun>& out) {
    // Earlier runs are discarded before parsing, so neither text nor base may refer to data inside
    // out.
    out.clear();
    Parser(base, out).Run(text);
}

std::string PlainText(const std::vector<TextRun>& runs) {
    std::string s;
    // Sprite runs from the parser have empty text and add nothing.
    for (const auto& r : runs) s += r.text;
    return s;
}

}  // namespace eng
