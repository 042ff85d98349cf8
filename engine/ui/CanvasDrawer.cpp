/*
 * Walks the graphics the UI system collects for a frame and turns each visible image or text into
 * quads or text blocks in the draw list. A graphic is dropped early when it has no canvas, no
 * camera for world space, no opacity, an empty clip or no valid screen position. What remains has
 * its four corners in screen pixels, and all later geometry is measured between those corners, so
 * scaling and projection need no further handling. Clips are cached for one frame, while sprite
 * textures stay cached for the drawer's lifetime, which keeps the raw texture pointers in the list
 * valid.
 */
#include "engine/ui/CanvasDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetLoader.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {

constexpr float kEpsilon = 1e-3f;

// The tint of the widget whose state the graphic shows, if any.
glm::vec4 StateTint(const Graphic& g) {
    // The widget may sit on the graphic itself or on any ancestor, so the search climbs to the
    // root and the nearest enabled match wins. White at the end leaves the graphic's colour
    // unchanged when multiplied.
    for (GameObject* o = g.gameObject(); o; o = o->parentObject())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get());
                s && s->enabled() && s->targetGraphic.Get() == &g)
                return s->stateColor();
    return glm::vec4(1.f);
}

UiClip Intersect(const UiClip& a, const UiClip& b) {
    // An inactive clip means no limit, so the other one holds unchanged. If the two rectangles
    // don't overlap, the result has a max below its min, which ClipsEverything recognises.
    if (!a.active) return b;
    if (!b.active) return a;
    UiClip c;
    c.active = true;
    c.min = glm::max(a.min, b.min);
    c.max = glm::min(a.max, b.max);
    return c;
}

bool ClipsEverything(const UiClip& c) {
    return c.active && (c.max.x <= c.min.x || c.max.y <= c.min.y);
}

UiAlign Horizontal(Text::Alignment a) {
    // The alignments are numbered row by row, three to a row: the remainder is the column and the
    // quotient the row. Value 5 gives column 2 (End) here and row 1 (Center) in Vertical.
    switch (static_cast<int>(a) % 3) {
        case 0:
            return UiAlign::Start;
        case 1:
            return UiAlign::Center;
        default:
            return UiAlign::End;
    }
}

UiAlign Vertical(Text::Alignment a) {
    // Screen y grows upward, so the upper row is the End of the vertical axis and the lower row
    // its Start.
    switch (static_cast<int>(a) / 3) {
        case 0:
            return UiAlign::End;  // upper: from the top
        case 1:
            return UiAlign::Center;
        default:
            return UiAlign::Start;
    }
}

}  // namespace

glm::vec2 CanvasDrawer::Corners::At(float u, float v) const {
    // Bilinear blend of the corners. The last term vanishes for a parallelogram and corrects for
    // perspective-skewed shapes; at (1, 1) the sum comes to exactly p[2].
    return p[0] + (p[1] - p[0]) * u + (p[3] - p[0]) * v + (p[2] - p[1] - p[3] + p[0]) * (u * v);
}

bool CanvasDrawer::Corners::Upright() const {
    // Besides having axis-aligned edges within a thousandth of a pixel, the element must not be
    // mirrored: a flipped one fails the last two tests and takes the freeform path.
    return std::abs(p[0].y - p[1].y) < kEpsilon && std::abs(p[3].y - p[2].y) < kEpsilon &&
           std::abs(p[0].x - p[3].x) < kEpsilon && std::abs(p[1].x - p[2].x) < kEpsilon && p[1].x > p[0].x &&
           p[3].y > p[0].y;
}

CanvasDrawer::CanvasDrawer(UISystem& ui) : ui_(ui) {}
CanvasDrawer::~CanvasDrawer() = default;

std::shared_ptr<const Texture> CanvasDrawer::SpriteTexture(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    std::shared_ptr<const Texture> texture;
    std::string error;
    if (Engine::Exists()) {
        auto asset = Engine::Get().assets().LoadNow(name, error);
        if (auto sprite = std::dynamic_pointer_cast<Sprite>(asset); sprite && sprite->texture)
            texture = sprite->texture;
        else if (asset)
            error = "the asset is not a sprite";
    }
    // The white fallback is cached below like a real sprite, so a failed name is neither loaded
    // nor warned about again by this drawer.
    if (!texture) {
        Log::Warning("[UI] sprite \"" + name + "\" cannot be shown (" + error + "); drawing it plain white");
        texture = Texture::White();
    }
    sprites_.emplace(name, texture);
    return texture;
}

