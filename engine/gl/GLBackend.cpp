/*
 * Implements the render backend on OpenGL 3.3 core, with one shader program for all geometry and
 * handles that index tables of GL objects. Create needs a current context and compiles the
 * program; meshes and textures are then uploaded, and each pass runs BeginPass, then BindState
 * before the Draw calls that use it, then EndPass. Impl remembers what was last bound so that Draw
 * and SetLights can skip redundant calls, which holds only while each path that changes a binding
 * also updates or resets that memory. Handle 0 stands for nothing in both tables.
 */
#include "engine/gl/GLBackend.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/gl/GLShaders.h"

namespace kgl {

namespace {

// Interleaved vertex layout of every uploaded geometry.
struct PackedVertex {
    // The attribute pointers in Upload take their offsets and stride from this struct, so a
    // changed field needs a matching change there. For points, uv1 carries the sprite radius
    // instead of a texture coordinate.
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float uv0[2];
    float uv1[2];
};

// Indexed by the state's depthFunc. Here 0 is ALWAYS and 7 is NEVER, the reverse of the stencil
// table in BindState, so the two cannot be shared.
constexpr GLenum kCompare[8] = {GL_ALWAYS, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_NEVER};
// Indexed by srcBlend and dstBlend. BindState replaces an index past the end with 6 for the source
// and 7 for the destination, which is ordinary alpha blending.
constexpr GLenum kBlend[11] = {GL_ONE,       GL_ZERO,           GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                               GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                               GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};

// Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 + 0.5 = 128. The negated test also sends NaN
// to 0, which a plain v <= 0 would let through to the cast.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

} // namespace

// Impl has no destructor that frees GL objects, so Release must be called explicitly while the
// context is current.
struct GLBackend::Impl {
    QOpenGLFunctions_3_3_Core* f = nullptr;
    GLuint program = 0;
    GLuint framebuffer = 0;
    int targetWidth = 1, targetHeight = 1;
    int mipSkip = 0;
    bool mipmaps = true;

    // One geometry's GL objects and what Draw needs to issue it. Upload sets live and DestroyMesh
    // clears it, which is how a freed slot is told from a used one.
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLenum mode = GL_TRIANGLES;
        GLsizei count = 0;
        bool indexed = false;
        bool hasColors = false;
        bool live = false;
    };
    // A handle is an index into this vector. Freed slots go to freeMeshes and are reused, so a
    // handle must not be kept after DestroyMesh.
    std::vector<Mesh> meshes{Mesh{}}; // slot 0 unused
    std::vector<Handle> freeMeshes;
    // Parallel to the mesh table, but a GL name of 0 marks a free slot, so no live flag is needed.
    // Entry 0 stays 0 and makes handle 0 resolve to no texture.
    std::vector<GLuint> textures{0};
    std::vector<Handle> freeTextures;
    // Sampler objects made on first use, one for each of the 4 clamp modes times 7 filter modes; 0
    // means not made yet.
    std::array<GLuint, 4 * 7> samplers{};

    // Scratch buffers kept between uploads.
    std::vector<PackedVertex> vertexScratch;
    std::vector<std::uint16_t> indexScratch, builtScratch;

    // Uniform locations.
    GLint uModel = -1, uViewProj = -1, uEye = -1, uViewDir = -1, uNormalScale = -1, uPoints = -1, uPointScale = -1;
    GLint uMatAmbient = -1, uMatDiffuse = -1, uMatSpecular = -1, uMatEmissive = -1, uMatAlpha = -1,
          uGloss = -1;
    GLint uVertexMode = -1, uLightingMode = -1, uHasColors = -1, uSpecular = -1, uBaseUV = -1, uDecalUV = -1;
    GLint uLightCount = -1, uLightType = -1, uLightAmbient = -1, uLightDiffuse = -1, uLightSpecular = -1,
          uLightVector = -1, uLightAtten = -1;
    GLint uBase = -1, uDecal = -1, uHasBase = -1, uHasDecal = -1, uApply = -1;
    GLint uAlphaTest = -1, uAlphaFunc = -1, uAlphaRef = -1;
    GLint uFog = -1, uFogRange = -1, uFogColor = -1, uFogStart = -1, uFogEnd = -1;

    // Pass state.
    const LightData* lights = nullptr;
    // The light array belongs to the caller and is only pointed at, so it must stay alive until
    // the last BindState of the pass.
    std::size_t lightCount = 0;
    float nearDist = 1, farDist = 5000;
    // The bound values mirror what the program and context hold now. Here and in the two below, -1
    // matches no real value and forces the next comparison to upload.
    int boundVertexMode = -1;
    bool boundHasColors = false;
    int boundPoints = -1;
    // The vertex mode asked for by the last BindState. Draw decides whether it applies, because
    // that depends on whether the mesh has colours.
    int stateVertexMode = 2;
    GLuint boundVao = 0;
    std::array<std::uint16_t, kMaxLights> boundLights{};
    int boundLightCount = -1;

