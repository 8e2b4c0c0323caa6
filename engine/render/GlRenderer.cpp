// Draws a collected frame with OpenGL 3.3 and can read the result back into a texture. Init builds
// two shader programs, a quad buffer and a white texel; Draw does nothing until that has
// succeeded. For each camera Draw clears, draws meshes straight from cached uploads, then turns
// ribbons, sprites and particles into textured quads, flushes them, and does the same for the
// widgets. Mesh and texture uploads are cached by instance id and compared by revision, and those
// left idle are evicted at the end of a frame. The GL context has to be current for every step,
// including destruction.
#define GL_GLEXT_PROTOTYPES 1
#include "engine/render/GlRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

// These two limits must match the array sizes written out in kMeshFragment (uDirectional[4],
// uPoint[8]), because SetLights uploads whole arrays of this length.
constexpr int kMaxDirectional = 4;
constexpr int kMaxPoint = 8;
// World units per sprite pixel.
constexpr float kSpriteUnitsPerPixel = 0.01f;
// Side of a particle's square in world units.
constexpr float kParticleSize = 0.15f;
// Uploaded things not drawn for this many frames are let go.
constexpr int64_t kEvictAfterFrames = 600;

// vDistance is the distance from the eye itself, not the depth along the view axis, so fog does
// not change as the camera turns on the spot.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
  vColor = aColor;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
  vUv = aUv;
  vDistance = length((uView * world).xyz);
  gl_Position = uViewProjection * world;
}
)";

// Light adds up and is capped at 1, so it can't push a texture past its own colour. A point light
// fades with the square of what is left of its range: range 10 at distance 5 leaves 0.5, so it
// gives 0.25. Linear fog with start 10 and end 50 keeps half the surface colour at distance 30.
// The max() calls keep a zero range, zero distance or equal fog ends from dividing by zero.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform bool uLit;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectional[4];
uniform vec3 uDirectionalColor[4];
uniform int uPointCount;
uniform vec4 uPoint[8];  // position, range
uniform vec3 uPointColor[8];
uniform int uFog;  // 0 none, 1 linear, 2 exponential
uniform vec4 uFogColor;
uniform vec3 uFogParams;  // start, end, density
out vec4 outColor;
void main() {
  vec4 base = texture(uTexture, vUv) * uColor * vColor;
  vec3 light = vec3(1.0);
  if (uLit) {
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
    light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i)
      light += uDirectionalColor[i] * max(dot(n, -uDirectional[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 to = uPoint[i].xyz - vWorld;
      float d = length(to);
      float fall = clamp(1.0 - d / max(uPoint[i].w, 0.001), 0.0, 1.0);
      light += uPointColor[i] * fall * fall * max(dot(n, to / max(d, 0.0001)), 0.0);
    }
  }
  vec3 color = base.rgb * min(light, vec3(1.0));
  if (uFog == 1) {
    float f = clamp((uFogParams.y - vDistance) / max(uFogParams.y - uFogParams.x, 0.0001), 0.0, 1.0);
    color = mix(uFogColor.rgb, color, f);
  } else if (uFog == 2) {
    color = mix(uFogColor.rgb, color, clamp(exp(-uFogParams.z * vDistance), 0.0, 1.0));
  }
  outColor = vec4(color, base.a);
}
)";

// Quad corners arrive already in world space, so there is no model matrix and quads of different
// objects can share one draw call. The clip rectangle has the same value at every corner of a
// quad, so interpolation leaves it unchanged.
const char* const kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vClip;
out vec2 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vClip = aClip;
  vWorld = aPosition.xy;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// vClip is min x, min y, max x, max y in world units. The test looks at x and y alone, so clipping
// is to an axis-aligned rectangle in the world's XY plane.
const char* const kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vClip;
in vec2 vWorld;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  if (vWorld.x < vClip.x || vWorld.y < vClip.y || vWorld.x > vClip.z || vWorld.y > vClip.w)
    discard;
  outColor = texture(uTexture, vUv) * vColor;
}
)";

// Tightly packed floats, 13 per vertex or 52 bytes. Init describes this layout to GL by offset, so
// a field added or moved here needs its attribute pointer and the shader's location changed too.
struct QuadVertex {
  float position[3];
  float uv[2];
  float color[4];
  float clip[4];
};

// A run of neighbouring vertices in the quad buffer that share a texture; first and count are in
// vertices, not quads.
struct Batch {
  GLuint texture;
  GLint first;
  GLsizei count;
};

// Ids of 0 mean that nothing has been created yet. revision is the mesh's revision at the last
// upload, and lastUsed the frame that last asked for it, which Evict reads.
struct UploadedMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  uint32_t revision = 0;
  int64_t lastUsed = 0;
};

struct UploadedTexture {
  GLuint id = 0;
  uint32_t revision = 0;
  int64_t lastUsed = 0;
};

