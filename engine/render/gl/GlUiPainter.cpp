/*
 * Walks a UI draw list in order and turns each quad, glyph and inline sprite into textured quads
 * in the shared sprite batch. Paint sets the GL state once, and SetClip changes the scissor
 * between entries, flushing first because queued quads would otherwise be drawn under the new
 * clip. Depth testing is off, so list order alone decides what covers what. Text goes through
 * LayoutText, whose glyphs must be uploaded before their quads are drawn.
 */
#include "engine/render/gl/GlUiPainter.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/GlCommon.h"

namespace eng {

void GlUiPainter::SetClip(const UiClip& clip, int w, int h) {
    if (!clip.active) {
        if (clipOn_) {
            shared_.batch.Flush();
            glDisable(GL_SCISSOR_TEST);
            clipOn_ = false;
        }
        return;
    }
    // Rounds outwards so that partly covered pixels stay: x from 10.4 to 20.2 becomes 10 to 21,
    // width 11. Sizes stop at 0 because glScissor rejects negative ones.
    const int x0 = static_cast<int>(std::floor(clip.min.x)), y0 = static_cast<int>(std::floor(clip.min.y));
    const int x1 = static_cast<int>(std::ceil(clip.max.x)), y1 = static_cast<int>(std::ceil(clip.max.y));
    const glm::ivec4 r(std::max(x0, 0), std::max(y0, 0), std::max(std::min(x1, w) - std::max(x0, 0), 0),
                       std::max(std::min(y1, h) - std::max(y0, 0), 0));
    if (clipOn_ && r == clipRect_) return;
    shared_.batch.Flush();
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.z, r.w);
    clipOn_ = true;
    clipRect_ = r;
}

void GlUiPainter::Paint(const UiDrawList& list, int w, int h) {
    if (list.empty() || w <= 0 || h <= 0) return;
    SpriteBatch& batch = shared_.batch;
    batch.Flush();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1 gives 0.5
    // + 1 * 0.5 = 1, not 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batch.SetTransform(glm::ortho(0.f, static_cast<float>(w), 0.f, static_cast<float>(h), -1.f, 1.f));
    clipOn_ = false;

    for (const auto& e : list.order()) {
        if (e.kind == UiDrawList::Kind::Quad) {
            const UiQuad& q = list.quad(e);
            if (q.max.x <= q.min.x || q.max.y <= q.min.y || q.color.a <= 0.f) continue;
            SetClip(q.clip, w, h);
            GLuint tex = q.texture ? shared_.textures.Get(q.texture) : 0;
            // A texture that is unset or yields no handle falls back to shared_.white, so the quad
            // is still drawn.
            if (!tex) tex = shared_.white;
            if (q.freeform) {
                const glm::vec3 c[4] = {
                    {q.corners[0], 0.f}, {q.corners[1], 0.f}, {q.corners[2], 0.f}, {q.corners[3], 0.f}};
                batch.Quad(c, q.cornerUv, q.color, tex);
                continue;
            }
            const glm::vec3 c[4] = {
                {q.min, 0.f}, {q.max.x, q.min.y, 0.f}, {q.max, 0.f}, {q.min.x, q.max.y, 0.f}};
            batch.Quad(c, q.uvMin, q.uvMax, q.color, tex);
            continue;
        }
        const UiText& t = list.text(e);
        SetClip(t.clip, w, h);
        glyphs_.clear();
        LayoutText(shared_.atlas, t, &glyphs_);
        shared_.UploadAtlas();
        for (const GlyphQuad& g : glyphs_) {
            GLuint tex = shared_.atlasTexture;
            if (g.sprite) {
                tex = shared_.textures.Get(g.sprite);
                if (!tex) tex = shared_.white;
            }
            const glm::vec3 c[4] = {
                {g.min, 0.f}, {g.max.x, g.min.y, 0.f}, {g.max, 0.f}, {g.min.x, g.max.y, 0.f}};
            // Bottom-left takes (uvMin.x, uvMax.y): atlas rows run from the top.
            batch.Quad(c, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, g.color, tex);
        }
    }
    // The last clipped quads must go out before the scissor is turned off.
    batch.Flush();
    if (clipOn_) glDisable(GL_SCISSOR_TEST);
    clipOn_ = false;
}

glm::vec2 GlUiPainter::MeasureText(const UiText& text) {
    return LayoutText(shared_.atlas, text, nullptr).size;
}

}  // namespace eng