    bool Compile(std::string* error);
    GLuint Sampler(std::uint8_t clamp, std::uint8_t filter);
    void Upload(Mesh& m, const MeshView& view);
    void SetLights(const RenderState& s);
    void Release();
};

// Builds both stages, links them and looks up the uniforms. On failure it puts the driver's log in
// error, when given, and returns false; a program that fails to link stays in the member for
// Release to delete.
bool GLBackend::Impl::Compile(std::string* error) {
    auto compileStage = [&](GLenum type, const char* src) -> GLuint {
        GLuint s = f->glCreateShader(type);
        f->glShaderSource(s, 1, &src, nullptr);
        f->glCompileShader(s);
        GLint ok = 0;
        f->glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // One byte less than the array is offered to the driver, and the array starts zeroed,
            // so the log is always terminated.
            char log[1024] = {};
            f->glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
            if (error) *error = std::string("Shader compile failed: ") + log;
            f->glDeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compileStage(GL_VERTEX_SHADER, kVertexShaderSource);
    if (!vs) return false;
    const GLuint fs = compileStage(GL_FRAGMENT_SHADER, kFragmentShaderSource);
    if (!fs) {
        f->glDeleteShader(vs);
        return false;
    }
    program = f->glCreateProgram();
    f->glAttachShader(program, vs);
    f->glAttachShader(program, fs);
    f->glLinkProgram(program);
    // The program keeps attached shaders alive; deleting them now only marks them, and they go
    // away together with the program.
    f->glDeleteShader(vs);
    f->glDeleteShader(fs);
    GLint ok = 0;
    f->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        f->glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("Shader link failed: ") + log;
        return false;
    }
    // A name the linker dropped as unused yields -1, and GL ignores uniform writes to location -1,
    // so no caller has to check.
    auto loc = [&](const char* name) { return f->glGetUniformLocation(program, name); };
    uModel = loc("uModel");
    uViewProj = loc("uViewProj");
    uEye = loc("uEye");
    uViewDir = loc("uViewDir");
    uNormalScale = loc("uNormalScale");
    uPoints = loc("uPoints");
    uPointScale = loc("uPointScale");
    uMatAmbient = loc("uMatAmbient");
    uMatDiffuse = loc("uMatDiffuse");
    uMatSpecular = loc("uMatSpecular");
    uMatEmissive = loc("uMatEmissive");
    uMatAlpha = loc("uMatAlpha");
    uGloss = loc("uGloss");
    uVertexMode = loc("uVertexMode");
    uLightingMode = loc("uLightingMode");
    uHasColors = loc("uHasColors");
    uSpecular = loc("uSpecular");
    uBaseUV = loc("uBaseUV");
    uDecalUV = loc("uDecalUV");
    uLightCount = loc("uLightCount");
    uLightType = loc("uLightType");
    uLightAmbient = loc("uLightAmbient");
    uLightDiffuse = loc("uLightDiffuse");
    uLightSpecular = loc("uLightSpecular");
    uLightVector = loc("uLightVector");
    uLightAtten = loc("uLightAtten");
    uBase = loc("uBase");
    uDecal = loc("uDecal");
    uHasBase = loc("uHasBase");
    uHasDecal = loc("uHasDecal");
    uApply = loc("uApply");
    uAlphaTest = loc("uAlphaTest");
    uAlphaFunc = loc("uAlphaFunc");
    uAlphaRef = loc("uAlphaRef");
    uFog = loc("uFog");
    uFogRange = loc("uFogRange");
    uFogColor = loc("uFogColor");
    uFogStart = loc("uFogStart");
    uFogEnd = loc("uFogEnd");
    // Uniform writes go to the program in use, so it is made current before the two texture units
    // are assigned. Base on unit 0 and decal on unit 1 must match the units BindState binds.
    f->glUseProgram(program);
    f->glUniform1i(uBase, 0);
    f->glUniform1i(uDecal, 1);
    return true;
}

