// The program's OpenGL calls on WebGL 2. The fixed-function state the
// program relies on (matrices, immediate-mode quads, the texture environment,
// the alpha test) lives here; each quad is drawn by one shader that does what
// the fixed-function pipeline did, and everything else goes to WebGL as is.
#include "gl.h"

#include <emscripten.h>

#include <cmath>
#include <cstring>
#include <vector>

// The WebGL side: the context, one shader program, one vertex buffer, and
// the objects named by the program's integer names. Texels are modulated by
// the current colour, as the fixed-function pipeline's default does.
EM_JS(int, WebGlCreate, (), {
    const canvas = Module["canvas"];
    const gl = canvas && canvas.getContext("webgl2", {
        alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: false,
        preserveDrawingBuffer: true
    });
    if (!gl) return 0;
    const compile = (type, source) => {
        const shader = gl.createShader(type);
        gl.shaderSource(shader, source);
        gl.compileShader(shader);
        if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
        return shader;
    };
    const program = gl.createProgram();
    const lines = (...text) => text.join("\n");
    gl.attachShader(program, compile(gl.VERTEX_SHADER, lines(
        "#version 300 es",
        "in vec3 position;",
        "in vec2 texcoord;",
        "uniform mat4 projection;",
        "uniform mat4 modelview;",
        "out vec2 uv;",
        "void main() {",
        "    uv = texcoord;",
        "    gl_Position = projection * (modelview * vec4(position, 1.0));",
        "}")));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, lines(
        "#version 300 es",
        "precision highp float;",
        "in vec2 uv;",
        "uniform sampler2D picture;",
        "uniform bool texturing;",
        "uniform bool alphaTest;",
        "uniform int alphaFunc;",
        "uniform float alphaRef;",
        "uniform vec4 colour;",
        "out vec4 fragment;",
        "bool passes(float a) {",
        "    if (alphaFunc == 0x0200) return false;",
        "    if (alphaFunc == 0x0201) return a < alphaRef;",
        "    if (alphaFunc == 0x0202) return a == alphaRef;",
        "    if (alphaFunc == 0x0203) return a <= alphaRef;",
        "    if (alphaFunc == 0x0204) return a > alphaRef;",
        "    if (alphaFunc == 0x0205) return a != alphaRef;",
        "    if (alphaFunc == 0x0206) return a >= alphaRef;",
        "    return true;",
        "}",
        "void main() {",
        "    vec4 shade = colour * (texturing ? texture(picture, uv) : vec4(1.0));",
        "    if (alphaTest && !passes(shade.a)) discard;",
        "    fragment = shade;",
        "}")));
    gl.bindAttribLocation(program, 0, "position");
    gl.bindAttribLocation(program, 1, "texcoord");
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    const uniforms = {};
    for (const name of ["projection", "modelview", "picture", "texturing", "alphaTest", "alphaFunc",
                        "alphaRef", "colour"]) {
        // Looked up once here, since the locations stay valid for as long as the program is linked
        // and each draw needs them.
        uniforms[name] = gl.getUniformLocation(program, name);
    }
    gl.uniform1i(uniforms.picture, 0);
    const buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 20, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 12);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    Module["webgl"] = {gl, uniforms, textures: new Map(), framebuffers: new Map(), renderbuffers: new Map()};
    return 1;
});

// Safe to call twice: the second call finds no state.
EM_JS(void, WebGlDestroy, (), {
    const state = Module["webgl"];
    if (state) {
        // Losing the context gives its GPU resources back now rather than when the page's garbage
        // collector gets to it. The extension may be absent, in which case the context is merely
        // dropped.
        const lose = state.gl.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
        // The delete functions below test for this null, so objects deleted after the context do
        // no harm.
        Module["webgl"] = null;
    }
});