// On failure some of `out` may already be written, so callers may read the corners only after a
// true result.
bool CanvasDrawer::Place(GameObject* go, bool overlay, const Camera* cam, Corners& out) const {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (!rt) return false;
    glm::vec3 w[4];  // lower-left, upper-left, upper-right, lower-right
    rt->GetWorldCorners(w);
    // Reorders the corners to run lower-left, lower-right, upper-right, upper-left, which At and
    // Upright rely on: out.p[1] comes from w[3].
    const int order[4] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3& c = w[order[i]];
        if (overlay) {
            // Under a screen overlay, world space is screen pixels.
            out.p[i] = glm::vec2(c);
            continue;
        }
        if (!cam) return false;
        const glm::vec3 s = cam->WorldToScreenPoint(c);
        // Written as a negated test so that a NaN depth is rejected too. One corner behind the
        // camera drops the whole element.
        if (!(s.z > 0.f)) return false;  // behind the camera
        out.p[i] = glm::vec2(s);
    }
    for (const glm::vec2& p : out.p)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

const UiClip& CanvasDrawer::ClipOf(GameObject* go, bool overlay, const Camera* cam) {
    // A static object, because the function returns a reference and there is no cache entry for a
    // null parent.
    static const UiClip kNone{};
    if (!go) return kNone;
    if (auto it = clips_.find(go); it != clips_.end()) return it->second;
    // The parent's clip is resolved first and copied, then narrowed by this object's own mask.
    // Siblings find the parent's result in the cache instead of climbing again.
    UiClip clip = ClipOf(go->parentObject(), overlay, cam);
    if (auto* mask = go->GetComponent<RectMask>(); mask && mask->enabled()) {
        Corners c;
        UiClip own;
        own.active = true;
        if (Place(go, overlay, cam, c)) {
            // The clip is an axis-aligned box, so a rotated mask clips to its bounding box rather
            // than to its exact outline.
            own.min = glm::min(glm::min(c.p[0], c.p[1]), glm::min(c.p[2], c.p[3]));
            own.max = glm::max(glm::max(c.p[0], c.p[1]), glm::max(c.p[2], c.p[3]));
        }  // a mask that cannot be placed shows nothing
        clip = Intersect(clip, own);
    }
    // References to elements of an unordered_map survive later insertions, so the returned clip
    // stays valid until clips_ is cleared.
    return clips_.emplace(go, clip).first->second;
}

void CanvasDrawer::BuildUi(UiDrawList& out, int, int) {
    ui_.CollectDrawList(graphics_);
    // Masks may have moved since the last frame, and the keys are raw object pointers, so no entry
    // may carry over.
    clips_.clear();
    const Camera* cam = Camera::main();
    for (Graphic* g : graphics_) {
        GameObject* go = g->gameObject();
        Canvas* canvas = g->canvas();
        if (!canvas) continue;
        // The root canvas decides the mode; a nested canvas's own renderMode has no effect here.
        const bool overlay = canvas->rootCanvas()->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        if (!overlay && !cam) continue;
        const glm::vec4 tint = StateTint(*g);
        // The fade of the groups above and of the state; a text's runs carry their own alpha.
        const float fade = CanvasGroup::AlphaAt(go) * tint.a;
        auto* image = dynamic_cast<Image*>(g);
        auto* text = image ? nullptr : dynamic_cast<Text*>(g);
        // An image's own alpha counts towards the visibility test, a text's doesn't, since a run
        // may be opaque even when the text's base colour is not. The negated comparison also drops
        // NaN.
        if ((!image && !text) || !(fade * (image ? g->color.a : 1.f) > 0.f)) continue;
        const UiClip& clip = ClipOf(go, overlay, cam);
        if (ClipsEverything(clip)) continue;
        Corners c;
        if (!Place(go, overlay, cam, c)) continue;
        if (image)
            AddImage(out, *image, c, glm::vec4(glm::vec3(g->color) * glm::vec3(tint), g->color.a * fade),
                     clip);
        else
            AddText(out, *text, c, tint, fade, clip);
    }
    graphics_.clear();
    clips_.clear();
}