// Returns 0 on failure after logging the driver's message; 0 is not a valid shader name, so
// callers can test it.
GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    Log::Error(std::string("Window: a shader does not compile: ") + text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Both stages are compiled before either is checked, so one run reports the errors of both.
GLuint Link(const char* vertex, const char* fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) return 0;
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders are still attached, so this marks them for deletion and GL frees them together
  // with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("Window: the shaders do not link");
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Either reason is enough: an item in queue 2000 with alpha 0.5 goes to the blended pass although
// its queue is an opaque one.
bool Transparent(const MeshItem& item) {
  return item.renderQueue >= 3000 || item.color.a < 1;
}

// Unlit shaders and vertex-coloured ones (whose colours carry their light)
// show their colours as they are.
bool Unlit(const Material* material) {
  // An item without a material is lit.
  if (!material) return false;
  const std::string& shader = material->ShaderName();
  return shader.find("Unlit") != std::string::npos || shader == "VertexColor";
}

}  // namespace

// Owns the GL objects of the renderer and the scratch lists of a frame. counts points into the
// owning GlRenderer, so a State must not outlive it.
struct GlRenderer::State {
  GLuint meshProgram = 0, quadProgram = 0;
  GLuint quadVao = 0, quadVbo = 0;
  // Size in bytes of the storage behind quadVbo, not a number of quads.
  size_t quadCapacity = 0;
  // One white texel, used where there is no texture: multiplied by the vertex or item colour it
  // leaves that colour as it is.
  GLuint white = 0;
  std::unordered_map<int, UploadedMesh> meshes;
  std::unordered_map<int, UploadedTexture> textures;
  // Vertices and batches waiting for FlushQuads, which empties both but keeps their storage.
  std::vector<QuadVertex> quads;
  std::vector<Batch> batches;
  // Points into the mesh list of the camera being drawn; cleared before it is filled for the next
  // one.
  std::vector<const MeshItem*> transparent;
  int64_t frame = 0;
  Counts* counts = nullptr;

  // Mesh uniforms, found once.
  GLint uModel = -1, uMeshViewProjection = -1, uView = -1, uColor = -1, uLit = -1, uAmbient = -1,
        uDirectionalCount = -1, uDirectional = -1, uDirectionalColor = -1, uPointCount = -1,
        uPoint = -1, uPointColor = -1, uFog = -1, uFogColor = -1, uFogParams = -1,
        uMeshTexture = -1;
  GLint uQuadViewProjection = -1, uQuadTexture = -1;