// Sends the whole fixed-function state with every draw, which is why most setters only record
// their values. Pointers arrive as byte addresses in the program's memory, and HEAPF32 counts in
// floats, hence the shift by 2: address 4096 is element 1024. The subarrays are views, not copies,
// and WebGL reads them before this returns. Matrices are column by column, so no transposing is
// asked for.
EM_JS(void, WebGlDraw, (const float* vertices, int count, const float* projection, const float* modelview,
                        int texture, int texturing, int alphaTest, int alphaFunc, float alphaRef,
                        int depthTest, int depthFunc, const float* colour, int blend, int blendSource,
                        int blendDestination), {
    const {gl, uniforms, textures} = Module["webgl"];
    gl.uniformMatrix4fv(uniforms.projection, false, HEAPF32.subarray(projection >> 2, (projection >> 2) + 16));
    gl.uniformMatrix4fv(uniforms.modelview, false, HEAPF32.subarray(modelview >> 2, (modelview >> 2) + 16));
    gl.uniform1i(uniforms.texturing, texturing);
    gl.uniform1i(uniforms.alphaTest, alphaTest);
    gl.uniform1i(uniforms.alphaFunc, alphaFunc);
    gl.uniform1f(uniforms.alphaRef, alphaRef);
    gl.uniform4fv(uniforms.colour, HEAPF32.subarray(colour >> 2, (colour >> 2) + 4));
    if (blend) {
        // The factors matter only while blending is on, so they are passed only then.
        gl.enable(gl.BLEND);
        gl.blendFunc(blendSource, blendDestination);
    } else {
        gl.disable(gl.BLEND);
    }
    gl.bindTexture(gl.TEXTURE_2D, textures.get(texture) || null);
    if (depthTest) {
        // With the test off WebGL writes no depth either, just as OpenGL does.
        gl.enable(gl.DEPTH_TEST);
        gl.depthFunc(depthFunc);
    } else {
        gl.disable(gl.DEPTH_TEST);
    }
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 5), gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, count);
});

// Colour and depth are set anew for each clear. The mask bits have the same values in WebGL. Depth
// writing is switched on first because a clear of the depth buffer is dropped while it is off.
EM_JS(void, WebGlClear, (int mask, float r, float g, float b, float a, float depth), {
    const {gl} = Module["webgl"];
    gl.clearColor(r, g, b, a);
    gl.clearDepth(depth);
    gl.depthMask(true);
    gl.clear(mask);
});

// WebGL keeps the viewport itself, so it is passed on at once and not recorded.
EM_JS(void, WebGlViewport, (int x, int y, int width, int height), {
    Module["webgl"].gl.viewport(x, y, width, height);
});

// The scissor box, and whether it is tested.
EM_JS(void, WebGlScissor, (int on, int x, int y, int width, int height), {
    const {gl} = Module["webgl"];
    if (on) gl.enable(gl.SCISSOR_TEST); else gl.disable(gl.SCISSOR_TEST);
    gl.scissor(x, y, width, height);
});

// The first bind of a name makes its object. Name 0 is never put in the map, so it looks up
// nothing and binds null, which unbinds.
EM_JS(void, WebGlBindTexture, (int texture), {
    const {gl, textures} = Module["webgl"];
    if (texture && !textures.has(texture)) textures.set(texture, gl.createTexture());
    gl.bindTexture(gl.TEXTURE_2D, textures.get(texture) || null);
});

// Names that were never bound have no object and are passed over, as is 0.
EM_JS(void, WebGlDeleteTexture, (int texture), {
    const state = Module["webgl"];
    if (state && state.textures.has(texture)) {
        state.gl.deleteTexture(state.textures.get(texture));
        state.textures.delete(texture);
    }
});

// Fills a level of the bound texture. HEAPU8 counts in bytes, so the address needs no shift: a 2
// by 2 picture takes the 16 bytes from rgba on. With a null pointer WebGL reserves the level and
// reads nothing from memory.
EM_JS(void, WebGlTexImage, (int level, int width, int height, const unsigned char* rgba), {
    const {gl} = Module["webgl"];
    const data = rgba ? HEAPU8.subarray(rgba, rgba + width * height * 4) : null;
    gl.texImage2D(gl.TEXTURE_2D, level, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, data);
});