// Returns the cached sampler for a clamp and filter pair, making it on first use. Clamp 2 with
// filter 5 is entry 2 * 7 + 5 = 19, which repeats in S and clamps in T. An out-of-range clamp
// becomes 3 (repeat both ways) and an out-of-range filter becomes 2 (trilinear).
GLuint GLBackend::Impl::Sampler(std::uint8_t clamp, std::uint8_t filter) {
    if (clamp > 3) clamp = 3;
    if (filter > 6) filter = 2;
    GLuint& s = samplers[clamp * 7 + filter];
    if (s) return s;
    f->glGenSamplers(1, &s);
    const GLint wrapS = (clamp == 2 || clamp == 3) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint wrapT = (clamp == 1 || clamp == 3) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    f->glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrapS);
    f->glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrapT);
    static constexpr GLint kMin[7] = {GL_NEAREST,
                                      GL_LINEAR,
                                      GL_LINEAR_MIPMAP_LINEAR,
                                      GL_NEAREST_MIPMAP_NEAREST,
                                      GL_NEAREST_MIPMAP_LINEAR,
                                      GL_LINEAR_MIPMAP_NEAREST,
                                      GL_LINEAR_MIPMAP_LINEAR};
    // These are the filters whose minification starts with NEAREST, so magnification follows suit.
    // With mipmapping off, minification falls back to the same choice and reads level 0 only.
    const bool nearestMag = filter == 0 || filter == 3 || filter == 4;
    f->glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, mipmaps ? kMin[filter] : (nearestMag ? GL_NEAREST : GL_LINEAR));
    f->glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, nearestMag ? GL_NEAREST : GL_LINEAR);
    return s;
}

// Packs the view's separate arrays into interleaved vertices, builds a checked 16-bit index list
// and sends both to the mesh's buffers. It serves creation and update alike: GL objects are
// generated only when the mesh has none, and an update replaces their contents whole.
void GLBackend::Impl::Upload(Mesh& m, const MeshView& v) {
    vertexScratch.resize(v.vertexCount);
    for (std::uint32_t i = 0; i < v.vertexCount; ++i) {
        PackedVertex& p = vertexScratch[i];
        std::memcpy(p.position, v.positions + 3 * i, sizeof p.position);
        // Each optional array gets a neutral default, because every mesh shares one layout and all
        // five attributes are enabled.
        if (v.normals)
            std::memcpy(p.normal, v.normals + 3 * i, sizeof p.normal);
        else
            p.normal[0] = p.normal[1] = p.normal[2] = 0.0f;
        if (v.colors)
            for (int c = 0; c < 4; ++c) p.color[c] = ToByte(v.colors[4 * i + c]);
        else
            p.color[0] = p.color[1] = p.color[2] = p.color[3] = 255;
        // A missing second set copies the first, so a decal that asks for set 1 still gets usable
        // coordinates.
        for (int set = 0; set < 2; ++set) {
            float* dst = set == 0 ? p.uv0 : p.uv1;
            const float* src = v.uv[set] ? v.uv[set] : v.uv[0];
            dst[0] = src ? src[2 * i] : 0.0f;
            dst[1] = src ? src[2 * i + 1] : 0.0f;
        }
        // Must come after the loop above, which would otherwise overwrite the radius. The size is
        // pointRadius times the vertex's own factor, or times 1 without pointSizes.
        if (v.primitive == Primitive::Points) {
            p.uv1[0] = v.pointRadius * (v.pointSizes ? v.pointSizes[i] : 1.0f);
            p.uv1[1] = 0.0f;
        }
    }

    // Indices: out-of-range ones are dropped with their primitive so bad data
    // cannot read past the vertex buffer.
    indexScratch.clear();
    // Indices per primitive. The checking loop steps by this amount, so an incomplete tail is left
    // out: 7 triangle indices give 6.
    const std::uint32_t per = v.primitive == Primitive::Lines ? 2 : v.primitive == Primitive::Points ? 1 : 3;
    const std::uint16_t* indices = v.indices;
    std::uint32_t indexCount = v.indexCount;
    // Indices given directly take precedence, and the builder is asked only when there are none.
    if (!indices && v.buildIndices) {
        builtScratch.clear();
        v.buildIndices(v.key, builtScratch);
        indices = builtScratch.data();
        indexCount = static_cast<std::uint32_t>(builtScratch.size());
    }
    // Testing buildIndices as well matters when the builder returns an empty list: the mesh then
    // draws nothing instead of falling through to the sequential indices below.
    if (indices || v.buildIndices) {
        for (std::uint32_t i = 0; i + per <= indexCount; i += per) {
            bool ok = true;
            for (std::uint32_t k = 0; k < per; ++k) ok = ok && indices[i + k] < v.vertexCount;
            if (ok)
                for (std::uint32_t k = 0; k < per; ++k) indexScratch.push_back(indices[i + k]);
        }
    } else if (v.primitive == Primitive::Points) {
        // 0x10000 vertices is the most a 16-bit index can address (0 to 65535); points beyond that
        // are left out.
        const std::uint32_t n = std::min<std::uint32_t>(v.vertexCount, 0x10000);
        for (std::uint32_t i = 0; i < n; ++i) indexScratch.push_back(static_cast<std::uint16_t>(i));
    } else if (v.primitive == Primitive::Lines) {
        // Without indices, lines form a strip: 4 vertices give 0-1, 1-2, 2-3. When lineConnect is
        // given, entry i decides whether vertex i is joined to the next. The second bound keeps i
        // + 1 within 16 bits.
        for (std::uint32_t i = 0; i + 1 < v.vertexCount && i + 1 <= 0xFFFF; ++i)
            if (!v.lineConnect || v.lineConnect[i]) {
                indexScratch.push_back(static_cast<std::uint16_t>(i));
                indexScratch.push_back(static_cast<std::uint16_t>(i + 1));
            }
    } else {
        // Rounds down to whole triangles: 8 vertices use the first 6. The cap of 65535 is itself a
        // multiple of 3, so it cuts no triangle in half.
        const std::uint32_t n = std::min<std::uint32_t>(v.vertexCount, 0xFFFF) / 3 * 3;
        for (std::uint32_t i = 0; i < n; ++i) indexScratch.push_back(static_cast<std::uint16_t>(i));
    }

    if (!m.vao) {
        f->glGenVertexArrays(1, &m.vao);
        f->glGenBuffers(1, &m.vbo);
        f->glGenBuffers(1, &m.ibo);
    }
    // The vertex array must be bound first, since it records the attribute pointers and the index
    // buffer binding set below. boundVao follows it, because an upload can happen between two
    // draws of a pass and Draw would otherwise trust a stale binding.
    f->glBindVertexArray(m.vao);
    boundVao = m.vao;
    f->glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch.size() * sizeof(PackedVertex)),
                    vertexScratch.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(PackedVertex);
    f->glEnableVertexAttribArray(0);
    f->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    f->glEnableVertexAttribArray(1);
    f->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    f->glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so the shader sees 255 as 1.0.
    f->glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    f->glEnableVertexAttribArray(3);
    f->glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv0)));
    f->glEnableVertexAttribArray(4);
    f->glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv1)));
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch.size() * sizeof(std::uint16_t)),
                    indexScratch.data(), GL_STATIC_DRAW);
    m.mode = v.primitive == Primitive::Lines    ? GL_LINES
             : v.primitive == Primitive::Points ? GL_POINTS
                                                : GL_TRIANGLES;
    // May be 0 when every primitive was dropped; Draw then skips the mesh.
    m.count = static_cast<GLsizei>(indexScratch.size());
    m.indexed = true;
    m.hasColors = v.colors != nullptr;
    m.live = true;
}