  // Deletes GL names, so the context that made them must still be current. It also runs when Init
  // gives up half way, which is why the ids are checked.
  ~State() {
    for (auto& [id, m] : meshes) Free(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    if (white) glDeleteTextures(1, &white);
    if (quadVbo) glDeleteBuffers(1, &quadVbo);
    if (quadVao) glDeleteVertexArrays(1, &quadVao);
    if (meshProgram) glDeleteProgram(meshProgram);
    if (quadProgram) glDeleteProgram(quadProgram);
  }

  static void Free(UploadedMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }

  // Returns the GL texture for an image, uploading it when it is new or its revision has changed.
  // An upload leaves that texture bound on the active unit, so callers bind what they need after
  // this call, not before.
  GLuint TextureFor(const Texture* texture) {
    if (!texture || texture->Pixels().empty() || texture->Width() <= 0 || texture->Height() <= 0)
      return white;
    UploadedTexture& t = textures[texture->InstanceId()];
    t.lastUsed = frame;
    // The id is checked as well as the revision because a fresh entry has revision 0, which could
    // equal that of a texture not uploaded yet.
    if (t.id && t.revision == texture->Revision()) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // There are no mipmaps, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows go up top row first, so texture coordinate v = 0 is the image's top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Pixels().data());
    t.revision = texture->Revision();
    ++counts->textureUploads;
    return t.id;
  }

  // Returns null for a mesh with no vertices or no indices. Otherwise the pointer leads into the
  // map, whose elements stay put as it grows, so it holds until Evict drops the entry. An upload
  // ends with no vertex array bound.
  const UploadedMesh* MeshFor(const Mesh& mesh) {
    if (mesh.Indices().empty() || mesh.Positions().empty()) return nullptr;
    UploadedMesh& m = meshes[mesh.InstanceId()];
    m.lastUsed = frame;
    if (m.vao && m.revision == mesh.Revision()) return &m;
    if (!m.vao) {
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ebo);
    }
    // Positions, then normals, then UVs, each a block of its own in one buffer.
    const size_t n = mesh.Positions().size();
    // Space is set aside for each block even when the mesh lacks that data, so the offsets depend
    // on the vertex count alone. With 12-byte Vector3, 8-byte Vector2 and 4-byte Color32, 100
    // vertices put normals at 1200, UVs at 2400 and colours at 3200, 3600 bytes in all.
    const size_t positions = n * sizeof(Vector3), normals = n * sizeof(Vector3),
                 uvs = n * sizeof(Vector2), colors = n * sizeof(Color32);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions + normals + uvs + colors), nullptr,
                 GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positions), mesh.Positions().data());
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glEnableVertexAttribArray(0);
    // An array whose length differs from the positions counts as missing, since GL would read past
    // its block or into unset bytes. The shader then gets a constant instead: here a normal
    // pointing up.
    if (mesh.Normals().size() == n) {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(positions), GLsizeiptr(normals),
                      mesh.Normals().data());
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3),
                            reinterpret_cast<const void*>(positions));
      glEnableVertexAttribArray(1);
    } else {
      glDisableVertexAttribArray(1);
      glVertexAttrib3f(1, 0, 1, 0);
    }
    if (mesh.UVs().size() == n) {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(positions + normals), GLsizeiptr(uvs),
                      mesh.UVs().data());
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2),
                            reinterpret_cast<const void*>(positions + normals));
      glEnableVertexAttribArray(2);
    } else {
      glDisableVertexAttribArray(2);
      glVertexAttrib2f(2, 0, 0);
    }
    // Colours are bytes, and GL_TRUE scales them so that 255 reads as 1.0. Without them the
    // constant is white, which leaves texture and item colour unchanged.
    if (mesh.Colors().size() == n) {
      const size_t at = positions + normals + uvs;
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(colors), mesh.Colors().data());
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Color32),
                            reinterpret_cast<const void*>(at));
      glEnableVertexAttribArray(3);
    } else {
      glDisableVertexAttribArray(3);
      glVertexAttrib4f(3, 1, 1, 1, 1);
    }
    // The index buffer binding is stored in the vertex array, so it must happen while m.vao is
    // bound; drawing later needs just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.revision = mesh.Revision();
    ++counts->meshUploads;
    return &m;
  }

  // Lets go of uploads that have been idle for kEvictAfterFrames. Draw calls it every 60th frame,
  // so an entry goes after 600 to 659 idle frames; if it is drawn again later it is simply
  // uploaded anew.
  void Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed < kEvictAfterFrames) {
        ++it;
        continue;
      }
      Free(it->second);
      // erase returns the next entry, so the loop must not advance the iterator itself here.
      it = meshes.erase(it);
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed < kEvictAfterFrames) {
        ++it;
        continue;
      }
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    }
  }

  // Quads: two triangles over four corners given in drawing order around.
  void AddQuad(GLuint texture, const Vector3 (&p)[4], const Vector2 (&uv)[4], const Color& c,
               const Vector4& clip) {
    // Both triangles share the diagonal from corner 0 to corner 2, so four corners become six
    // vertices.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    // A quad joins the last batch alone, even if an earlier one has the same texture. Blending
    // depends on order, so textures A, B, A have to stay three batches.
    if (batches.empty() || batches.back().texture != texture)
      batches.push_back({texture, GLint(quads.size()), 0});
    for (int i : kOrder) {
      quads.push_back({{p[i].x, p[i].y, p[i].z},
                       {uv[i].x, uv[i].y},
                       {c.r, c.g, c.b, c.a},
                       {clip.x, clip.y, clip.z, clip.w}});
    }
    batches.back().count += 6;
  }

  // Uploads the waiting quads in one go, draws them batch by batch in the order they were added,
  // and empties the lists. Depth and blend state are the caller's to set. A second flush in a
  // frame may overwrite the buffer, because GL keeps earlier draws working with the data they were
  // issued with.
  void FlushQuads(const Matrix4x4& viewProjection) {
    if (quads.empty()) return;
    glUseProgram(quadProgram);
    glUniformMatrix4fv(uQuadViewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform1i(uQuadTexture, 0);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    const size_t bytes = quads.size() * sizeof(QuadVertex);
    if (bytes > quadCapacity) {
      // Growing to at least double keeps reallocations rare. 100 quads take 31200 bytes; if that
      // is the capacity, quad 101 needs 31512 and the buffer grows to 62400.
      quadCapacity = std::max(bytes, quadCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quads.data());
    ++counts->streamUpdates;
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawArrays(GL_TRIANGLES, b.first, b.count);
      ++counts->drawCalls;
    }
    glBindVertexArray(0);
    quads.clear();
    batches.clear();
  }
};

// Constructor and destructor are defined here because State is complete in this file, which the
// smart pointer needs to delete it.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