// Overwrites part of a level that WebGlTexImage has already given its size; the rectangle must lie
// inside it.
EM_JS(void, WebGlTexSubImage, (int level, int x, int y, int width, int height, const unsigned char* rgba), {
    const {gl} = Module["webgl"];
    gl.texSubImage2D(gl.TEXTURE_2D, level, x, y, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
                     HEAPU8.subarray(rgba, rgba + width * height * 4));
});

EM_JS(void, WebGlTexParameter, (int pname, int param), {
    const {gl} = Module["webgl"];
    gl.texParameteri(gl.TEXTURE_2D, pname, param);
});

// Builds the smaller levels of the bound texture from its base level, so that one has to be filled
// first.
EM_JS(void, WebGlGenerateMipmap, (), {
    const {gl} = Module["webgl"];
    gl.generateMipmap(gl.TEXTURE_2D);
});

EM_JS(int, WebGlMaxTextureSize, (), {
    const {gl} = Module["webgl"];
    return gl.getParameter(gl.MAX_TEXTURE_SIZE);
});

// Name 0 gives null, which sends drawing back to the page's canvas.
EM_JS(void, WebGlBindFramebuffer, (int framebuffer), {
    const {gl, framebuffers} = Module["webgl"];
    if (framebuffer && !framebuffers.has(framebuffer)) framebuffers.set(framebuffer, gl.createFramebuffer());
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffers.get(framebuffer) || null);
});

EM_JS(void, WebGlDeleteFramebuffer, (int framebuffer), {
    const state = Module["webgl"];
    if (state && state.framebuffers.has(framebuffer)) {
        state.gl.deleteFramebuffer(state.framebuffers.get(framebuffer));
        state.framebuffers.delete(framebuffer);
    }
});

// Made on first bind, as with textures; storage and attachment both need this to have happened.
EM_JS(void, WebGlBindRenderbuffer, (int renderbuffer), {
    const {gl, renderbuffers} = Module["webgl"];
    if (renderbuffer && !renderbuffers.has(renderbuffer)) renderbuffers.set(renderbuffer, gl.createRenderbuffer());
    gl.bindRenderbuffer(gl.RENDERBUFFER, renderbuffers.get(renderbuffer) || null);
});

EM_JS(void, WebGlDeleteRenderbuffer, (int renderbuffer), {
    const state = Module["webgl"];
    if (state && state.renderbuffers.has(renderbuffer)) {
        state.gl.deleteRenderbuffer(state.renderbuffers.get(renderbuffer));
        state.renderbuffers.delete(renderbuffer);
    }
});

// Gives the bound renderbuffer its storage. WebGL 2 wants a sized format here, so the program's
// plain GL_DEPTH_COMPONENT becomes 16 bits of depth.
EM_JS(void, WebGlRenderbufferStorage, (int depth, int width, int height), {
    const {gl} = Module["webgl"];
    gl.renderbufferStorage(gl.RENDERBUFFER, depth ? gl.DEPTH_COMPONENT16 : gl.RGBA8, width, height);
});

// Acts on the bound framebuffer. A name without an object, 0 included, gives null and so detaches
// what was there.
EM_JS(void, WebGlAttachTexture, (int attachment, int texture, int level), {
    const {gl, textures} = Module["webgl"];
    gl.framebufferTexture2D(gl.FRAMEBUFFER, attachment, gl.TEXTURE_2D, textures.get(texture) || null, level);
});

EM_JS(void, WebGlAttachRenderbuffer, (int attachment, int renderbuffer), {
    const {gl, renderbuffers} = Module["webgl"];
    gl.framebufferRenderbuffer(gl.FRAMEBUFFER, attachment, gl.RENDERBUFFER, renderbuffers.get(renderbuffer) || null);
});

// Speaks for the framebuffer bound now; WebGL's "complete" is the same number as
// GL_FRAMEBUFFER_COMPLETE_EXT.
EM_JS(int, WebGlFramebufferStatus, (), {
    const {gl} = Module["webgl"];
    return gl.checkFramebufferStatus(gl.FRAMEBUFFER);
});

