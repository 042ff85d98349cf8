/*
 * Wraps the OpenGL pieces that other drawing code builds on: shader compiling, cached texture
 * copies, a quad batcher and a set of common textures. Quads collect in CPU memory and reach GL in
 * Flush, which a change of texture or transform triggers and which callers trigger themselves
 * before changing blend or depth state. Constructors need a current context, while destructors
 * consult one global flag and leave GL alone once it is cleared. Cached texture ids hold only
 * until the texture changes size or goes unused for some hundreds of frames, so they are asked for
 * again each time.
 */
#include "engine/render/gl/GlCommon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// Returns 0 on failure with the stage name and GL's log in error; on success error is left as it
// was.
GLuint CompileStage(GLenum type, const char* source, std::string& error) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

constexpr const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Discarded fragments write neither colour nor depth. The cutoff lies below one 8-bit step (1/255
// is about 0.0039), so only practically invisible pixels go.
constexpr const char* kSpriteFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Leaves the new texture bound, which GlTextureCache::Get relies on when it builds mipmaps right
// after.
GLuint MakeTexture(int w, int h, const std::uint8_t* rgba, bool smooth) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default minifying filter expects mipmaps, and a texture without them would be
    // incomplete, so a plain filter is set here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Holds what was last set and does not ask GL. It starts false, so it must be set before a
// renderer is created.
bool g_contextAlive = false;

}  // namespace

bool GlContextAlive() {
    return g_contextAlive;
}
void SetGlContextAlive(bool alive) {
    g_contextAlive = alive;
}