// Needs a current GL context. On failure it returns false and leaves state_ as it was, since the
// new state is handed over at the very end.
bool GlRenderer::Init() {
  auto s = std::make_unique<State>();
  s->counts = &counts_;
  s->meshProgram = Link(kMeshVertex, kMeshFragment);
  s->quadProgram = Link(kQuadVertex, kQuadFragment);
  if (!s->meshProgram || !s->quadProgram) return false;
  const GLuint mp = s->meshProgram;
  // A uniform the driver has optimised away gets location -1, and GL ignores writes to that.
  s->uModel = glGetUniformLocation(mp, "uModel");
  s->uMeshViewProjection = glGetUniformLocation(mp, "uViewProjection");
  s->uView = glGetUniformLocation(mp, "uView");
  s->uColor = glGetUniformLocation(mp, "uColor");
  s->uLit = glGetUniformLocation(mp, "uLit");
  s->uAmbient = glGetUniformLocation(mp, "uAmbient");
  s->uDirectionalCount = glGetUniformLocation(mp, "uDirectionalCount");
  s->uDirectional = glGetUniformLocation(mp, "uDirectional");
  s->uDirectionalColor = glGetUniformLocation(mp, "uDirectionalColor");
  s->uPointCount = glGetUniformLocation(mp, "uPointCount");
  s->uPoint = glGetUniformLocation(mp, "uPoint");
  s->uPointColor = glGetUniformLocation(mp, "uPointColor");
  s->uFog = glGetUniformLocation(mp, "uFog");
  s->uFogColor = glGetUniformLocation(mp, "uFogColor");
  s->uFogParams = glGetUniformLocation(mp, "uFogParams");
  s->uMeshTexture = glGetUniformLocation(mp, "uTexture");
  s->uQuadViewProjection = glGetUniformLocation(s->quadProgram, "uViewProjection");
  s->uQuadTexture = glGetUniformLocation(s->quadProgram, "uTexture");

  glGenVertexArrays(1, &s->quadVao);
  glGenBuffers(1, &s->quadVbo);
  glBindVertexArray(s->quadVao);
  // The attribute pointers below remember the buffer bound at this moment. FlushQuads can
  // therefore give quadVbo new storage without describing the layout again.
  glBindBuffer(GL_ARRAY_BUFFER, s->quadVbo);
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        at(offsetof(QuadVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), at(offsetof(QuadVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        at(offsetof(QuadVertex, color)));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        at(offsetof(QuadVertex, clip)));
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s->white);
  glBindTexture(GL_TEXTURE_2D, s->white);
  // As for other textures, a filter without mipmaps is needed for the single level to count as
  // complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  s->quads.reserve(4096);
  s->batches.reserve(256);
  s->transparent.reserve(256);
  state_ = std::move(s);
  return true;
}

namespace {

// Bounds so wide that the fragment test passes for world positions of ordinary size, which lets
// unclipped quads share the clipped ones' shader.
constexpr Vector4 kNoClip{-1e30f, -1e30f, 1e30f, 1e30f};

// Writes to the program in use, so the mesh program must be made current first.
void SetLights(const DrawList& list, GLuint program, GLint ambient, GLint dirCount, GLint dir,
               GLint dirColor, GLint pointCount, GLint point, GLint pointColor) {
  (void)program;
  const Color& a = list.Settings().ambientLight;
  glUniform3f(ambient, a.r, a.g, a.b);
  float dirs[kMaxDirectional * 3] = {}, dirColors[kMaxDirectional * 3] = {};
  float points[kMaxPoint * 4] = {}, pointColors[kMaxPoint * 3] = {};
  int nd = 0, np = 0;
  for (const LightItem& l : list.Lights()) {
    const float k = l.intensity;
    // Lights beyond the limits are left out in list order: a fifth directional light fails this
    // test on its count and the next on its type.
    if (l.type == LightType::Directional && nd < kMaxDirectional) {
      const Vector3 d = l.direction;
      dirs[nd * 3] = d.x, dirs[nd * 3 + 1] = d.y, dirs[nd * 3 + 2] = d.z;
      // Intensity is folded into the colour, so the shader needs no extra uniform: 0.5 at
      // intensity 2 arrives as 1.0.
      dirColors[nd * 3] = l.color.r * k, dirColors[nd * 3 + 1] = l.color.g * k,
                     dirColors[nd * 3 + 2] = l.color.b * k;
      ++nd;
    } else if (l.type == LightType::Point && np < kMaxPoint) {
      points[np * 4] = l.position.x, points[np * 4 + 1] = l.position.y,
                  points[np * 4 + 2] = l.position.z, points[np * 4 + 3] = l.range;
      pointColors[np * 3] = l.color.r * k, pointColors[np * 3 + 1] = l.color.g * k,
                       pointColors[np * 3 + 2] = l.color.b * k;
      ++np;
    }
  }
  glUniform1i(dirCount, nd);
  // The whole array is sent, unused entries being zero; the shader stops at the count.
  glUniform3fv(dir, kMaxDirectional, dirs);
  glUniform3fv(dirColor, kMaxDirectional, dirColors);
  glUniform1i(pointCount, np);
  glUniform4fv(point, kMaxPoint, points);
  glUniform3fv(pointColor, kMaxPoint, pointColors);
}

// The inverse of the view matrix takes camera space to the world, so its translation is where the
// camera stands.
Vector3 CameraPosition(const Matrix4x4& view) {
  return view.Inverse().GetPosition();
}

}  // namespace