// Uploads the lights a state refers to, as arrays indexed alike across the light uniforms. Indices
// outside the pass's light list are skipped and the rest closed up: with 3 lights, the list {0, 9,
// 2} fills entries 0 and 1 and sets the count to 2.
void GLBackend::Impl::SetLights(const RenderState& s) {
    const int count = std::min<int>(s.lightCount, kMaxLights);
    // Comparing indices is enough because the light data does not change within a pass; BeginPass
    // resets the count to -1 so that a new pass uploads even for an equal list.
    if (count == boundLightCount && std::equal(s.lights, s.lights + count, boundLights.begin())) return;
    GLint types[kMaxLights] = {};
    float amb[kMaxLights * 3] = {}, dif[kMaxLights * 3] = {}, spe[kMaxLights * 3] = {}, vec[kMaxLights * 3] = {},
          att[kMaxLights * 3] = {};
    int used = 0;
    for (int i = 0; i < count; ++i) {
        if (s.lights[i] >= lightCount) continue;
        const LightData& l = lights[s.lights[i]];
        types[used] = static_cast<GLint>(l.type);
        // One vector uniform serves both kinds: a position for point lights, a unit direction for
        // the others.
        const Vec3 v = l.type == LightType::Point ? l.position : Normalized(l.direction);
        const Vec3* src[5] = {&l.ambient, &l.diffuse, &l.specular, &v, &l.attenuation};
        float* dst[5] = {amb, dif, spe, vec, att};
        for (int k = 0; k < 5; ++k) {
            dst[k][used * 3 + 0] = src[k]->x;
            dst[k][used * 3 + 1] = src[k]->y;
            dst[k][used * 3 + 2] = src[k]->z;
        }
        ++used;
    }
    f->glUniform1i(uLightCount, used);
    f->glUniform1iv(uLightType, kMaxLights, types);
    f->glUniform3fv(uLightAmbient, kMaxLights, amb);
    f->glUniform3fv(uLightDiffuse, kMaxLights, dif);
    f->glUniform3fv(uLightSpecular, kMaxLights, spe);
    f->glUniform3fv(uLightVector, kMaxLights, vec);
    f->glUniform3fv(uLightAtten, kMaxLights, att);
    // Remembers the count requested, not the count used, since the test at the top compares
    // requests.
    boundLightCount = count;
    std::copy(s.lights, s.lights + count, boundLights.begin());
}