EM_JS(void, WebGlFinish, (), {
    Module["webgl"].gl.finish();
});

namespace {

// Stored column by column, as OpenGL and the shader's mat4 take it: the entry at a row and column
// is m[column * 4 + row], and a translation sits in m[12], m[13] and m[14]. Starts as the
// identity.
struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// What the program has set, held here because WebGL either lacks it or is told only when a quad is
// drawn. The depth, blend and alpha defaults are those OpenGL starts with.
struct State {
    // Whether a context exists. Setters record their values without one; calls that need WebGL
    // check this first.
    bool live = false;
    GLenum matrixMode = GL_MODELVIEW;
    Matrix projection;
    Matrix modelview;
    bool texturing = false;
    bool depthTest = false;
    bool scissorTest = false;
    GLint scissor[4] = {0, 0, 0, 0};
    bool alphaTest = false;
    bool blend = false;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    float colour[4] = {1, 1, 1, 1};
    // True while the texture environment is GL_REPLACE; it counts only when texturing is on.
    bool replacing = false;
    GLenum depthFunc = GL_LESS;
    GLenum alphaFunc = GL_ALWAYS;
    float alphaRef = 0.0f;
    float clearColour[4] = {0, 0, 0, 0};
    float clearDepth = 1.0f;
    // Kept because each draw binds its texture again by name.
    GLuint boundTexture = 0;
    // One counter serves textures, framebuffers and renderbuffers. It starts at 1 because 0 stands
    // for no object.
    GLuint nextName = 1;
    // The quad being given vertex by vertex, and the texture coordinate in force.
    bool inside = false;
    // glBegin leaves these alone, so a coordinate holds for all later vertices until the next
    // glTexCoord2f.
    float s = 0.0f;
    float t = 0.0f;
    std::vector<float> corners;  // x, y, z, s, t each
    // A member rather than a local, so its memory is reused from one draw to the next.
    std::vector<float> triangles;
};

// Inside the EM_JS bodies above, the same word means the WebGL context in JavaScript, not this
// object.
State gl;
// Multiplying a texel by this leaves it as it is, which gives GL_REPLACE without a second shader.
const float White[4] = {1, 1, 1, 1};

// Any mode other than GL_PROJECTION selects the modelview matrix.
Matrix& Current() {
    return gl.matrixMode == GL_PROJECTION ? gl.projection : gl.modelview;
}

// Names are never handed out twice within a context: after two textures get 1 and 2, the next
// framebuffer gets 3. A zero or negative n writes nothing.
void GenNames(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = gl.nextName++;
    }
}

}  // namespace

// The state starts afresh, the name counter included, so settings and names from before do not
// carry over. Where the browser gives no context, live stays false.
bool CreateWebGlContext() {
    gl = State{};
    gl.live = WebGlCreate() != 0;
    return gl.live;
}

void DestroyWebGlContext() {
    WebGlDestroy();
    gl.live = false;
}

bool epoxy_has_gl_extension(const char* name) {
    // WebGL 2 has framebuffer objects and mipmap generation of its own.
    return std::strcmp(name, "GL_EXT_framebuffer_object") == 0;
}

// The mode is not looked at: vertices are taken four by four as quads. Corners from an earlier
// batch are dropped.
void glBegin(GLenum) {
    gl.inside = true;
    gl.corners.clear();
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    gl.s = s;
    gl.t = t;
}

// Copies the texture coordinate in force, so glTexCoord2f must come before its vertex. The order
// of the five floats is the one the vertex attributes expect: 20 bytes a vertex, position at byte
// 0, texture coordinate at byte 12.
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    gl.corners.insert(gl.corners.end(), {x, y, z, gl.s, gl.t});
}