// Draws into the framebuffer that is bound, with width and height in its pixels. Passing false for
// widgets leaves out the UI and still draws the scene.
void GlRenderer::Draw(const DrawList& list, int width, int height, bool widgets) {
  if (!state_) return;
  State& s = *state_;
  // Advances before anything is drawn, so that uploads used in this frame are stamped with its
  // number.
  ++s.frame;
  // Draw calls are counted per frame; the upload and stream counters are not reset here and keep
  // adding up.
  counts_.drawCalls = 0;
  glViewport(0, 0, width, height);
  // glClear obeys the scissor rectangle and the depth mask, so both are opened up before the whole
  // target is cleared, including parts no camera covers.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const RenderSettings& settings = list.Settings();

  for (const CameraView& view : list.Cameras()) {
    // The viewport is in fractions of the target: x 0.5 and width 0.5 of 1280 pixels give vx 640
    // and vw 640. The size is held to at least one pixel because the projection code below divides
    // by it.
    const Rect& v = view.viewport;
    const int vx = int(std::lround(v.x * float(width))), vy = int(std::lround(v.y * float(height)));
    const int vw = std::max(1, int(std::lround(v.width * float(width))));
    const int vh = std::max(1, int(std::lround(v.height * float(height))));
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear; the scissor keeps this camera's clear from wiping what
    // its neighbours drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // The first camera to draw has nothing beneath it: it clears to its
    // background whatever its clear mode says.
    if (view.clearMode == ClearMode::SolidColor || view.clearMode == ClearMode::Skybox ||
        &view == &list.Cameras().front()) {
      // No sky is drawn: a skybox camera clears to the fog colour when fog is on, so that distant
      // geometry fades into it, and otherwise to its background.
      const Color& c =
          view.clearMode == ClearMode::Skybox && settings.fog ? settings.fogColor : view.background;
      glClearColor(c.r, c.g, c.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clearMode == ClearMode::DepthOnly) {
      // Keeps the picture of the cameras beneath but forgets their depth, so this camera's objects
      // draw over them.
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    // A copy, because the shape of the target changes it. For a perspective camera the x scale is
    // multiplied by aspect * vh / vw: aspect 2 in an 800 by 800 viewport doubles it, which halves
    // the width seen and leaves the height alone.
    Matrix4x4 projection = view.projection;
    const UICamera* uiCamera =
        view.camera ? view.camera->Owner().GetComponent<UICamera>() : nullptr;
    if (uiCamera) {
      // The UI is laid out in screen pixels around its camera, whatever the window's size.
      const float units = uiCamera->UnitsPerPixel();
      projection = Matrix4x4::Identity();
      // The visible width in world units is vw * units, and it must span 2 in clip space. With 800
      // pixels at 0.01 units each that is 8 units, so the scale is 0.25 and x = 4 lands on the
      // right edge.
      projection(0, 0) = 2 / (float(vw) * units);
      projection(1, 1) = 2 / (float(vh) * units);
      projection(2, 2) = 0;  // widgets draw in list order, depth aside
    } else if (view.camera && !view.camera->Orthographic() && view.camera->Aspect() > 0) {
      // A window of another shape keeps the camera's height of view.
      projection(0, 0) *= view.camera->Aspect() * float(vh) / float(vw);
    }
    // The view applies first, then the projection.
    const Matrix4x4 viewProjection = projection * view.view;

    // Meshes: opaque first with depth writes, then see-through ones over them.
    if (!view.meshes.empty()) {
      // Uniform writes go to the current program, so this comes before all of them, SetLights
      // included.
      glUseProgram(s.meshProgram);
      glUniformMatrix4fv(s.uMeshViewProjection, 1, GL_FALSE, viewProjection.m);
      glUniformMatrix4fv(s.uView, 1, GL_FALSE, view.view.m);
      glUniform1i(s.uMeshTexture, 0);
      SetLights(list, s.meshProgram, s.uAmbient, s.uDirectionalCount, s.uDirectional,
                s.uDirectionalColor, s.uPointCount, s.uPoint, s.uPointColor);
      glUniform1i(s.uFog, !settings.fog ? 0 : settings.fogMode == FogMode::Linear ? 1 : 2);
      glUniform4f(s.uFogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b, 1);
      glUniform3f(s.uFogParams, settings.fogStart, settings.fogEnd, settings.fogDensity);
      glActiveTexture(GL_TEXTURE0);
      glEnable(GL_DEPTH_TEST);
      // Less-or-equal lets a later item at exactly the same depth draw over an earlier one.
      glDepthFunc(GL_LEQUAL);
      // Draws one sub-mesh with the blend and depth state then in force; a mesh without geometry
      // or a sub-mesh index out of range draws nothing.
      auto drawMesh = [&](const MeshItem& item) {
        const UploadedMesh* m = s.MeshFor(*item.mesh);
        if (!m) return;
        const auto subs = item.mesh->SubMeshes();
        if (item.subMesh < 0 || size_t(item.subMesh) >= subs.size()) return;
        const SubMesh& sub = subs[size_t(item.subMesh)];
        // TextureFor may bind another texture while uploading, and it runs before this bind takes
        // effect. The vertex array is likewise bound after MeshFor, which may have unbound it.
        glBindTexture(GL_TEXTURE_2D, s.TextureFor(item.texture));
        glUniformMatrix4fv(s.uModel, 1, GL_FALSE, item.world.m);
        glUniform4f(s.uColor, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform1i(s.uLit, Unlit(item.material) ? 0 : 1);
        glBindVertexArray(m->vao);
        // The start is given to GL as a byte offset into the index buffer: index 300 becomes 1200.
        glDrawElements(GL_TRIANGLES, sub.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(sub.indexStart) * sizeof(uint32_t)));
        ++counts_.drawCalls;
      };
      s.transparent.clear();
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      for (const MeshItem& item : view.meshes) {
        if (!item.mesh) continue;
        // See-through items are put aside and keep the order of the list; they can't draw until
        // the opaque ones have filled the depth buffer.
        if (Transparent(item))
          s.transparent.push_back(&item);
        else
          drawMesh(item);
      }
      glEnable(GL_BLEND);
      // See-through meshes are still hidden by opaque ones in front, but write no depth, so they
      // don't cut holes in each other.
      glDepthMask(GL_FALSE);
      for (const MeshItem* item : s.transparent) drawMesh(*item);
      glBindVertexArray(0);
    }

    // Ribbons, sprites and particles: blended quads in the list's order.
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const Vector3 eye = CameraPosition(view.view);
    for (const RibbonItem& r : view.ribbons) {
      const size_t n = r.points.size();
      // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty ribbon.
      // One point draws nothing either.
      for (size_t i = 0; i + 1 < n; ++i) {
        const Vector3 a = r.points[i], b = r.points[i + 1];
        const Vector3 along = b - a;
        // Perpendicular both to the segment and to the line towards the eye, so the ribbon shows
        // its flat side to the camera.
        Vector3 side = Vector3::Cross(along, eye - a);
        const float len = side.Magnitude();
        // The product vanishes when two points coincide or the segment points straight at the eye;
        // there is no side to take then, and dividing would give infinities.
        if (len <= 1e-6f) continue;
        side = side * (1 / len);
        // Progress goes by point number, not by length. With 5 points, segment 1 runs from 0.25 to
        // 0.5; tapering from width 2 to 0 its half widths are 0.75 and 0.5.
        const float t0 = float(i) / float(n - 1), t1 = float(i + 1) / float(n - 1);
        const float w0 = (r.startWidth + (r.endWidth - r.startWidth) * t0) / 2;
        const float w1 = (r.startWidth + (r.endWidth - r.startWidth) * t1) / 2;
        const Vector3 p[4] = {a - side * w0, a + side * w0, b + side * w1, b - side * w1};
        const Vector2 uv[4] = {{t0, 1}, {t0, 0}, {t1, 0}, {t1, 1}};
        const Texture* tex = r.material ? r.material->MainTexture().Get() : nullptr;
        s.AddQuad(s.TextureFor(tex), p, uv, r.color, kNoClip);
      }
    }
    for (const SpriteItem& sprite : view.sprites) {
      if (!sprite.sprite) continue;
      const Vector2 pivot = sprite.sprite->Pivot();
      const float w = sprite.rect.width * kSpriteUnitsPerPixel,
                  h = sprite.rect.height * kSpriteUnitsPerPixel;
      // The pivot is a fraction of the sprite and sits at the object's origin. A 200 by 100 pixel
      // sprite measures 2 by 1 units, so a pivot of (0.5, 0.5) puts its bottom-left at (-1, -0.5).
      const float x0 = -pivot.x * w, y0 = -pivot.y * h;
      const Vector3 p[4] = {sprite.world.MultiplyPoint3x4({x0, y0, 0}),
                            sprite.world.MultiplyPoint3x4({x0, y0 + h, 0}),
                            sprite.world.MultiplyPoint3x4({x0 + w, y0 + h, 0}),
                            sprite.world.MultiplyPoint3x4({x0 + w, y0, 0})};
      // Without a usable texture the whole 0 to 1 range is taken. As v = 0 is the image's top, the
      // bottom edge has the larger v.
      float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
      if (sprite.texture && sprite.texture->Width() > 0 && sprite.texture->Height() > 0) {
        // Sprite rectangles count from the texture's bottom-left.
        const float tw = float(sprite.texture->Width()), th = float(sprite.texture->Height());
        // Rows count upward in the rectangle but downward in v, hence the 1 minus. In a texture
        // 256 high, a rectangle at y 0 with height 64 gives vBottom 1 and vTop 0.75.
        u0 = sprite.rect.x / tw;
        u1 = (sprite.rect.x + sprite.rect.width) / tw;
        vBottom = 1 - sprite.rect.y / th;
        vTop = 1 - (sprite.rect.y + sprite.rect.height) / th;
      }
      // Flipping swaps texture coordinates, not corners, so the sprite keeps its place around the
      // pivot.
      if (sprite.flipX) std::swap(u0, u1);
      if (sprite.flipY) std::swap(vTop, vBottom);
      const Vector2 uv[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
      s.AddQuad(s.TextureFor(sprite.texture), p, uv, sprite.color, kNoClip);
    }
    Vector3 right{1, 0, 0}, up{0, 1, 0};
    {
      // The camera's own right and up in world space; quads built from them face the camera
      // however it is turned.
      const Matrix4x4 toWorld = view.view.Inverse();
      right = toWorld.MultiplyVector({1, 0, 0});
      up = toWorld.MultiplyVector({0, 1, 0});
    }
    for (const ParticleItem& particles : view.particles) {
      const Vector3 centre = particles.world.GetPosition();
      // At most 64 quads are drawn for a system, whatever its count.
      for (int i = 0; i < particles.count && i < 64; ++i) {
        // A small fixed spiral stands in for motion the engine does not simulate.
        const float angle = float(i) * 2.4f, radius = 0.1f * std::sqrt(float(i));
        // The spiral lies in the camera's plane. Particle 0 is at the centre; particle 4 is 0.2
        // units away, since the distance is 0.1 times the square root of its number.
        const Vector3 c =
            centre + right * (radius * std::cos(angle)) + up * (radius * std::sin(angle));
        const Vector3 dx = right * (kParticleSize / 2), dy = up * (kParticleSize / 2);
        const Vector3 p[4] = {c - dx - dy, c - dx + dy, c + dx + dy, c + dx - dy};
        const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        s.AddQuad(s.white, p, uv, Color::White(), kNoClip);
      }
    }
    // The scene's quads must be drawn before the depth test goes off for the widgets; left
    // waiting, they would show through the meshes in front of them.
    s.FlushQuads(viewProjection);

    // UI widgets over the scene, in the list's order.
    glDisable(GL_DEPTH_TEST);
    for (const WidgetItem& w : widgets ? view.widgets : std::span<const WidgetItem>()) {
      const Vector4 clip =
          w.clipped ? Vector4{w.clip.XMin(), w.clip.YMin(), w.clip.XMax(), w.clip.YMax()} : kNoClip;
      if (w.kind == WidgetDrawKind::Label && w.text) {
        for (const PlacedGlyph& g : w.text->Glyphs()) {
          // Glyphs without a usable atlas are skipped, which also keeps the divisions below from
          // dividing by zero.
          if (!g.atlas || g.atlas->Width() <= 0 || g.atlas->Height() <= 0) continue;
          const float aw = float(g.atlas->Width()), ah = float(g.atlas->Height());
          const Rect& r = g.rect;
          // Glyph rectangles run y down from the text's top-left.
          const Vector3 p[4] = {w.textToWorld.MultiplyPoint3x4({r.XMin(), r.YMax(), 0}),
                                w.textToWorld.MultiplyPoint3x4({r.XMin(), r.YMin(), 0}),
                                w.textToWorld.MultiplyPoint3x4({r.XMax(), r.YMin(), 0}),
                                w.textToWorld.MultiplyPoint3x4({r.XMax(), r.YMax(), 0})};
          const Rect& a = g.atlasRect;
          // Atlas rectangles run y down and so does v, so the top edge YMin maps straight to v0
          // with no flip.
          const float u0 = a.XMin() / aw, u1 = a.XMax() / aw;
          const float v0 = a.YMin() / ah, v1 = a.YMax() / ah;
          const Vector2 uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
          s.AddQuad(s.TextureFor(g.atlas), p, uv, w.color, clip);
        }
        continue;
      }
      float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
      const Texture* tex = w.texture;
      // How the rectangle is read depends on the kind: pixels from the top-left for sprites,
      // fractions from the bottom-left otherwise.
      if (tex && tex->Width() > 0 && tex->Height() > 0) {
        const float tw = float(tex->Width()), th = float(tex->Height());
        if (w.kind == WidgetDrawKind::Sprite) {
          // Atlas rectangles count from the top-left.
          u0 = w.textureRect.XMin() / tw;
          u1 = w.textureRect.XMax() / tw;
          vTop = w.textureRect.YMin() / th;
          vBottom = w.textureRect.YMax() / th;
        } else {
          // UV rectangles count from the bottom-left.
          u0 = w.textureRect.XMin();
          u1 = w.textureRect.XMax();
          vTop = 1 - w.textureRect.YMax();
          vBottom = 1 - w.textureRect.YMin();
        }
      }
      // A widget without a texture gets the white texel and shows as a plain rectangle of its
      // colour.
      const GLuint texture = s.TextureFor(tex);
      const Vector3 bl = w.corners[0], tl = w.corners[1], tr = w.corners[2], br = w.corners[3];
      if (w.kind == WidgetDrawKind::Sprite && w.sliced && w.widget && tex &&
          (w.border.x > 0 || w.border.y > 0 || w.border.z > 0 || w.border.w > 0)) {
        // Nine slices: the border keeps its pixel size, the middle stretches.
        const float ww = std::max(1, w.widget->Width()), wh = std::max(1, w.widget->Height());
        const float tw = float(tex->Width()), th = float(tex->Height());
        // Borders become fractions of the widget's size, capped at half so that opposite ones
        // can't cross. A 20 pixel border takes 0.2 of a widget 100 wide; at 30 wide it would be
        // 0.67 and is held to 0.5.
        const float xs[4] = {0, std::min(w.border.x / ww, 0.5f),
                             1 - std::min(w.border.z / ww, 0.5f), 1};
        const float ys[4] = {0, std::min(w.border.y / wh, 0.5f),
                             1 - std::min(w.border.w / wh, 0.5f), 1};
        // The texture side isn't capped: on a widget too small for its borders, the full border
        // image is squeezed into the space left.
        const float us[4] = {u0, u0 + w.border.x / tw, u1 - w.border.z / tw, u1};
        // Runs from bottom to top like ys, so v falls from vBottom to vTop.
        const float vs[4] = {vBottom, vBottom - w.border.y / th, vTop + w.border.w / th, vTop};
        // Blends between the four world corners, so the slices follow a widget that is rotated or
        // scaled.
        auto at = [&](float fx, float fy) {
          const Vector3 bottom = bl + (br - bl) * fx, top = tl + (tr - tl) * fx;
          return bottom + (top - bottom) * fy;
        };
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            const Vector3 p[4] = {at(xs[i], ys[j]), at(xs[i], ys[j + 1]), at(xs[i + 1], ys[j + 1]),
                                  at(xs[i + 1], ys[j])};
            const Vector2 uv[4] = {
                {us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
            s.AddQuad(texture, p, uv, w.color, clip);
          }
        continue;
      }
      // Clamped so that a fill above 1 can't stretch the widget; at 0 there is nothing to draw.
      const float f = std::clamp(w.fill, 0.0f, 1.0f);
      if (f <= 0) continue;
      // Filled sprites fill from the left.
      const Vector3 p[4] = {bl, tl, tl + (tr - tl) * f, bl + (br - bl) * f};
      // The texture is cut at the same fraction as the shape, so the image is uncovered, not
      // squeezed: a fill of 0.25 over u 0.5 to 1 ends at 0.625.
      const float uf = u0 + (u1 - u0) * f;
      const Vector2 uv[4] = {{u0, vBottom}, {u0, vTop}, {uf, vTop}, {uf, vBottom}};
      s.AddQuad(texture, p, uv, w.color, clip);
    }
    // Flushed per camera, because the quads need this camera's matrix, viewport and scissor.
    s.FlushQuads(viewProjection);
    glDepthMask(GL_TRUE);
  }
  // The scissor would otherwise go on cutting whatever is drawn or cleared after this call.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glViewport(0, 0, width, height);
  // Comes after the last flush, so no waiting batch can name a texture that is deleted here.
  if (s.frame % 60 == 0) s.Evict();
}

// Copies the framebuffer bound for reading, from its lower-left corner, into a texture whose first
// row is the top of the picture. With a width or height of zero or less, the texture is left as it
// was.
void GlRenderer::ReadPixels(int width, int height, Texture& into) const {
  if (width <= 0 || height <= 0) return;
  std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = size_t(width) * 4;
  // GL hands over the bottom row first, so rows are copied in reverse: with height 3, row 0 of the
  // result comes from row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[size_t(height - 1 - y) * row], row, &topDown[size_t(y) * row]);
  // Blending also mixes the stored alpha: alpha 0.5 over 1 leaves 0.5 * 0.5 + 1 * 0.5 = 0.75,
  // which would make the picture partly see-through. Every fourth byte from index 3 is alpha.
  for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;  // the frame is opaque
  into.SetSize(width, height);
  into.SetPixels(std::move(topDown));
}

}  // namespace engine