// Deletes every GL object and resets the tables to their reserved first entry. Without a function
// table nothing was ever created, so it returns at once. The context must be current.
void GLBackend::Impl::Release() {
    if (!f) return;
    for (Mesh& m : meshes)
        if (m.vao) {
            f->glDeleteVertexArrays(1, &m.vao);
            f->glDeleteBuffers(1, &m.vbo);
            f->glDeleteBuffers(1, &m.ibo);
        }
    for (GLuint t : textures)
        if (t) f->glDeleteTextures(1, &t);
    for (GLuint s : samplers)
        if (s) f->glDeleteSamplers(1, &s);
    if (program) f->glDeleteProgram(program);
    meshes.assign(1, Mesh{});
    textures.assign(1, 0);
    samplers.fill(0);
    program = 0;
}

// Returns null with a reason in error when there is no current context, the version is below 3.3,
// the functions cannot be loaded or the shaders do not build.
std::unique_ptr<GLBackend> GLBackend::Create(std::string* error) {
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    if (!ctx) {
        if (error) *error = "No OpenGL context is current";
        return nullptr;
    }
    const QSurfaceFormat fmt = ctx->format();
    if (fmt.majorVersion() < 3 || (fmt.majorVersion() == 3 && fmt.minorVersion() < 3)) {
        if (error) *error = "OpenGL 3.3 is not available";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->f = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(ctx);
    if (!impl->f || !impl->f->initializeOpenGLFunctions()) {
        if (error) *error = "OpenGL 3.3 core functions are not available";
        return nullptr;
    }
    if (!impl->Compile(error)) {
        // Needed here because dropping Impl alone would leave a program that failed to link
        // undeleted.
        impl->Release();
        return nullptr;
    }
    return std::unique_ptr<GLBackend>(new GLBackend(std::move(impl)));
}

GLBackend::GLBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GLBackend::~GLBackend() { impl_->Release(); }

// Takes the most recently freed slot if there is one, otherwise appends, so the table grows only
// to the largest number of meshes alive at once.
Handle GLBackend::CreateMesh(const MeshView& mesh) {
    Handle h;
    if (!impl_->freeMeshes.empty()) {
        h = impl_->freeMeshes.back();
        impl_->freeMeshes.pop_back();
    } else {
        h = static_cast<Handle>(impl_->meshes.size());
        impl_->meshes.emplace_back();
    }
    impl_->Upload(impl_->meshes[h], mesh);
    return h;
}

void GLBackend::UpdateMesh(Handle h, const MeshView& mesh) {
    if (h == 0 || h >= impl_->meshes.size()) return;
    impl_->Upload(impl_->meshes[h], mesh);
}

void GLBackend::DestroyMesh(Handle h) {
    if (h == 0 || h >= impl_->meshes.size() || !impl_->meshes[h].live) return;
    Impl::Mesh& m = impl_->meshes[h];
    auto* f = impl_->f;
    // GL may hand a deleted name out again. If boundVao kept the old one, Draw could take a new
    // mesh with the same name for already bound and skip the bind.
    if (impl_->boundVao == m.vao) {
        f->glBindVertexArray(0);
        impl_->boundVao = 0;
    }
    f->glDeleteVertexArrays(1, &m.vao);
    f->glDeleteBuffers(1, &m.vbo);
    f->glDeleteBuffers(1, &m.ibo);
    // Clears live as well, so destroying the same handle again returns early and cannot put the
    // slot on the free list twice.
    m = Impl::Mesh{};
    impl_->freeMeshes.push_back(h);
}

Handle GLBackend::CreateTexture(const ImageView& image) {
    Handle h;
    if (!impl_->freeTextures.empty()) {
        h = impl_->freeTextures.back();
        impl_->freeTextures.pop_back();
    } else {
        h = static_cast<Handle>(impl_->textures.size());
        impl_->textures.push_back(0);
    }
    // The name must exist before UpdateTexture runs, which ignores slots whose name is 0.
    impl_->f->glGenTextures(1, &impl_->textures[h]);
    UpdateTexture(h, image);
    return h;
}

// Replaces a texture's contents with the usable levels of the image, or with one texel when there
// are none. It leaves the texture bound on unit 0, so it has to run before the BindState that sets
// that unit.
void GLBackend::UpdateTexture(Handle h, const ImageView& image) {
    if (h == 0 || h >= impl_->textures.size() || !impl_->textures[h]) return;
    auto* f = impl_->f;
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, impl_->textures[h]);
    // Rows are tightly packed: an RGB8 row 3 pixels wide takes 9 bytes, where GL's default
    // alignment of 4 would read 12.
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // The levels to upload, skipping the largest ones as the settings ask.
    ImageLevel levels[kMaxImageLevels];
    int count = 0;
    if (image.levelCount > 0) {
        for (int i = 0; i < image.levelCount && i < kMaxImageLevels; ++i) levels[count++] = image.levels[i];
    } else {
        levels[count++] = {image.width, image.height, image.rgba, ImageLevelBytes(image.format, image.width, image.height)};
    }
    // Limited so that at least the smallest level stays: skipping 3 of 2 levels starts at level 1.
    int first = std::min(impl_->mipSkip, count - 1);
    // A level whose data is short of its size ends the chain: never read past an image.
    int last = first;
    while (last < count && levels[last].data &&
           levels[last].size >= ImageLevelBytes(image.format, levels[last].width, levels[last].height) &&
           levels[last].width > 0 && levels[last].height > 0)
        ++last;
    if (last == first) {
        // Nothing usable: a single texel shows the fault without reading the image.
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kMissingTextureColor);
        // With level 0 as the last level the single texel is a complete texture, even under a
        // mipmapping sampler.
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return;
    }

    const bool compressed = image.format == PixelFormat::DXT1 || image.format == PixelFormat::DXT3 ||
                            image.format == PixelFormat::DXT5;
    const GLenum compressedFormat = image.format == PixelFormat::DXT1   ? 0x83F1  // RGBA S3TC DXT1
                                    : image.format == PixelFormat::DXT3 ? 0x83F2
                                                                        : 0x83F3;
    for (int i = first; i < last; ++i) {
        const ImageLevel& l = levels[i];
        // Levels are renumbered from the first one kept. Skipping 1 of 256, 128 and 64 makes 128
        // level 0 and 64 level 1.
        const GLint level = i - first;
        if (compressed) {
            f->glCompressedTexImage2D(GL_TEXTURE_2D, level, compressedFormat, l.width, l.height, 0,
                                      static_cast<GLsizei>(ImageLevelBytes(image.format, l.width, l.height)), l.data);
        } else {
            // Rows go up top row first, so v = 0 is the image's top edge, as the engine's textures expect.
            const GLenum fmt = image.format == PixelFormat::RGB8 ? GL_RGB : GL_RGBA;
            f->glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, l.width, l.height, 0, fmt, GL_UNSIGNED_BYTE, l.data);
        }
    }
    const int uploaded = last - first;
    // A lone uncompressed level gets its chain generated. The maximum level goes back to GL's
    // default of 1000 first, because an earlier upload may have lowered it and generation stops
    // there.
    if (uploaded == 1 && !compressed) {
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        f->glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        // Only the levels given: a chain cut short must not leave the texture incomplete.
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, uploaded - 1);
    }
}