// Returns a linked program the caller must delete, or 0 with error filled; every failure path
// frees what was made before it.
GLuint CompileProgram(const char* vs, const char* fs, std::string& error) {
    const GLuint v = CompileStage(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// --- textures ---

GlTextureCache::~GlTextureCache() {
    // The map keys are never dereferenced here or in EndFrame, so a Texture may be destroyed
    // before its entry is.
    if (!GlContextAlive()) return;
    for (auto& [tex, e] : entries_) glDeleteTextures(1, &e.id);
}

// Returns 0 for a null texture or one without pixels, and adds no entry for it. Otherwise the id
// stays owned by the cache.
GLuint GlTextureCache::Get(const Texture* t) {
    if (!t || t->pixels().empty()) return 0;
    // A first request creates an entry with id 0, which fails both checks below and ends in
    // MakeTexture.
    Entry& e = entries_[t];
    e.lastUsed = frame_;
    if (e.id && e.version == t->version() && e.width == t->width() && e.height == t->height()) return e.id;
    // Same size but new content: the storage and the id are kept and only the texels are replaced.
    if (e.id && e.width == t->width() && e.height == t->height()) {
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        t->pixels().data());
    } else {
        if (e.id) glDeleteTextures(1, &e.id);
        e.id = MakeTexture(t->width(), t->height(), t->pixels().data(), true);
    }
    // Both branches leave the texture bound. The smaller levels must be rebuilt after each upload,
    // or distant surfaces would show the old picture.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    e.version = t->version();
    e.width = t->width();
    e.height = t->height();
    return e.id;
}

// Sweeps on every 64th frame and drops what was last used more than 256 frames ago. A texture last
// used at frame 10 survives the sweep at 256 (246 frames) and goes at 320 (310 frames).
void GlTextureCache::EndFrame() {
    ++frame_;
    if (frame_ % 64 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > 256) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- sprites ---

SpriteBatch::SpriteBatch() {
    std::string error;
    program_ = CompileProgram(kSpriteVs, kSpriteFs, error);
    if (!program_) Log::Error("GL renderer: " + error);
    mvpLoc_ = program_ ? glGetUniformLocation(program_, "uMvp") : -1;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the layout together with vbo_, so Flush can refill the buffer
    // without describing the attributes again.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
    vertices_.reserve(6 * 512);
}

SpriteBatch::~SpriteBatch() {
    if (!GlContextAlive()) return;
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void SpriteBatch::SetTransform(const glm::mat4& mvp) {
    // Queued quads have not been transformed yet, so they must go out under the old matrix before
    // it is replaced.
    Flush();
    mvp_ = mvp;
}

void SpriteBatch::Quad(const glm::vec3 (&c)[4], const glm::vec2& uv0, const glm::vec2& uv1,
                       const glm::vec4& color, GLuint texture) {
    if (texture != texture_) {
        // Flush binds texture_, so the queued quads have to be drawn before the field changes.
        Flush();
        texture_ = texture;
    }
    // The two given corners are mixed for the others: uv0 (0,0) and uv1 (1,1) give (1,0) at bottom
    // right and (0,1) at top left.
    const SpriteVertex bl{c[0], {uv0.x, uv0.y}, color}, br{c[1], {uv1.x, uv0.y}, color};
    const SpriteVertex tr{c[2], {uv1.x, uv1.y}, color}, tl{c[3], {uv0.x, uv1.y}, color};
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void SpriteBatch::Quad(const glm::vec3 (&c)[4], const glm::vec2 (&uv)[4], const glm::vec4& color,
                       GLuint texture) {
    if (texture != texture_) {
        Flush();
        texture_ = texture;
    }
    const SpriteVertex bl{c[0], uv[0], color}, br{c[1], uv[1], color};
    const SpriteVertex tr{c[2], uv[2], color}, tl{c[3], uv[3], color};
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

// Sets program, texture unit 0 and buffers itself, but takes blend, depth and cull state as the
// caller left them. Safe to call with nothing queued.
void SpriteBatch::Flush() {
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        return;
    }
    glUseProgram(program_);
    glUniformMatrix4fv(mvpLoc_, 1, GL_FALSE, &mvp_[0][0]);
    // uTex is never set, and a sampler uniform starts at 0, so the texture has to be on unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

// --- shared ---

GlShared::GlShared() {
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    white = MakeTexture(1, 1, whitePixel, false);

    constexpr int kDisc = 64;
    std::vector<std::uint8_t> disc(kDisc * kDisc * 4);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            // Texel centres map to -1..1 across the disc: x = 0 gives about -0.984 and x = 63
            // about 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDisc * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // A solid centre with a soft rim: reads as a round spark, not a blur.
            const float a = std::clamp((1.f - r) / 0.35f, 0.f, 1.f);
            std::uint8_t* p = &disc[static_cast<std::size_t>((y * kDisc + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // Smoothstep of the rim: alpha is full up to radius 0.65, about half at 0.825 and zero
            // from 1 outwards.
            p[3] = static_cast<std::uint8_t>(std::lround(a * a * (3.f - 2.f * a) * 255.f));
        }
    // The local vector hides the field of the same name, hence this->.
    this->disc = MakeTexture(kDisc, kDisc, disc.data(), true);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Coverage in red becomes white with that alpha, so glyphs tint like any sprite.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    atlas.MarkUploaded();
    uploadedGeneration = atlas.generation();
}

GlShared::~GlShared() {
    if (!GlContextAlive()) return;
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &disc);
    glDeleteTextures(1, &atlasTexture);
}

// Uploads only the changed rectangle, which must lie within the size allocated in the constructor.
// Does nothing when the atlas is unchanged.
void GlShared::UploadAtlas() {
    if (!atlas.dirty()) return;
    batch.Flush();  // quads already queued were laid out against the old texels
    const glm::ivec2 lo = atlas.dirtyMin(), hi = atlas.dirtyMax();
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rectangle is cut out of wider rows, so GL must step a full atlas row each time. In a
    // 1024 wide atlas, a rectangle at (10, 20) starts at texel 20 * 1024 + 10 = 20490.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas.width());
    glTexSubImage2D(GL_TEXTURE_2D, 0, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data() +
                        static_cast<std::size_t>(lo.y) * static_cast<std::size_t>(atlas.width()) +
                        static_cast<std::size_t>(lo.x));
    // Other uploads here pass tightly packed rows and would be read wrongly with this setting left
    // on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    atlas.MarkUploaded();
    uploadedGeneration = atlas.generation();
}

}  // namespace eng