void CanvasDrawer::AddImage(UiDrawList& out, Image& image, const Corners& c, const glm::vec4& color,
                            const UiClip& clip) {
    // The temporary shared_ptr may go at once because sprites_ holds another reference. Without a
    // sprite name the texture stays null.
    const Texture* texture = image.sprite.empty() ? nullptr : SpriteTexture(image.sprite).get();
    // The part of the rectangle drawn (u, v in 0..1), and the picture's part shown in it.
    glm::vec2 lo(0.f), hi(1.f), uvLo(0.f), uvHi(1.f);
    if (texture && image.preserveAspect && texture->height() > 0) {
        // Side lengths are taken between screen corners, so the aspect is right for rotated
        // elements as well.
        const float width = glm::length(c.p[1] - c.p[0]), height = glm::length(c.p[3] - c.p[0]);
        const float picture = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
        if (width > 0.f && height > 0.f) {
            const float shown =
                picture * height / width;  // the picture's width, as a share of the rectangle's
            // Centres the picture along the axis with room to spare. A 100x200 picture in a square
            // gives shown = 0.5, so x runs from 0.25 to 0.75; a 200x100 one gives shown = 2, so y
            // runs from 0.25 to 0.75.
            if (shown < 1.f) {
                lo.x = (1.f - shown) * 0.5f;
                hi.x = lo.x + shown;
            } else {
                lo.y = (1.f - 1.f / shown) * 0.5f;
                hi.y = 1.f - lo.y;
            }
        }
    }

    // One quad serves every piece of the image: colour, texture and clip are set once, and the
    // lambdas below rewrite only geometry and texture coordinates.
    UiQuad q;
    q.color = color;
    q.texture = texture;
    q.clip = clip;
    auto bound = [&q](std::initializer_list<glm::vec2> pts) {
        q.min = glm::vec2(INFINITY);
        q.max = glm::vec2(-INFINITY);
        for (const glm::vec2& p : pts) {
            q.min = glm::min(q.min, p);
            q.max = glm::max(q.max, p);
        }
    };
    // A piece of the rectangle: (a, b) in rectangle space, the picture mapped across the drawn part.
    auto uvOf = [&](glm::vec2 r) {
        // Maps lo to 0 and hi to 1: with x drawn from 0.25 to 0.75, r.x = 0.5 gives u = 0.5. The
        // floor on the divisor prevents division by zero when the drawn part has no extent.
        return uvLo + (uvHi - uvLo) * ((r - lo) / glm::max(hi - lo, glm::vec2(1e-6f)));
    };
    // Takes the lower-left and upper-right of the piece. An upright element needs only min and
    // max; any other shape passes four corners, in the same order as Corners, plus their bounds.
    auto piece = [&](glm::vec2 a, glm::vec2 b) {
        if (c.Upright()) {
            q.freeform = false;
            q.min = c.At(a.x, a.y);
            q.max = c.At(b.x, b.y);
            q.uvMin = uvOf(a);
            q.uvMax = uvOf(b);
        } else {
            q.freeform = true;
            const glm::vec2 r[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
            for (int i = 0; i < 4; ++i) {
                q.corners[i] = c.At(r[i].x, r[i].y);
                q.cornerUv[i] = uvOf(r[i]);
            }
            bound({q.corners[0], q.corners[1], q.corners[2], q.corners[3]});
        }
        out.Add(q);
    };
    // The last point is repeated to make a four-cornered quad of a triangle. It is freeform even
    // on an upright element, since min and max cannot describe it.
    auto triangle = [&](glm::vec2 a, glm::vec2 b, glm::vec2 d) {
        q.freeform = true;
        const glm::vec2 r[4] = {a, b, d, d};
        for (int i = 0; i < 4; ++i) {
            q.corners[i] = c.At(r[i].x, r[i].y);
            q.cornerUv[i] = uvOf(r[i]);
        }
        bound({q.corners[0], q.corners[1], q.corners[2]});
        out.Add(q);
    };

    const float fill = image.fillAmount();
    if (image.type != Image::Type::Filled || fill >= 1.f) {
        piece(lo, hi);
        return;
    }
    if (fill <= 0.f) return;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            // The texture coordinates follow the cut, so the picture is cropped and not squeezed.
            // With x from 0.25 to 0.75 and a fill of 0.3, the piece ends at x = 0.4, where u is
            // 0.3.
            piece(lo, {lo.x + (hi.x - lo.x) * fill, hi.y});
            return;
        case Image::FillMethod::Vertical:
            piece(lo, {hi.x, lo.y + (hi.y - lo.y) * fill});
            return;
        case Image::FillMethod::Radial360: {
            // Clockwise from the top, like a clock hand: a fan of triangles from the centre.
            const glm::vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
            auto at = [&](glm::vec2 unit) { return centre + unit * half; };  // unit square -1..1
            // The rim starts at the top centre, visits the four corners clockwise and returns to
            // the start; angles holds the clock angle of each point. Together they bound five
            // wedges.
            const glm::vec2 rim[6] = {{0.f, 1.f},   {1.f, 1.f},  {1.f, -1.f},
                                      {-1.f, -1.f}, {-1.f, 1.f}, {0.f, 1.f}};
            const float angles[6] = {0.f, 45.f, 135.f, 225.f, 315.f, 360.f};
            const float end = fill * 360.f;
            for (int i = 0; i < 5; ++i) {
                // Wedges wholly inside the fill are drawn complete, and the first one beyond it is
                // cut and ends the loop. A fill of 0.5 ends at 180 degrees: the wedges to 45 and
                // 135 are whole, and the third is cut at the bottom centre.
                if (end >= angles[i + 1]) {
                    triangle(centre, at(rim[i]), at(rim[i + 1]));
                    continue;
                }
                const float rad = glm::radians(end);
                // Sine goes to x and cosine to y because the angle starts at the top and grows
                // clockwise.
                const glm::vec2 dir(std::sin(rad), std::cos(rad));
                // Dividing by the larger component moves the point from the circle onto the
                // square's edge: 30 degrees gives (0.5, 0.866), which becomes (0.577, 1).
                const glm::vec2 edge = dir / std::max(std::abs(dir.x), std::abs(dir.y));
                triangle(centre, at(rim[i]), at(edge));
                break;
            }
            return;
        }
    }
}