// Each quad of four corners as two triangles: 0-1-2 and 0-2-3.
void glEnd() {
    gl.inside = false;
    if (!gl.live) {
        return;
    }
    gl.triangles.clear();
    // A quad is 4 corners of 5 floats, 20 in all, and an incomplete one is left out: nine vertices
    // make 45 floats, so quads start at 0 and 20, and the ninth vertex is ignored.
    for (size_t quad = 0; quad + 20 <= gl.corners.size(); quad += 20) {
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            // The second quad's corner 3 starts at 20 + 3 * 5 = 35.
            const float* c = &gl.corners[quad + static_cast<size_t>(corner) * 5];
            gl.triangles.insert(gl.triangles.end(), c, c + 5);
        }
    }
    // Fewer than four vertices leave nothing to draw.
    if (gl.triangles.empty()) {
        return;
    }
    // One quad is 30 floats, hence 30 / 5 = 6 vertices. White replaces the current colour only for
    // a textured draw in GL_REPLACE mode; an untextured quad keeps its colour in either mode.
    WebGlDraw(gl.triangles.data(), static_cast<int>(gl.triangles.size() / 5), gl.projection.m, gl.modelview.m,
              static_cast<int>(gl.boundTexture), gl.texturing, gl.alphaTest,
              static_cast<int>(gl.alphaFunc), gl.alphaRef, gl.depthTest, static_cast<int>(gl.depthFunc),
              gl.replacing && gl.texturing ? White : gl.colour,
              gl.blend, static_cast<int>(gl.blendSource), static_cast<int>(gl.blendDestination));
}

void glMatrixMode(GLenum mode) {
    gl.matrixMode = mode;
}

void glLoadIdentity() {
    Current() = Matrix{};
}

// Multiplies the translation onto the right of the current matrix, so it applies to vertices
// before what is already there. Only the last column changes, and each row reads just its own old
// value, so this can be done in place. From the identity, moving by (2, 3, 4) puts 2, 3, 4 in
// m[12] to m[14]; a further (1, 0, 0) makes m[12] 3.
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    float* m = Current().m;
    for (int row = 0; row < 4; ++row) {
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // Half the angle in radians is fovy * pi / 360: 90 degrees gives tan(45 degrees) = 1, so f is
    // 1.
    const double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    // Laid out by columns like Matrix. The -1 puts minus z into w, so dividing by w shrinks what
    // is far off. With zNear 1 and zFar 3 the depth entries are -2 and -3: z = -1 gives (2 - 3) /
    // 1 = -1, and z = -3 gives (6 - 3) / 3 = 1, the two ends of the depth range.
    const double p[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / (zNear - zFar), -1,
                          0,          0, 2 * zFar * zNear / (zNear - zFar), 0};
    // Multiplied onto the current matrix, as GLU does.
    const Matrix before = Current();
    // This writes over the current matrix, so the sums below read the copy taken before it.
    float* m = Current().m;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Row of the old matrix times column of the perspective one, summed as doubles and
                // rounded to float once at the end.
                sum += before.m[k * 4 + row] * p[column * 4 + k];
            }
            m[column * 4 + row] = static_cast<float>(sum);
        }
    }
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (gl.live) {
        WebGlViewport(x, y, width, height);
    }
}

// The scissor box limits a clear as well as a draw, which is one reason WebGL must know it before
// this call.
void glClear(GLbitfield mask) {
    if (gl.live) {
        WebGlClear(static_cast<int>(mask), gl.clearColour[0], gl.clearColour[1], gl.clearColour[2], gl.clearColour[3],
                   gl.clearDepth);
    }
}

// Only recorded; it takes effect at the next glClear.
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    gl.clearColour[0] = red;
    gl.clearColour[1] = green;
    gl.clearColour[2] = blue;
    gl.clearColour[3] = alpha;
}

void glClearDepth(GLclampd depth) {
    gl.clearDepth = static_cast<float>(depth);
}

namespace {
// Finds the flag for a capability, or null for one not tracked here, which glEnable and glDisable
// then ignore.
bool* Capability(GLenum cap) {
    switch (cap) {
    case GL_TEXTURE_2D: return &gl.texturing;
    case GL_DEPTH_TEST: return &gl.depthTest;
    case GL_ALPHA_TEST: return &gl.alphaTest;
    case GL_SCISSOR_TEST: return &gl.scissorTest;
    case GL_BLEND: return &gl.blend;
    default: return nullptr;
    }
}
}  // namespace