void GLBackend::DestroyTexture(Handle h) {
    if (h == 0 || h >= impl_->textures.size() || !impl_->textures[h]) return;
    impl_->f->glDeleteTextures(1, &impl_->textures[h]);
    impl_->textures[h] = 0;
    impl_->freeTextures.push_back(h);
}

void GLBackend::SetTargetSize(int width, int height) {
    impl_->targetWidth = std::max(width, 1);
    impl_->targetHeight = std::max(height, 1);
}

void GLBackend::SetFramebuffer(unsigned int framebuffer) { impl_->framebuffer = framebuffer; }

// Affects later uploads only; textures already on the GPU keep their levels.
void GLBackend::SetMipmapSkipLevel(int levels) { impl_->mipSkip = std::max(levels, 0); }

void GLBackend::SetMipmapping(bool on) {
    if (impl_->mipmaps == on) return;
    impl_->mipmaps = on;
    // The mipmap choice is fixed in each sampler when it is made, so the cached ones are dropped
    // and BindState makes new ones on demand.
    for (GLuint& s : impl_->samplers)
        if (s) {
            impl_->f->glDeleteSamplers(1, &s);
            s = 0;
        }
}

void GLBackend::Finish() { impl_->f->glFinish(); }

// Clears the camera's viewport, or the whole framebuffer when view is null. Stencil is cleared
// together with depth.
void GLBackend::Clear(const ViewTransform* view, Vec3 color, float alpha, bool clearColor, bool clearDepth) {
    auto* f = impl_->f;
    f->glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
    if (view) {
        const int* vp = view->Viewport();
        // glClear ignores the viewport but obeys the scissor box, which is therefore what confines
        // the clear to one camera's area.
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(vp[0], vp[1], vp[2], vp[3]);
    }
    GLbitfield mask = 0;
    if (clearColor) {
        // glClear also obeys the write masks, so each one is opened before its buffer is cleared.
        f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        f->glClearColor(color.x, color.y, color.z, alpha);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        f->glDepthMask(GL_TRUE);
        f->glClearDepth(1.0);
        f->glStencilMask(0xFF);
        f->glClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (mask) f->glClear(mask);
    f->glDisable(GL_SCISSOR_TEST);
}

// Sets everything that is constant for one camera and forgets the remembered bindings, so the
// first BindState and Draw upload all they depend on.
void GLBackend::BeginPass(const ViewTransform& view, const LightData* lights, std::size_t lightCount) {
    Impl& d = *impl_;
    auto* f = d.f;
    f->glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
    const int* vp = view.Viewport();
    f->glViewport(vp[0], vp[1], vp[2], vp[3]);
    f->glUseProgram(d.program);
    f->glUniformMatrix4fv(d.uViewProj, 1, GL_FALSE, view.ViewProjection().m.data());
    const Vec3 eye = view.Eye(), dir = view.Forward();
    f->glUniform3f(d.uEye, eye.x, eye.y, eye.z);
    f->glUniform3f(d.uViewDir, dir.x, dir.y, dir.z);
    // A radius r at clip w covers r * (height / 2) * P[1][1] / w pixels each way: twice that across.
    f->glUniform1f(d.uPointScale, static_cast<float>(vp[3]) * view.Projection().At(1, 1));
    f->glEnable(GL_PROGRAM_POINT_SIZE);
    d.boundPoints = -1;
    d.lights = lights;
    d.lightCount = lightCount;
    d.boundLightCount = -1;
    d.nearDist = view.NearDist();
    d.farDist = view.FarDist();
    d.boundVertexMode = -1;
    d.boundVao = 0;
    f->glEnable(GL_CULL_FACE);
    f->glCullFace(GL_BACK);
    f->glFrontFace(GL_CCW);
}

// Applies a whole render state, setting or disabling each feature explicitly so that nothing
// carries over from the state before. Only the lights are compared with what is already bound.
void GLBackend::BindState(const RenderState& s, Handle baseTexture, Handle decalTexture) {
    Impl& d = *impl_;
    auto* f = d.f;
    f->glUniform3f(d.uMatAmbient, s.ambient.x, s.ambient.y, s.ambient.z);
    f->glUniform3f(d.uMatDiffuse, s.diffuse.x, s.diffuse.y, s.diffuse.z);
    f->glUniform3f(d.uMatSpecular, s.specular.x, s.specular.y, s.specular.z);
    f->glUniform3f(d.uMatEmissive, s.emissive.x, s.emissive.y, s.emissive.z);
    f->glUniform1f(d.uMatAlpha, s.alpha);
    f->glUniform1f(d.uGloss, s.glossiness > 0 ? s.glossiness : 1.0f);
    f->glUniform1i(d.uLightingMode, s.lightingMode);
    f->glUniform1i(d.uSpecular, s.specularOn ? 1 : 0);
    d.stateVertexMode = s.vertexMode;
    d.boundVertexMode = -1; // re-evaluated against each mesh's colours
    d.SetLights(s);

    // Handle 0 and handles past the table both resolve to name 0, which switches that texture off
    // in the shader.
    const GLuint base = baseTexture < d.textures.size() ? d.textures[baseTexture] : 0;
    const GLuint decal = decalTexture < d.textures.size() ? d.textures[decalTexture] : 0;
    f->glUniform1i(d.uHasBase, base ? 1 : 0);
    f->glUniform1i(d.uHasDecal, decal ? 1 : 0);
    f->glUniform1i(d.uApply, static_cast<GLint>(s.applyMode));
    f->glUniform1i(d.uBaseUV, s.base.uvSet == 1 ? 1 : 0);
    f->glUniform1i(d.uDecalUV, s.decal.uvSet == 1 ? 1 : 0);
    if (base) {
        f->glActiveTexture(GL_TEXTURE0);
        f->glBindTexture(GL_TEXTURE_2D, base);
        // A sampler bound to the unit overrides the texture's own wrap and filter settings, so one
        // texture can be used with different modes in different states.
        f->glBindSampler(0, d.Sampler(s.base.clampMode, s.base.filterMode));
    }
    if (decal) {
        f->glActiveTexture(GL_TEXTURE1);
        f->glBindTexture(GL_TEXTURE_2D, decal);
        f->glBindSampler(1, d.Sampler(s.decal.clampMode, s.decal.filterMode));
    }

    if (s.blend) {
        f->glEnable(GL_BLEND);
        f->glBlendFunc(kBlend[s.srcBlend < 11 ? s.srcBlend : 6], kBlend[s.dstBlend < 11 ? s.dstBlend : 7]);
    } else {
        f->glDisable(GL_BLEND);
    }
    f->glUniform1i(d.uAlphaTest, s.alphaTest ? 1 : 0);
    f->glUniform1i(d.uAlphaFunc, s.alphaFunc & 7);
    // The reference is stored as 0..255 and compared as 0..1: 128 becomes about 0.502.
    f->glUniform1f(d.uAlphaRef, s.alphaRef / 255.0f);

    if (s.depthTest) {
        f->glEnable(GL_DEPTH_TEST);
        f->glDepthFunc(kCompare[s.depthFunc & 7]);
    } else {
        f->glDisable(GL_DEPTH_TEST);
    }
    f->glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    f->glPolygonMode(GL_FRONT_AND_BACK, s.wireframe ? GL_LINE : GL_FILL);
    if (s.twoSided) {
        f->glDisable(GL_CULL_FACE);
    } else {
        f->glEnable(GL_CULL_FACE);
        f->glCullFace(s.cullFront ? GL_FRONT : GL_BACK);
    }

    if (s.stencil) {
        static constexpr GLenum kStencilFunc[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
        static constexpr GLenum kStencilOp[6] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
        // An operation outside the table falls back to GL_KEEP, leaving the stencil value
        // unchanged.
        auto op = [](std::uint8_t a) { return kStencilOp[a < 6 ? a : 0]; };
        f->glEnable(GL_STENCIL_TEST);
        // The reference is capped at 255, the largest value 8 stencil bits hold.
        f->glStencilFunc(kStencilFunc[s.stencilFunc & 7], static_cast<GLint>(std::min<std::uint32_t>(s.stencilRef, 255)),
                         s.stencilMask);
        f->glStencilOp(op(s.stencilFail), op(s.stencilDepthFail), op(s.stencilPass));
        f->glStencilMask(0xFF);
    } else {
        f->glDisable(GL_STENCIL_TEST);
    }

    f->glUniform1i(d.uFog, s.fog ? 1 : 0);
    if (s.fog) {
        const float depth = std::clamp(s.fogDepth, 0.0f, 1.0f);
        // fogDepth is the share of the near-far range that lies in fog, counted back from the far
        // plane. With near 1, far 1001 and depth 0.25, fog starts at 1 + 0.75 * 1000 = 751; depth
        // 1 starts it at the near plane.
        const float start = d.nearDist + (1.0f - depth) * (d.farDist - d.nearDist);
        f->glUniform1i(d.uFogRange, s.fogFunction == 1 ? 1 : 0); // by distance from the eye
        f->glUniform3f(d.uFogColor, s.fogColor.x, s.fogColor.y, s.fogColor.z);
        f->glUniform1f(d.uFogStart, start);
        f->glUniform1f(d.uFogEnd, d.farDist);
    }
}

// Draws one mesh with the state last bound. Unknown, freed and empty meshes are ignored, and
// uniforms that depend on the mesh are sent only when they differ from the previous draw.
void GLBackend::Draw(Handle h, const Mat4& world, float normalScale) {
    Impl& d = *impl_;
    if (h == 0 || h >= d.meshes.size()) return;
    const Impl::Mesh& m = d.meshes[h];
    if (!m.live || m.count == 0) return;
    auto* f = d.f;
    if (d.boundVao != m.vao) {
        f->glBindVertexArray(m.vao);
        d.boundVao = m.vao;
    }
    // A mesh without colours always uses mode 0, whatever the state asks for.
    const int vertexMode = m.hasColors ? d.stateVertexMode : 0;
    // BindState sets boundVertexMode to -1, so the first draw after it always passes this test and
    // sends both values.
    if (vertexMode != d.boundVertexMode || m.hasColors != d.boundHasColors) {
        f->glUniform1i(d.uVertexMode, vertexMode);
        f->glUniform1i(d.uHasColors, m.hasColors ? 1 : 0);
        d.boundVertexMode = vertexMode;
        d.boundHasColors = m.hasColors;
    }
    const int points = m.mode == GL_POINTS ? 1 : 0;
    if (points != d.boundPoints) {
        f->glUniform1i(d.uPoints, points);
        d.boundPoints = points;
    }
    f->glUniformMatrix4fv(d.uModel, 1, GL_FALSE, world.m.data());
    f->glUniform1f(d.uNormalScale, normalScale);
    // The null pointer is an offset of 0 into the index buffer recorded in the vertex array.
    f->glDrawElements(m.mode, m.count, GL_UNSIGNED_SHORT, nullptr);
}

// Puts back the settings most likely to disturb whatever uses the context next: wireframe mode, a
// closed depth mask, blending and the stencil test. Unbinding the vertex array keeps later buffer
// bindings from altering the last mesh.
void GLBackend::EndPass() {
    auto* f = impl_->f;
    f->glBindVertexArray(0);
    impl_->boundVao = 0;
    f->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    f->glDepthMask(GL_TRUE);
    f->glDisable(GL_BLEND);
    f->glDisable(GL_STENCIL_TEST);
}

} // namespace kgl