void CanvasDrawer::AddText(UiDrawList& out, Text& text, const Corners& c, const glm::vec4& tint, float fade,
                           const UiClip& clip) {
    const auto& runs = text.runs();
    if (runs.empty()) return;
    auto* rt = text.rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    // Screen pixels per canvas unit, so that sizes follow the scaler and any scaling above.
    float ppu = 0.f;
    if (r.height > 0.f)
        ppu = glm::length(c.p[3] - c.p[0]) / r.height;
    else if (r.width > 0.f)
        ppu = glm::length(c.p[1] - c.p[0]) / r.width;
    // Without a usable scale no font size can be derived, so a rectangle of zero size draws no
    // text.
    if (!(ppu > 0.f) || !std::isfinite(ppu)) return;

    UiText t;
    // Text receives only the box around the corners, so on a rotated element it is laid out in
    // that enclosing box.
    t.min = glm::min(glm::min(c.p[0], c.p[1]), glm::min(c.p[2], c.p[3]));
    t.max = glm::max(glm::max(c.p[0], c.p[1]), glm::max(c.p[2], c.p[3]));
    // The minimum of 1 applies in canvas units, before scaling. At 2.5 pixels per unit a font size
    // of 20 becomes 50 pixels.
    t.fontSize = static_cast<float>(std::max(text.fontSize, 1)) * ppu;
    t.horizontal = Horizontal(text.alignment);
    t.vertical = Vertical(text.alignment);
    t.wrap = true;
    t.lineSpacing = text.lineSpacing > 0.f ? text.lineSpacing : 1.f;
    t.clip = clip;
    t.spans.reserve(runs.size());
    for (const TextRun& run : runs) {
        UiSpan s;
        s.size = run.style.size * ppu;
        s.bold = run.style.bold;
        if (run.isSprite()) {
            // Number fonts and icons keep their own colours; only the fade reaches them.
            const Texture* sprite = SpriteTexture(run.sprite).get();
            s.sprite = sprite;
            s.spriteAspect = sprite->height() > 0
                                 ? static_cast<float>(sprite->width()) / static_cast<float>(sprite->height())
                                 : 1.f;
            // The alpha comes from the text's base colour here, whereas the lettered runs below
            // use the alpha of their own style.
            s.color = glm::vec4(1.f, 1.f, 1.f, std::clamp(text.color.a * fade, 0.f, 1.f));
        } else {
            s.text = run.text;
            s.color = glm::vec4(glm::vec3(run.style.color) * glm::vec3(tint),
                                std::clamp(run.style.color.a * fade, 0.f, 1.f));
        }
        t.spans.push_back(std::move(s));
    }
    out.Add(std::move(t));
}

}  // namespace eng