namespace {
// WebGL tests the scissor itself: it is told at once.
void TellScissor() {
    // Without a context the box is only kept in the state.
    if (gl.live) {
        WebGlScissor(gl.scissorTest, gl.scissor[0], gl.scissor[1], gl.scissor[2], gl.scissor[3]);
    }
}
}  // namespace

void glEnable(GLenum cap) {
    if (bool* flag = Capability(cap)) {
        *flag = true;
    }
    // The other flags can wait for the next glEnd, but a glClear may come first, and that obeys
    // the scissor.
    if (cap == GL_SCISSOR_TEST) {
        TellScissor();
    }
}

void glDisable(GLenum cap) {
    if (bool* flag = Capability(cap)) {
        *flag = false;
    }
    if (cap == GL_SCISSOR_TEST) {
        TellScissor();
    }
}

// The box is passed on even while the test is off, so enabling the test later finds it in place.
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    gl.scissor[0] = x;
    gl.scissor[1] = y;
    gl.scissor[2] = width;
    gl.scissor[3] = height;
    TellScissor();
}

GLboolean glIsEnabled(GLenum cap) {
    const bool* flag = Capability(cap);
    return flag && *flag ? GL_TRUE : GL_FALSE;
}

// Goes to WebGL with the next draw that has the depth test on.
void glDepthFunc(GLenum func) {
    gl.depthFunc = func;
}

void glAlphaFunc(GLenum func, GLclampf ref) {
    gl.alphaFunc = func;
    // Held to 0..1 as OpenGL does, the range of a stored alpha: 1.5 becomes 1, -0.2 becomes 0.
    gl.alphaRef = ref < 0.0f ? 0.0f : (ref > 1.0f ? 1.0f : ref);
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
    gl.blendSource = sfactor;
    gl.blendDestination = dfactor;
}

// Applies to whole draws, not to single vertices: glEnd uses the last colour set.
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gl.colour[0] = red;
    gl.colour[1] = green;
    gl.colour[2] = blue;
    gl.colour[3] = alpha;
}

// Smooth shading and the hints are what WebGL always does.
void glShadeModel(GLenum) {}
void glHint(GLenum, GLenum) {}
// The alignment is fixed at 1 when the context is made, and the RGB widening below steps 3 bytes a
// texel, so rows must come without padding.
void glPixelStorei(GLenum, GLint) {}

// Replacing takes the texel as it is; modulating (the default) multiplies it
// by the current colour.
void glTexEnvi(GLenum, GLenum pname, GLint param) {
    // Any mode other than GL_REPLACE counts as modulating; other parameters are ignored.
    if (pname == GL_TEXTURE_ENV_MODE) {
        gl.replacing = param == GL_REPLACE;
    }
}

void glGenTextures(GLsizei n, GLuint* textures) {
    GenNames(n, textures);
}

// Needs no check of live: the JavaScript side tests for the context itself.
void glDeleteTextures(GLsizei n, const GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) {
        WebGlDeleteTexture(static_cast<int>(textures[i]));
    }
}

// Recorded for later draws, and bound at once because uploads and texture parameters act on the
// bound texture.
void glBindTexture(GLenum, GLuint texture) {
    gl.boundTexture = texture;
    if (gl.live) {
        WebGlBindTexture(static_cast<int>(texture));
    }
}

void glTexImage2D(GLenum, GLint level, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum,
                  const GLvoid* pixels) {
    if (!gl.live) {
        return;
    }
    // WebGL takes RGBA: RGB rows are widened, opaque.
    std::vector<unsigned char> widened;
    // Null pixels stay null through the widening and only reserve storage.
    const unsigned char* rgba = static_cast<const unsigned char*>(pixels);
    if (pixels && format == GL_RGB) {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        widened.resize(count * 4);
        // Three bytes are copied and a full alpha added: (10, 20, 30) becomes (10, 20, 30, 255). A
        // 2 by 2 picture grows from 12 bytes to 16.
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(&widened[i * 4], rgba + i * 3, 3);
            widened[i * 4 + 3] = 255;
        }
        rgba = widened.data();
    }
    // The widened rows must live until this returns; WebGL has copied them by then.
    WebGlTexImage(level, width, height, rgba);
}

