#pragma once
// GL pieces shared by the scene renderer and the UI painter. Only the GL backend's own .cpp
// files include this (it pulls in the GL headers).
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/text/GlyphAtlas.h"

namespace eng {

class Texture;

// Whether a GL context is current. The window clears it before it destroys its context, so that
// objects going away later release nothing into a dead context (the context took them along).
bool GlContextAlive();
void SetGlContextAlive(bool alive);

GLuint CompileProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// GPU copies of engine textures, refreshed when a texture changes and dropped when unused for a
// while (a texture freed and another made at the same address is caught by its size and version).
class GlTextureCache {
public:
    ~GlTextureCache();
    GLuint Get(const Texture* texture);
    void EndFrame();

private:
    struct Entry {
        GLuint id = 0;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
    std::uint64_t frame_ = 0;
};

struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// Textured, coloured quads drawn with alpha blending; flushed whenever the texture changes.
class SpriteBatch {
public:
    SpriteBatch();
    ~SpriteBatch();
    // corners: bottom-left, bottom-right, top-right, top-left.
    void Quad(const glm::vec3 (&corners)[4], const glm::vec2& uvBottomLeft, const glm::vec2& uvTopRight,
              const glm::vec4& color, GLuint texture);
    // Same, with a texture coordinate per corner.
    void Quad(const glm::vec3 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
              GLuint texture);
    void Flush();
    void SetTransform(const glm::mat4& mvp);

private:
    GLuint program_ = 0;
    GLint mvpLoc_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint texture_ = 0;
    glm::mat4 mvp_{1.f};
    std::vector<SpriteVertex> vertices_;
};

// What both the scene renderer and the UI painter draw with.
struct GlShared {
    GlShared();
    ~GlShared();
    GlTextureCache textures;
    SpriteBatch batch;
    GlyphAtlas atlas{1024};
    GLuint atlasTexture = 0;
    GLuint white = 0;
    GLuint disc = 0;  // a soft round spot, the default particle
    std::uint64_t uploadedGeneration = ~0ull;
    // Sends the atlas texels that changed to the GPU (call before drawing glyphs).
    void UploadAtlas();
};

}  // namespace eng
