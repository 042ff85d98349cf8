/*
 * Draws a frame description with OpenGL 3.3: meshes first, then debug lines, particles and texts,
 * and the UI on top. Draw items become small batches that point to cached GPU meshes; opaque ones
 * are sorted so that equal neighbours share an instanced draw, while transparent ones go out
 * singly from far to near. Particles and texts pass through the shared sprite batch. Each pass
 * sets the blend, cull and depth state it needs, and the caches are swept only after everything is
 * drawn. Create must succeed first, and the last frame can be read back from the framebuffer
 * afterwards.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/GlUiPainter.h"
#include "engine/render/text/TextLayout.h"

namespace eng {

namespace {

// Instanced: every object's placement, colour and normal matrix come per instance, so that the
// many objects that share a mesh and a texture go out in one draw.
constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in mat3 iNormal;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vNormal = iNormal * aNormal;
    vUv = aUv;
    vColor = aColor * iColor;
    gl_Position = uViewProj * world;
}
)";

// Soft shading: the light wraps past the terminator, the ambient blends a sky and a ground
// colour by how much the surface faces up, and a touch of the base colour always shows through,
// so shadowed sides stay colourful instead of going grey.
constexpr const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uLit;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float wrap = clamp((dot(n, uToLight) + 0.4) / 1.4, 0.0, 1.0);
    wrap = wrap * wrap * (3.0 - 2.0 * wrap);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 light = ambient + uLightColor * wrap * 0.4;
    vec3 rgb = mix(base.rgb, base.rgb * light, uLit);
    fragColor = vec4(rgb, base.a);
}
)";

// The locations 0 and 1 must match the attributes set up in CreateLines.
constexpr const char* kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kLineFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

struct LineVertex {
    glm::vec3 position;
    glm::vec4 color;
};
// The attribute setup relies on tightly packed vertices: 28 bytes each, with the colour at byte
// 12.
static_assert(sizeof(LineVertex) == 7 * sizeof(float));

// The GPU copy of one mesh. Version, counts and bounds record what was uploaded, and Upload
// compares them with the mesh to decide whether the copy is still good.
struct GpuMesh {
    // A vao of 0 means that no GL objects exist yet.
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::size_t vertexCount = 0, triangleCount = 0;
    glm::vec3 boundsCenter{0.f}, boundsExtents{0.f};
    std::vector<std::pair<std::size_t, std::size_t>> subMeshes;  // (first index, count)
    std::uint64_t lastUsed = 0;
};

// One object's data as the vertex shader reads it: the matrix at byte 0, the colour at 64 and the
// normal matrix at 80, 116 bytes in all. The order of the fields is free, since Upload uses
// offsetof, but the types must match the shader.
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::mat3 normal;
};
static_assert(sizeof(Instance) == 29 * sizeof(float));

// A null material counts as opaque. Only the queue and the material colour decide, not the
// texture's alpha: a colour alpha of 0.5 is transparent in any queue.
bool IsTransparent(const Material* m) {
    return m && (m->renderQueue >= 3000 || m->color().a < 0.999f);
}

// Matches "Unlit" anywhere in the shader name, case-sensitive. A null material is lit.
bool IsUnlit(const Material* m) {
    return m && m->shader.find("Unlit") != std::string::npos;
}

}  // namespace

struct GlRenderer::Impl {
    GLuint program = 0;
    GLint uViewProj = -1, uTex = -1, uToLight = -1, uLightColor = -1, uSky = -1, uGround = -1, uLit = -1;
    GLuint instanceVbo = 0;
    // One draw's worth of objects that can go out together.
    struct Batch {
        // Points into the meshes map, so it holds only until EvictUnused runs at the end of the
        // frame.
        GpuMesh* mesh;
        int subMesh;
        GLuint texture;
        bool lit;
        bool mirrored;
        // Points into the frame's item list, which must stay unchanged while DrawMeshes runs.
        const DrawItem* item;
        // Compares everything but the item. The sort in DrawMeshes must order by these same
        // fields, or batches that match would not end up side by side.
        bool SameDraw(const Batch& o) const {
            return mesh == o.mesh && subMesh == o.subMesh && texture == o.texture && lit == o.lit &&
                   mirrored == o.mirrored;
        }
    };
    std::vector<Batch> batches;
    std::vector<Instance> instances;
    std::unique_ptr<GlShared> shared;
    std::unique_ptr<GlUiPainter> painter;
    // Keyed by address; a mesh freed and another made at the same address is told apart by its
    // version, counts and bounds.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::vector<Batch> transparent;
    std::vector<GlyphQuad> glyphs;
    GLuint lineProgram = 0, lineVao = 0, lineVbo = 0;
    GLint uLineViewProj = -1;
    std::vector<LineVertex> lineVertices;  // refilled every frame; keeps its storage
    // Counts drawn frames and serves as the clock for lastUsed in the mesh cache.
    std::uint64_t frame = 0;
    int frameWidth = 0, frameHeight = 0;  // of the last frame drawn
    Stats stats;

    // The painter was built on the shared objects, so it goes first, even without a context. The
    // shared objects follow after this body and check the context themselves.
    ~Impl() {
        painter.reset();
        if (!GlContextAlive()) return;
        for (auto& [m, g] : meshes) Release(g);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (program) glDeleteProgram(program);
        if (lineVbo) glDeleteBuffers(1, &lineVbo);
        if (lineVao) glDeleteVertexArrays(1, &lineVao);
        if (lineProgram) glDeleteProgram(lineProgram);
    }

    // Fails only when the line program does not build; error then says why.
    bool CreateLines(std::string& error) {
        lineProgram = CompileProgram(kLineVs, kLineFs, error);
        if (!lineProgram) return false;
        uLineViewProj = glGetUniformLocation(lineProgram, "uViewProj");
        glGenVertexArrays(1, &lineVao);
        glGenBuffers(1, &lineVbo);
        glBindVertexArray(lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                              reinterpret_cast<void*>(offsetof(LineVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                              reinterpret_cast<void*>(offsetof(LineVertex, color)));
        glBindVertexArray(0);
        return true;
    }

    // One-pixel lines: the depth-tested ones first, then those drawn over everything.
    void DrawLines(const RenderFrame& f) {
        if (f.lines.empty()) return;
        lineVertices.clear();
        // Counts vertices, not lines. With three tested lines and two others it becomes 6, and the
        // second draw takes 4 vertices starting at 6.
        std::size_t tested = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const DebugLine& l : f.lines)
                if (l.depthTest == (pass == 0)) {
                    lineVertices.push_back({l.from, l.color});
                    lineVertices.push_back({l.to, l.color});
                }
            if (pass == 0) tested = lineVertices.size();
        }
        const glm::mat4 viewProj = f.projection * f.view;
        glUseProgram(lineProgram);
        glUniformMatrix4fv(uLineViewProj, 1, GL_FALSE, &viewProj[0][0]);
        glBindVertexArray(lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices.size() * sizeof(LineVertex)),
                     lineVertices.data(), GL_STREAM_DRAW);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Lines leave the depth buffer alone: particles and texts drawn later still show.
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        if (tested > 0) {
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(tested));
            ++stats.drawCalls;
        }
        // The depth test is off only for the lines that show through everything.
        if (tested < lineVertices.size()) {
            glDisable(GL_DEPTH_TEST);
            glDrawArrays(GL_LINES, static_cast<GLint>(tested),
                         static_cast<GLsizei>(lineVertices.size() - tested));
            glEnable(GL_DEPTH_TEST);
            ++stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // Expects a live context. The instance buffer is not touched, because every mesh shares it.
    // The zeroed names make a later Upload create new objects.
    static void Release(GpuMesh& g) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
        g.vao = g.vbo = g.ibo = 0;
    }

    // Returns the mesh's GPU copy, uploading it if it is new or changed. The mesh must not be
    // null. The pointer survives later insertions, since unordered_map never moves its elements,
    // but not eviction.
    GpuMesh* Upload(const Mesh* mesh) {
        GpuMesh& g = meshes[mesh];
        g.lastUsed = frame;
        const Bounds& b = mesh->bounds();
        // An edit that alters none of these values goes unnoticed and the old copy is drawn, so a
        // change to the mesh has to show in its version.
        if (g.vao && g.version == mesh->version() && g.vertexCount == mesh->vertexCount() &&
            g.triangleCount == mesh->triangleCount() && g.boundsCenter == b.center &&
            g.boundsExtents == b.extents)
            return &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        const std::size_t n = mesh->vertexCount();
        // Twelve floats per vertex: position 3, normal 3, texture coordinate 2, colour 4.
        std::vector<float> data(n * 12);
        for (std::size_t i = 0; i < n; ++i) {
            float* d = &data[i * 12];
            const glm::vec3& p = mesh->vertices[i];
            // Missing or short attribute arrays are filled in: normals point up, texture
            // coordinates are zero and colours are white, which leaves the tint unchanged.
            const glm::vec3 nn = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0.f, 1.f, 0.f);
            const glm::vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : glm::vec2(0.f);
            const glm::vec4 c = i < mesh->colors.size() ? mesh->colors[i] : glm::vec4(1.f);
            d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
            d[6] = uv.x, d[7] = uv.y, d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
        }
        std::vector<std::uint32_t> indices;
        g.subMeshes.clear();
        // All submeshes share one index buffer, one after the other. Index counts of 6 and 3 are
        // recorded as (0, 6) and (6, 3).
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& idx = mesh->GetIndices(s);
            g.subMeshes.emplace_back(indices.size(), idx.size());
            indices.insert(indices.end(), idx.begin(), idx.end());
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array, so this must happen while g.vao
        // is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        const GLint sizes[4] = {3, 3, 2, 4};
        const std::size_t offsets[4] = {0, 3, 6, 8};
        // Each pointer call records the buffer bound at that moment, here g.vbo, which is why the
        // switch to the instance buffer comes after this loop.
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsets[a] * sizeof(float)));
        }
        // Per-instance attributes read the shared instance buffer, refilled before every draw.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizei istride = sizeof(Instance);
        // A mat4 attribute takes four locations, one per 16-byte column, so the model matrix fills
        // 4 to 7. The divisor of 1 advances it per instance instead of per vertex.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<void*>(offsetof(Instance, model) + c * 16));
            glVertexAttribDivisor(4 + c, 1);
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(Instance, color)));
        glVertexAttribDivisor(8, 1);
        // The mat3 takes locations 9 to 11, with columns of 12 bytes each.
        for (GLuint c = 0; c < 3; ++c) {
            glEnableVertexAttribArray(9 + c);
            glVertexAttribPointer(9 + c, 3, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<void*>(offsetof(Instance, normal) + c * 12));
            glVertexAttribDivisor(9 + c, 1);
        }
        glBindVertexArray(0);
        g.version = mesh->version();
        g.vertexCount = n;
        g.triangleCount = mesh->triangleCount();
        g.boundsCenter = b.center;
        g.boundsExtents = b.extents;
        return &g;
    }

    // Every 64th frame, frees meshes not drawn for more than 256 frames. The keys are never
    // dereferenced, so a mesh may already be gone. Render calls this after drawing, when no batch
    // is used any more.
    void EvictUnused() {
        if (frame % 64 != 0) return;
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > 256) {
                Release(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Fills out and returns true, or returns false when the submesh index is out of range or the
    // submesh has no indices; the item is then skipped.
    bool MakeBatch(const DrawItem& item, Batch& out) {
        GpuMesh* g = Upload(item.mesh);
        if (item.subMesh < 0 || static_cast<std::size_t>(item.subMesh) >= g->subMeshes.size()) return false;
        if (g->subMeshes[static_cast<std::size_t>(item.subMesh)].second == 0) return false;
        const Material* m = item.material;
        // Without a usable texture the white pixel takes its place, so the shader needs no
        // untextured variant and the colour passes through unchanged.
        GLuint tex = shared->white;
        if (m)
            if (auto t = m->mainTexture())
                if (GLuint id = shared->textures.Get(t.get())) tex = id;
        // Mirrored objects turn their triangles around on screen.
        out = {g,    item.subMesh, tex, !IsUnlit(m), glm::determinant(glm::mat3(item.localToWorld)) < 0.f,
               &item};
        return true;
    }

    static Instance InstanceOf(const DrawItem& item) {
        // An item without a material is drawn in opaque light grey.
        const glm::vec4 color = item.material ? item.material->color() : glm::vec4(0.85f, 0.85f, 0.85f, 1.f);
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // halves the normal's x. The shader normalizes the length.
        return {item.localToWorld, color, glm::inverseTranspose(glm::mat3(item.localToWorld))};
    }

    // Draws batches [first, last), which share everything but their instances.
    void DrawRun(const Batch* first, const Batch* last) {
        // The range must hold at least one batch, because the first one supplies the mesh, texture
        // and flags for all.
        instances.clear();
        for (const Batch* b = first; b != last; ++b) instances.push_back(InstanceOf(*b->item));
        const Batch& k = *first;
        // The offset counts indices; the draw call needs bytes, so a submesh starting at index 6
        // begins at byte 24.
        const auto [offset, count] = k.mesh->subMeshes[static_cast<std::size_t>(k.subMesh)];
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Every mesh's vertex array already refers to this buffer, so refilling it is enough to
        // hand over the new instances.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
        glUniform1f(uLit, k.lit ? 1.f : 0.f);
        glBindTexture(GL_TEXTURE_2D, k.texture);
        // Clockwise triangles face front. A scale of (-1, 1, 1) has a negative determinant and
        // swaps this, while (-1, -1, 1) is only a rotation and does not.
        glFrontFace(k.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(k.mesh->vao);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(offset * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(instances.size()));
        ++stats.drawCalls;
        // 36 indices drawn for 10 instances count as 12 * 10 = 120 triangles.
        stats.triangles += count / 3 * instances.size();
    }

    // Uploads and sorts everything first and draws afterwards. DrawRun depends on the program,
    // uniforms and texture unit set here.
    void DrawMeshes(const RenderFrame& f) {
        const glm::mat4 viewProj = f.projection * f.view;
        glUseProgram(program);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, &viewProj[0][0]);
        // The light's direction is the way it travels, while the shader wants the way back to it.
        // It must not have zero length.
        const glm::vec3 toLight = -glm::normalize(f.light.direction);
        glUniform3fv(uToLight, 1, &toLight[0]);
        glUniform3fv(uLightColor, 1, &f.light.color[0]);
        glUniform3fv(uSky, 1, &f.light.ambientSky[0]);
        glUniform3fv(uGround, 1, &f.light.ambientGround[0]);
        glUniform1i(uTex, 0);
        glActiveTexture(GL_TEXTURE0);

        // The sprite passes of the previous frame leave culling off and blending on, so all of
        // this state is set anew.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        // The entries of the last frame may point to meshes that have since been evicted, so they
        // are dropped before anything reads them.
        batches.clear();
        transparent.clear();
        // Uploads in this loop change the bound texture and vertex array, which does no harm
        // because DrawRun binds its own.
        for (const DrawItem& item : f.items) {
            Batch b;
            if (!item.mesh || !MakeBatch(item, b)) continue;
            (IsTransparent(item.material) ? transparent : batches).push_back(b);
        }
        // Opaque objects in any order: group the ones that can share a draw.
        std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
            return std::tie(a.mesh, a.subMesh, a.texture, a.lit, a.mirrored) <
                   std::tie(b.mesh, b.subMesh, b.texture, b.lit, b.mirrored);
        });
        // Each round takes the longest run of equal batches. Sorted as A A B, the first round
        // draws two instances and the second one.
        for (std::size_t i = 0; i < batches.size();) {
            std::size_t j = i + 1;
            while (j < batches.size() && batches[j].SameDraw(batches[i])) ++j;
            // The end is formed by pointer arithmetic because j may equal the size, where
            // batches[j] would be out of range.
            DrawRun(&batches[i], &batches[0] + j);
            i = j;
        }
        if (transparent.empty()) return;
        // Far to near, one by one, so that what is behind shows through what is in front.
        std::sort(transparent.begin(), transparent.end(), [&](const Batch& a, const Batch& b) {
            return (f.view * a.item->localToWorld[3]).z < (f.view * b.item->localToWorld[3]).z;
        });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by opaque ones but must not hide each other, so
        // they test depth without writing it.
        glDepthMask(GL_FALSE);
        for (const Batch& b : transparent) DrawRun(&b, &b + 1);
        glDepthMask(GL_TRUE);
    }

    // Draws each particle as a square facing the camera. Depth is tested but not written, and
    // particles are drawn in list order, without sorting.
    void DrawParticles(const RenderFrame& f) {
        if (f.particles.empty()) return;
        const glm::mat4 camToWorld = glm::inverse(f.view);
        // The first two columns of the camera's world matrix are its right and up axes;
        // normalizing keeps a scaled camera from resizing the particles.
        const glm::vec3 right = glm::normalize(glm::vec3(camToWorld[0]));
        const glm::vec3 up = glm::normalize(glm::vec3(camToWorld[1]));
        SpriteBatch& batch = shared->batch;
        batch.SetTransform(f.projection * f.view);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        for (const ParticleDraw& pd : f.particles) {
            const Material* m = pd.material;
            const bool additive =
                m && (m->shader.find("Additive") != std::string::npos || m->IsKeywordEnabled("_ADDITIVE"));
            // The blend function is about to change, so nothing queued for the old one may remain.
            batch.Flush();
            // Additive particles add their light to the colour and leave the alpha already in the
            // framebuffer as it is.
            if (additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            const glm::vec4 tint = m ? m->color() : glm::vec4(1.f);
            // Materials with no usable texture, and particles with no material, use the soft disc.
            GLuint tex = shared->disc;
            if (m)
                if (auto t = m->mainTexture())
                    if (GLuint id = shared->textures.Get(t.get())) tex = id;
            for (const Particle& p : pd.particles) {
                // Only the position goes through the simulation matrix; the size is taken as world
                // units and ignores its scale.
                const glm::vec3 centre = glm::vec3(pd.simulationToWorld * glm::vec4(p.position, 1.f));
                const float half = p.startSize * 0.5f;
                const float a = glm::radians(p.rotation);
                const float cs = std::cos(a) * half, sn = std::sin(a) * half;
                // Turns the square within the camera plane. At 90 degrees r becomes up * half and
                // u becomes -right * half, a counterclockwise turn on screen.
                const glm::vec3 r = right * cs + up * sn, u = up * cs - right * sn;
                glm::vec4 c = p.startColor * tint;
                // Fade out over the last fifth of the life instead of vanishing.
                const float life = p.startLifetime > 0.f ? p.remainingLifetime / p.startLifetime : 1.f;
                c.a *= std::clamp(life * 5.f, 0.f, 1.f);
                const glm::vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
                batch.Quad(corners, {0.f, 0.f}, {1.f, 1.f}, c, tex);
            }
            batch.Flush();
            ++stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
    }

    // Lays out each text in pixels, scales it to world units and draws its glyphs as quads, one
    // flush per text.
    void DrawTexts(const RenderFrame& f) {
        if (f.texts.empty()) return;
        const glm::mat4 camToWorld = glm::inverse(f.view);
        const glm::vec3 camRight = glm::normalize(glm::vec3(camToWorld[0]));
        const glm::vec3 camUp = glm::normalize(glm::vec3(camToWorld[1]));
        SpriteBatch& batch = shared->batch;
        batch.SetTransform(f.projection * f.view);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const TextDraw& td : f.texts) {
            const TextMesh& tm = *td.text;
            UiText t;
            // The font size sets only the resolution of the glyphs; the size in the world comes
            // from characterSize below.
            t.fontSize = static_cast<float>(std::clamp(tm.fontSize, 6, 200));
            t.wrap = false;
            // Anchors count row by row from the upper left. 0 gives horizontal 0 and vertical 2, 4
            // gives 1 and 1, and 8 gives 2 and 0.
            const int a = static_cast<int>(tm.anchor);
            t.horizontal = static_cast<UiAlign>(a % 3);
            t.vertical = static_cast<UiAlign>(2 - a / 3);  // upper anchors hang below the point
            t.spans.push_back({tm.text, tm.color, 0.f, false, nullptr, 1.f});
            glyphs.clear();
            const TextLayoutResult r = LayoutText(shared->atlas, t, &glyphs);
            if (glyphs.empty() || r.lines == 0) continue;
            // Must follow the layout, which works on the atlas and may have changed it, and
            // precede the quads that sample it.
            shared->UploadAtlas();
            // Scales so that one line is characterSize units high. Two lines of 48 pixels in total
            // make 24 per line, and a characterSize of 0.5 then gives 0.5 / 24 units per pixel.
            const float linePx = r.size.y / static_cast<float>(r.lines);
            const float s = linePx > 0.f ? tm.characterSize / linePx : 0.f;
            const glm::vec3 origin(td.localToWorld[3]);
            glm::vec3 right, up;
            // A text facing the camera takes its axes from the camera but keeps the object's
            // scale, read from the length of its columns.
            if (tm.faceCamera) {
                right = camRight * glm::length(glm::vec3(td.localToWorld[0])) * s;
                up = camUp * glm::length(glm::vec3(td.localToWorld[1])) * s;
            } else {
                right = glm::vec3(td.localToWorld[0]) * s;
                up = glm::vec3(td.localToWorld[1]) * s;
            }
            if (tm.depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            // Queues all glyphs once, moved by a shift in layout pixels. An override replaces the
            // colour but multiplies the alpha, so an outline fades along with its glyph.
            auto emit = [&](glm::vec2 shift, const glm::vec4& colorOverride, bool useOverride) {
                for (const GlyphQuad& g : glyphs) {
                    const glm::vec2 lo = g.min + shift, hi = g.max + shift;
                    const glm::vec3 c[4] = {
                        origin + right * lo.x + up * lo.y, origin + right * hi.x + up * lo.y,
                        origin + right * hi.x + up * hi.y, origin + right * lo.x + up * hi.y};
                    const glm::vec4 col =
                        useOverride ? glm::vec4(glm::vec3(colorOverride), colorOverride.a * g.color.a)
                                    : g.color;
                    // The v coordinates are swapped because atlas rows run downwards: the lower
                    // corner of the quad takes the larger v.
                    batch.Quad(c, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, col, shared->atlasTexture);
                }
            };
            if (tm.outlineWidth > 0.f) {
                const float o = tm.outlineWidth * linePx;
                // The outline is eight copies of the text, 45 degrees apart. A width of 0.05 on a
                // 24 pixel line shifts them by 1.2 pixels.
                for (int k = 0; k < 8; ++k) {
                    const float ang = static_cast<float>(k) * 0.785398f;
                    emit({std::cos(ang) * o, std::sin(ang) * o}, tm.outlineColor, true);
                }
            }
            // The fill comes last and so covers the middle of the outline copies; with depth
            // writes off, quads in the same plane do not reject each other.
            emit({0.f, 0.f}, glm::vec4(1.f), false);
            // The next text may switch the depth test, so this one has to be drawn now.
            batch.Flush();
            ++stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
};

// Returns null with error set if there is no context, the GL version is too low, or the mesh or
// line program does not build. What was made up to then is released by Impl's destructor.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    if (!GlContextAlive()) {
        error = "no GL context is current";
        return nullptr;
    }
    // epoxy packs the version as major * 10 + minor, so 3.3 reads as 33 and 2.1 as 21.
    const int version = epoxy_gl_version();
    if (version < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
                std::to_string(version % 10);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->program = CompileProgram(kMeshVs, kMeshFs, error);
    if (!impl->program) return nullptr;
    const GLuint p = impl->program;
    impl->uViewProj = glGetUniformLocation(p, "uViewProj");
    // Must exist before the first mesh upload, because each mesh's vertex array records this
    // buffer's name.
    glGenBuffers(1, &impl->instanceVbo);
    impl->uTex = glGetUniformLocation(p, "uTex");
    impl->uToLight = glGetUniformLocation(p, "uToLight");
    impl->uLightColor = glGetUniformLocation(p, "uLightColor");
    impl->uSky = glGetUniformLocation(p, "uSky");
    impl->uGround = glGetUniformLocation(p, "uGround");
    impl->uLit = glGetUniformLocation(p, "uLit");
    if (!impl->CreateLines(error)) return nullptr;
    // The painter keeps to these shared objects, so they are made first. A failing sprite program
    // is only logged and does not stop creation.
    impl->shared = std::make_unique<GlShared>();
    impl->painter = std::make_unique<GlUiPainter>(*impl->shared);
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as the unique_ptr holding it needs for deletion.
GlRenderer::~GlRenderer() = default;

// The painter stays owned by the renderer, so the pointer must not outlive it.
UiPainter* GlRenderer::uiPainter() {
    return impl_->painter.get();
}
// Blocks until GL has carried out every command given so far.
void GlRenderer::Finish() const {
    if (GlContextAlive()) glFinish();
}
// Refers to live values: the next drawn frame resets the draw calls and triangles, while the frame
// count keeps growing.
const GlRenderer::Stats& GlRenderer::stats() const {
    return impl_->stats;
}

void GlRenderer::Render(const RenderFrame& f) {
    Impl& d = *impl_;
    // A skipped frame changes nothing, so the statistics and the size used by CaptureFrame still
    // describe the last one drawn.
    if (!GlContextAlive() || f.width <= 0 || f.height <= 0) return;
    ++d.frame;
    d.stats.drawCalls = 0;
    d.stats.triangles = 0;
    ++d.stats.frames;
    d.frameWidth = f.width;
    d.frameHeight = f.height;
    glViewport(0, 0, f.width, f.height);
    // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise part of
    // the old picture or depth could remain.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera there is no scene pass, but the screen is still cleared and the UI painted.
    if (f.hasCamera) {
        d.DrawMeshes(f);
        d.DrawLines(f);
        d.DrawParticles(f);
        d.DrawTexts(f);
    }
    if (f.ui) d.painter->Paint(*f.ui, f.width, f.height);
    glBindVertexArray(0);
    glUseProgram(0);
    // Both sweeps wait until the UI is painted, so that no texture or mesh is freed while this
    // frame still draws with it.
    d.shared->textures.EndFrame();
    d.EvictUnused();
}

namespace {
// The current framebuffer, RGBA8 with opaque alpha, rows in GL's order (bottom first).
bool ReadFramebuffer(int width, int height, std::vector<std::uint8_t>& out) {
    if (!GlContextAlive() || width <= 0 || height <= 0) return false;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Clears errors left by earlier calls, so that the check after the read reports only this
    // read.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // Blending leaves varying alpha in the framebuffer, which would make the saved picture partly
    // see-through.
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return true;
}
}  // namespace

// Returns the picture with the top row first. On failure out is left as it was, because the read
// goes into a separate buffer.
bool GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& out) const {
    std::vector<std::uint8_t> raw;
    if (!ReadFramebuffer(width, height, raw)) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    out.resize(raw.size());
    // Rows are copied in reverse: with a height of 3, output row 0 comes from raw row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
                    row, out.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    return true;
}

// Reads the framebuffer as it is now, at the size of the last drawn frame. On a window it has to
// run before the buffers are swapped, since the back buffer is undefined afterwards.
std::shared_ptr<Texture> GlRenderer::CaptureFrame(std::string& error) {
    const Impl& d = *impl_;
    if (!GlContextAlive()) {
        error = "no GL context is current";
        return nullptr;
    }
    if (d.frameWidth <= 0 || d.frameHeight <= 0) {
        error = "no frame has been drawn yet";
        return nullptr;
    }
    std::vector<std::uint8_t> rgba;
    if (!ReadFramebuffer(d.frameWidth, d.frameHeight, rgba)) {
        error = "cannot read the frame back from GL";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = "Screenshot";
    // The rows go over in GL's order, bottom first, without the flip that ReadPixels makes.
    texture->SetPixels(d.frameWidth, d.frameHeight, std::move(rgba));
    return texture;
}

}  // namespace eng