void glTexSubImage2D(GLenum, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum,
                     const GLvoid* pixels) {
    // The pictures arrive as RGBA rows, as WebGL takes them.
    if (gl.live && pixels && format == GL_RGBA) {
        WebGlTexSubImage(level, x, y, width, height, static_cast<const unsigned char*>(pixels));
    }
}

void glTexParameteri(GLenum, GLenum pname, GLint param) {
    if (gl.live) {
        WebGlTexParameter(static_cast<int>(pname), param);
    }
}

void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    glTexParameteri(target, pname, static_cast<GLint>(param));
}

// Writes one integer at most, and 0 for the size limit as well while there is no context.
void glGetIntegerv(GLenum pname, GLint* params) {
    if (pname == GL_MAX_TEXTURE_SIZE) {
        *params = gl.live ? WebGlMaxTextureSize() : 0;
    } else {
        *params = 0;
    }
}

GLenum glGetError() {
    return GL_NO_ERROR;
}

void glFinish() {
    if (gl.live) {
        WebGlFinish();
    }
}

void glGenFramebuffersEXT(GLsizei n, GLuint* framebuffers) {
    GenNames(n, framebuffers);
}

void glDeleteFramebuffersEXT(GLsizei n, const GLuint* framebuffers) {
    for (GLsizei i = 0; i < n; ++i) {
        WebGlDeleteFramebuffer(static_cast<int>(framebuffers[i]));
    }
}

// Not recorded, unlike the texture: draws leave the framebuffer binding alone, so WebGL's own is
// enough.
void glBindFramebufferEXT(GLenum, GLuint framebuffer) {
    if (gl.live) {
        WebGlBindFramebuffer(static_cast<int>(framebuffer));
    }
}

void glGenRenderbuffersEXT(GLsizei n, GLuint* renderbuffers) {
    GenNames(n, renderbuffers);
}

void glDeleteRenderbuffersEXT(GLsizei n, const GLuint* renderbuffers) {
    for (GLsizei i = 0; i < n; ++i) {
        WebGlDeleteRenderbuffer(static_cast<int>(renderbuffers[i]));
    }
}

void glBindRenderbufferEXT(GLenum, GLuint renderbuffer) {
    if (gl.live) {
        WebGlBindRenderbuffer(static_cast<int>(renderbuffer));
    }
}

// Bind the renderbuffer first, since the storage goes to the bound one.
void glRenderbufferStorageEXT(GLenum, GLenum internalFormat, GLsizei width, GLsizei height) {
    if (gl.live) {
        WebGlRenderbufferStorage(internalFormat == GL_DEPTH_COMPONENT, width, height);
    }
}

// The attachment points have the same numbers in WebGL and pass unchanged.
void glFramebufferTexture2DEXT(GLenum, GLenum attachment, GLenum, GLuint texture, GLint level) {
    if (gl.live) {
        WebGlAttachTexture(static_cast<int>(attachment), static_cast<int>(texture), level);
    }
}

void glFramebufferRenderbufferEXT(GLenum, GLenum attachment, GLenum, GLuint renderbuffer) {
    if (gl.live) {
        WebGlAttachRenderbuffer(static_cast<int>(attachment), static_cast<int>(renderbuffer));
    }
}

// Without a context the answer is 0, which differs from GL_FRAMEBUFFER_COMPLETE_EXT, so a caller
// comparing with that sees an unusable framebuffer.
GLenum glCheckFramebufferStatusEXT(GLenum) {
    return gl.live ? static_cast<GLenum>(WebGlFramebufferStatus()) : 0;
}

// Call it again after the base level changes, or the smaller levels keep showing the old picture.
void glGenerateMipmapEXT(GLenum) {
    if (gl.live) {
        WebGlGenerateMipmap();
    }
}
