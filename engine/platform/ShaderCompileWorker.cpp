/*
 * Warms the driver's shader cache from a second thread. On the device's thread, start() copies the
 * renderer's programs out of the current GL context, picks the flat and the textured one, and
 * launches run(). That thread loads its own GL entry points, opens its own X connection and
 * context, makes the programs again under the same names, then draws each state once with
 * zero-area triangles. The threads meet only in m_stop, read between states, m_drawn, raised after
 * each state, and m_finished, which markFinished() sets on every way out of run(). Under
 * Emscripten start() gives null and the other methods do next to nothing.
 */
#include "engine/platform/ShaderCompileWorker.hpp"

#include "engine/core/Log.hpp"

#if defined(__EMSCRIPTEN__)

namespace lumi {

// Null is the ordinary answer for a worker that cannot run, so callers need no separate case here.
// The remaining members are defined only so that the class links.
std::unique_ptr<ShaderCompileWorker> ShaderCompileWorker::start(SDL_Window*, std::vector<GpuDrawState>) {
    return nullptr;
}
ShaderCompileWorker::ShaderCompileWorker(Inputs inputs) : m_inputs(std::move(inputs)) {}
ShaderCompileWorker::~ShaderCompileWorker() { m_stop.store(true); }
void ShaderCompileWorker::waitUntilFinished() const {}
void ShaderCompileWorker::run() {}
void ShaderCompileWorker::markFinished() {}

}  // namespace lumi

#else

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
// X11 names a constant None, which our enums also use.
#undef None

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "engine/core/RuntimeLibrary.hpp"

namespace lumi {

namespace {

// ---- the device's programs, read on its thread ----

struct ReadFunctions {
    GLboolean(APIENTRY* isProgram)(GLuint) = nullptr;
    GLboolean(APIENTRY* isShader)(GLuint) = nullptr;
    void(APIENTRY* getAttachedShaders)(GLuint, GLsizei, GLsizei*, GLuint*) = nullptr;
    void(APIENTRY* getShaderiv)(GLuint, GLenum, GLint*) = nullptr;
    void(APIENTRY* getShaderSource)(GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;

    // SDL looks the names up for the GL context in use, so this must run on the device's thread
    // while its context is current. One missing function makes the whole set unusable.
    bool load() {
        isProgram = reinterpret_cast<decltype(isProgram)>(SDL_GL_GetProcAddress("glIsProgram"));
        isShader = reinterpret_cast<decltype(isShader)>(SDL_GL_GetProcAddress("glIsShader"));
        getAttachedShaders =
            reinterpret_cast<decltype(getAttachedShaders)>(SDL_GL_GetProcAddress("glGetAttachedShaders"));
        getShaderiv = reinterpret_cast<decltype(getShaderiv)>(SDL_GL_GetProcAddress("glGetShaderiv"));
        getShaderSource = reinterpret_cast<decltype(getShaderSource)>(SDL_GL_GetProcAddress("glGetShaderSource"));
        return isProgram && isShader && getAttachedShaders && getShaderiv && getShaderSource;
    }
};

// Every program and shader object of the current context, in name order. Names are handed out from 1
// up; the search ends after a run of unused ones.
std::vector<ShaderCompileWorker::GlObject> readObjects(const ReadFunctions& gl) {
    // The result is in ascending name order because the loop counts up, and replayObjects()
    // depends on that order.
    std::vector<ShaderCompileWorker::GlObject> out;
    // Counts unused names in a row. If the last object is named 6, names 7 to 70 are the 64 misses
    // that end the search.
    unsigned misses = 0;
    for (GLuint name = 1; name < 4096 && misses < 64; ++name) {
        ShaderCompileWorker::GlObject object;
        object.name = name;
        if (gl.isProgram(name)) {
            object.program = true;
            GLuint shaders[8] = {};
            // The driver writes how many shaders it returned, at most 8, so only the filled part
            // of the array is copied below.
            GLsizei count = 0;
            gl.getAttachedShaders(name, 8, &count, shaders);
            object.shaders.assign(shaders, shaders + count);
        } else if (gl.isShader(name)) {
            GLint type = 0, length = 0;
            gl.getShaderiv(name, GL_SHADER_TYPE, &type);
            gl.getShaderiv(name, GL_SHADER_SOURCE_LENGTH, &length);
            object.shaderType = unsigned(type);
            // GL's length includes the closing null character, and an empty source reports 0.
            // Taking at least 1 keeps the buffer valid: a source of 3 characters reports 4, and 3
            // are written.
            std::string source(size_t(std::max(length, 1)), '\0');
            GLsizei written = 0;
            gl.getShaderSource(name, GLsizei(source.size()), &written, source.data());
            // The written count leaves out the null, so this cuts the string back to the text
            // itself.
            source.resize(size_t(written));
            object.source = std::move(source);
        } else {
            ++misses;
            continue;
        }
        // A used name starts the run of misses over, so gaps shorter than 64 do not end the
        // search.
        misses = 0;
        out.push_back(std::move(object));
    }
    return out;
}

const ShaderCompileWorker::GlObject* find(const std::vector<ShaderCompileWorker::GlObject>& objects,
                                          unsigned name) {
    // The pointer returned points into the list, so it holds only while the list is left
    // unchanged.
    for (const auto& o : objects)
        if (o.name == name) return &o;
    return nullptr;
}

size_t count(const std::string& text, const char* word) {
    size_t n = 0;
    // Plain text matching: "uniform sampler2D t;" counts once for "sampler" and once for
    // "sampler2D". Comments in the source would count too.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// The renderer draws flat colour with a program that samples nothing, and RGBA textures with one that
// samples one texture and keeps its alpha.
void pickPrograms(ShaderCompileWorker::Inputs& in) {
    for (const auto& o : in.objects) {
        if (!o.program) continue;
        // Only fragment shaders decide, and the first program in name order that fits is kept. A
        // program left at 0 was not found, as GL never gives that name to an object; start() then
        // refuses.
        for (unsigned s : o.shaders) {
            const auto* shader = find(in.objects, s);
            if (!shader || shader->shaderType != GL_FRAGMENT_SHADER) continue;
            const std::string& src = shader->source;
            if (!in.flatProgram && count(src, "sampler") == 0) in.flatProgram = o.name;
            // A shader that forces alpha to 1.0 is made for textures without alpha, so it is
            // passed over here.
            if (!in.textureProgram && count(src, "sampler2D") == 1 && count(src, ".a = 1.0") == 0)
                in.textureProgram = o.name;
        }
    }
}

// ---- the worker's GL ----

struct WorkerGl {
    // Held by reference: the library must outlive this table, and with it the function pointers
    // taken from it.
    RuntimeLibrary& lib;
    using GetProc = void (*(*)(const GLubyte*))();
    // Looks up the plain GL functions, so load() must fetch it from the library before gl() can be
    // used.
    GetProc getProc = nullptr;
    GLXContext (*createContext)(Display*, XVisualInfo*, GLXContext, Bool) = nullptr;
    Bool (*makeCurrent)(Display*, GLXDrawable, GLXContext) = nullptr;
    void (*destroyContext)(Display*, GLXContext) = nullptr;

    PFNGLCREATEPROGRAMPROC createProgram = nullptr;
    PFNGLCREATESHADERPROC createShader = nullptr;
    PFNGLSHADERSOURCEPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC compileShader = nullptr;
    PFNGLATTACHSHADERPROC attachShader = nullptr;
    PFNGLLINKPROGRAMPROC linkProgram = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
    PFNGLUSEPROGRAMPROC useProgram = nullptr;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;
    PFNGLBLENDEQUATIONPROC blendEquation = nullptr;
    void(APIENTRY* genTextures)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* deleteTextures)(GLsizei, const GLuint*) = nullptr;
    void(APIENTRY* bindTexture)(GLenum, GLuint) = nullptr;
    void(APIENTRY* texParameteri)(GLenum, GLenum, GLint) = nullptr;
    void(APIENTRY* texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                               const void*) = nullptr;
    void(APIENTRY* pixelStorei)(GLenum, GLint) = nullptr;
    void(APIENTRY* viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    // The matrix and client-array calls below belong to the compatibility profile, which is what a
    // context from glXCreateContext offers.
    void(APIENTRY* matrixMode)(GLenum) = nullptr;
    void(APIENTRY* loadIdentity)() = nullptr;
    void(APIENTRY* ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) = nullptr;
    void(APIENTRY* enable)(GLenum) = nullptr;
    void(APIENTRY* disable)(GLenum) = nullptr;
    void(APIENTRY* enableClientState)(GLenum) = nullptr;
    void(APIENTRY* disableClientState)(GLenum) = nullptr;
    void(APIENTRY* vertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* colorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* texCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* drawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void(APIENTRY* finish)() = nullptr;

    explicit WorkerGl(RuntimeLibrary& library) : lib(library) {}

    // The cast takes its type from the member passed in, so a member's declaration must match the
    // signature of the function named beside it.
    template <typename Fn>
    bool gl(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(getProc(reinterpret_cast<const GLubyte*>(name)));
        return fn != nullptr;
    }

    // The GLX functions come straight from the library and the rest through getProc, hence the
    // check between the two groups. The chain stops at the first function not found and leaves
    // later ones null, so nothing may be called after a false result.
    bool load() {
        getProc = lib.function<GetProc>("glXGetProcAddressARB");
        createContext = lib.function<decltype(createContext)>("glXCreateContext");
        makeCurrent = lib.function<decltype(makeCurrent)>("glXMakeCurrent");
        destroyContext = lib.function<decltype(destroyContext)>("glXDestroyContext");
        if (!lib.usable() || !getProc) return false;
        return gl(createProgram, "glCreateProgram") && gl(createShader, "glCreateShader") &&
               gl(shaderSource, "glShaderSource") && gl(compileShader, "glCompileShader") &&
               gl(attachShader, "glAttachShader") && gl(linkProgram, "glLinkProgram") &&
               gl(deleteShader, "glDeleteShader") && gl(useProgram, "glUseProgram") &&
               gl(genFramebuffers, "glGenFramebuffers") && gl(bindFramebuffer, "glBindFramebuffer") &&
               gl(framebufferTexture2D, "glFramebufferTexture2D") &&
               gl(checkFramebufferStatus, "glCheckFramebufferStatus") &&
               gl(deleteFramebuffers, "glDeleteFramebuffers") && gl(blendFuncSeparate, "glBlendFuncSeparate") &&
               gl(blendEquation, "glBlendEquation") && gl(genTextures, "glGenTextures") &&
               gl(deleteTextures, "glDeleteTextures") && gl(bindTexture, "glBindTexture") &&
               gl(texParameteri, "glTexParameteri") && gl(texImage2D, "glTexImage2D") &&
               gl(pixelStorei, "glPixelStorei") && gl(viewport, "glViewport") && gl(matrixMode, "glMatrixMode") &&
               gl(loadIdentity, "glLoadIdentity") && gl(ortho, "glOrtho") && gl(enable, "glEnable") &&
               gl(disable, "glDisable") && gl(enableClientState, "glEnableClientState") &&
               gl(disableClientState, "glDisableClientState") && gl(vertexPointer, "glVertexPointer") &&
               gl(colorPointer, "glColorPointer") && gl(texCoordPointer, "glTexCoordPointer") &&
               gl(drawArrays, "glDrawArrays") && gl(finish, "glFinish");
    }
};

RuntimeLibrary& glLibrary() {
    // Already loaded by SDL for the window's renderer: opening it again costs nothing.
    static RuntimeLibrary lib("render", "LUMI_GL_LIBRARY", {"libGL.so.1", "libGL.so"},
                              "shaders are compiled on the main thread");
    return lib;
}

// There is no default case, which lets the compiler warn when a new BlendFactor has no GL
// counterpart here.
GLenum toGl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
    }
    // Reached only by a value that matches none of the cases above.
    return GL_ONE;
}

// The renderer's vertex: position, colour bytes, texture coordinates.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};
// 8 bytes of position, 4 of colour and 8 of texture coordinates make 20, with no padding. run()
// uses this size as the stride of all three arrays.
static_assert(sizeof(Vertex) == 20);

// One X connection, an unmapped window of the device window's visual and a GL context on it, all made and
// destroyed on the worker's thread.
class WorkerContext {
public:
    // Each resource is stored in its member as soon as it is made, so a failure can simply return:
    // the destructor releases whatever exists by then.
    WorkerContext(WorkerGl& gl, const std::string& displayName, unsigned long deviceWindow) : m_gl(gl) {
        // A null name makes Xlib fall back to the DISPLAY environment variable.
        m_display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
        if (!m_display) {
            fail("no connection to the display");
            return;
        }
        XWindowAttributes attributes{};
        // Window ids belong to the X server, not to one connection, so the device's window can be
        // queried from here.
        if (!XGetWindowAttributes(m_display, Window(deviceWindow), &attributes) || !attributes.visual) {
            fail("the window's visual is unknown");
            return;
        }
        XVisualInfo wanted{};
        // GLX wants an XVisualInfo where the window gives a Visual, so the record is looked up
        // again by the visual's id.
        wanted.visualid = XVisualIDFromVisual(attributes.visual);
        int found = 0;
        m_visual = XGetVisualInfo(m_display, VisualIDMask, &wanted, &found);
        if (!m_visual || found < 1) {
            fail("the window's visual is unknown");
            return;
        }
        const Window root = RootWindow(m_display, m_visual->screen);
        // A window whose visual differs from its parent's cannot inherit the parent's colormap, so
        // one is made for this visual.
        m_colormap = XCreateColormap(m_display, root, m_visual->visual, AllocNone);
        XSetWindowAttributes set{};
        set.colormap = m_colormap;
        m_window = XCreateWindow(m_display, root, 0, 0, kSize, kSize, 0, m_visual->depth, InputOutput,
                                 m_visual->visual, CWColormap, &set);
        if (!m_window) {
            fail("no window");
            return;
        }
        // The null share list keeps this context's object names separate from the device's. They
        // start fresh, which is what lets replayObjects() arrive at the same numbers.
        m_context = gl.createContext(m_display, m_visual, nullptr, True);
        if (!m_context || !gl.makeCurrent(m_display, m_window, m_context)) {
            fail("no GL context");
            return;
        }
        // Set last, so ok() is true only when every step before it worked.
        m_current = true;
    }
    ~WorkerContext() {
        // Undone in reverse order: the context is released before it is destroyed, and the
        // connection goes last because every call above it needs it. The WorkerGl passed in must
        // still be alive.
        if (m_current) m_gl.makeCurrent(m_display, 0, nullptr);
        if (m_context) m_gl.destroyContext(m_display, m_context);
        if (m_window) XDestroyWindow(m_display, m_window);
        if (m_colormap) XFreeColormap(m_display, m_colormap);
        if (m_visual) XFree(m_visual);
        if (m_display) XCloseDisplay(m_display);
    }
    WorkerContext(const WorkerContext&) = delete;
    WorkerContext& operator=(const WorkerContext&) = delete;

    bool ok() const { return m_current; }
    const char* error() const { return m_error; }
    // The side of the hidden window in pixels, which run() also uses for its viewport and
    // projection.
    static constexpr int kSize = 64;

private:
    // Keeps the pointer and not a copy, so pass string literals.
    void fail(const char* why) { m_error = why; }

    WorkerGl& m_gl;
    Display* m_display = nullptr;
    XVisualInfo* m_visual = nullptr;
    Colormap m_colormap = 0;
    Window m_window = 0;
    GLXContext m_context = nullptr;
    bool m_current = false;
    const char* m_error = "";
};

// The device's programs made again with the same names: names are handed out in order, so unused ones in
// between are taken by placeholders (deleted afterwards).
bool replayObjects(WorkerGl& gl, const std::vector<ShaderCompileWorker::GlObject>& objects) {
    // Names skipped on the way to a wanted one. They stay taken until the end, since a name freed
    // early could be handed out again.
    std::vector<GLuint> placeholders;
    GLuint next = 0;
    for (const auto& o : objects) {
        // For objects named 3 and 5 in a fresh context, names 1 and 2 become placeholders, 3 is
        // kept, 4 becomes a placeholder and 5 is kept.
        for (;;) {
            next = o.program ? gl.createProgram() : gl.createShader(o.shaderType);
            if (next == 0 || next >= o.name) break;
            placeholders.push_back(next);
        }
        // Either creation failed (0) or the wanted name was already passed, and names do not run
        // backwards. The objects made so far go with the context, which run() then destroys.
        if (next != o.name) return false;
        if (!o.program) {
            const GLchar* text = o.source.c_str();
            const GLint length = GLint(o.source.size());
            gl.shaderSource(next, 1, &text, &length);
            gl.compileShader(next);
        }
    }
    // Linking waits for a second pass because a program may have a lower name than its shaders,
    // which must exist and be compiled first.
    for (const auto& o : objects) {
        if (!o.program) continue;
        for (unsigned s : o.shaders) gl.attachShader(o.name, s);
        gl.linkProgram(o.name);
    }
    for (GLuint p : placeholders) gl.deleteShader(p);
    return true;
}

}  // namespace

std::unique_ptr<ShaderCompileWorker> ShaderCompileWorker::start(SDL_Window* window,
                                                                std::vector<GpuDrawState> states) {
    // Logs the reason and returns the null pointer, so each check below can leave in one
    // statement.
    auto refuse = [](const char* why) {
        logLine("render: shaders are compiled on the main thread: %s", why);
        return std::unique_ptr<ShaderCompileWorker>();
    };
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with, so it
    // must be filled in before the query.
    SDL_VERSION(&info.version);
    // The subsystem is checked before info.info.x11 is read, as that is a union whose X11 part is
    // valid only for X11 windows.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return refuse("not an X11 window");
    // The reads below act on whichever context is current, so it has to be the one that belongs to
    // this window.
    if (!SDL_GL_GetCurrentContext() || SDL_GL_GetCurrentWindow() != window)
        return refuse("the renderer does not draw with GL");
    ReadFunctions read;
    if (!read.load()) return refuse("the GL driver has no GLSL programs");
    Inputs in;
    // The name is copied into a string, so the worker can open its own connection without touching
    // the device's Display from another thread.
    const char* displayName = XDisplayString(info.info.x11.display);
    in.displayName = displayName ? displayName : "";
    in.window = info.info.x11.window;
    in.objects = readObjects(read);
    pickPrograms(in);
    if (!in.flatProgram || !in.textureProgram) return refuse("the renderer's programs are not readable");
    in.states = std::move(states);
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<ShaderCompileWorker> worker(new ShaderCompileWorker(std::move(in)));
    // Started only once the object is complete, so run() finds every member it uses ready. The raw
    // pointer stays valid because the destructor joins the thread.
    worker->m_thread = std::thread([w = worker.get()] { w->run(); });
    return worker;
}

ShaderCompileWorker::ShaderCompileWorker(Inputs inputs) : m_inputs(std::move(inputs)) {}

ShaderCompileWorker::~ShaderCompileWorker() {
    // The flag must be raised before the join, or the join would last until all remaining states
    // were drawn. The members are destroyed only after the thread has ended.
    m_stop.store(true, std::memory_order_release);
    if (m_thread.joinable()) m_thread.join();
}

void ShaderCompileWorker::waitUntilFinished() const {
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so a call made after the worker has finished
    // returns at once.
    m_finishedSignal.wait(lock, [&] { return finished(); });
}

void ShaderCompileWorker::markFinished() {
    {
        // Stored under the mutex: otherwise a waiter could see false, miss the notification sent
        // before it slept, and wait forever.
        std::lock_guard lock(m_mutex);
        m_finished.store(true, std::memory_order_release);
    }
    // Sent after the lock is released, so a woken waiter need not wait for the mutex again.
    m_finishedSignal.notify_all();
}

// The body of the worker's thread. Every return goes through markFinished(), since a path without
// it would leave waitUntilFinished() blocked.
void ShaderCompileWorker::run() {
    // Behind the frames on a machine with few cores: the thread and the driver's rasterizer threads its
    // context starts (they inherit it) yield to the game's own.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
    // Declared outside the block below because WorkerContext calls through it in its destructor.
    WorkerGl gl(glLibrary());
    if (!gl.load()) {
        logLine("render: shaders are compiled on the main thread: no GLX");
        return markFinished();
    }
    {
        // The block ends before the last markFinished(), so after a normal run the context is
        // already gone when finished() turns true. The early returns inside signal first and
        // destroy the context right after.
        WorkerContext context(gl, m_inputs.displayName, m_inputs.window);
        if (!context.ok()) {
            logLine("render: shaders are compiled on the main thread: %s", context.error());
            return markFinished();
        }
        if (!replayObjects(gl, m_inputs.objects)) {
            logLine("render: shaders are compiled on the main thread: the renderer's program names are taken");
            return markFinished();
        }
        // As the renderer leaves them for its draws.
        gl.disable(GL_DEPTH_TEST);
        gl.disable(GL_CULL_FACE);
        gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Slot k holds the texture for GpuTextureKind(k), and one more slot at the end holds the
        // render target. If BothPowerOfTwo were 4, there would be 6 slots: kinds up to 4, and the
        // target in slot 5.
        GLuint textures[size_t(GpuTextureKind::BothPowerOfTwo) + 2] = {};
        const size_t targetTexture = size_t(GpuTextureKind::BothPowerOfTwo) + 1;
        gl.genTextures(GLsizei(std::size(textures)), textures);
        // Room for 4 x 4 pixels of 4 bytes. Every texture below is filled from it, so
        // smallTextureSizeOf() must not give more than 16 pixels, or the upload would read past
        // the end.
        const uint8_t transparent[4 * 4 * 4] = {};
        for (size_t k = 1; k < std::size(textures); ++k) {
            const PixelSize size = k == targetTexture ? PixelSize{4, 4} : smallTextureSizeOf(GpuTextureKind(k));
            gl.bindTexture(GL_TEXTURE_2D, textures[k]);
            // GL's default minifying filter expects mipmaps, and a texture with a single level
            // would count as incomplete under it.
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA,
                          GL_UNSIGNED_INT_8_8_8_8_REV, transparent);
        }
        GLuint framebuffer = 0;
        gl.genFramebuffers(1, &framebuffer);
        gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[targetTexture], 0);
        // When the target is incomplete, the loop skips the states that draw into one and still
        // draws the window's.
        const bool targetUsable = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);

        // The device's zero-area prime: one triangle inside the target, one reaching far past it.
        const float size = float(WorkerContext::kSize), far = size * 4 + 64;
        // All six points lie at y = 0.5, so both triangles have no area and colour no pixel. With
        // size 64, far is 64 * 4 + 64 = 320, and the second triangle spans x from -320 to 320,
        // beyond the window and the target alike.
        const Vertex vertices[6] = {{0.5f, 0.5f, 255, 255, 255, 255, 0, 0}, {1.5f, 0.5f, 255, 255, 255, 255, 1, 0},
                                    {2.5f, 0.5f, 255, 255, 255, 255, 1, 1}, {-far, 0.5f, 255, 255, 255, 255, 0, 0},
                                    {0.5f, 0.5f, 255, 255, 255, 255, 1, 0}, {far, 0.5f, 255, 255, 255, 255, 1, 1}};
        gl.enableClientState(GL_VERTEX_ARRAY);
        gl.enableClientState(GL_COLOR_ARRAY);
        // These pointers refer to the local array, which is read at each draw, so it must stay in
        // scope for the whole loop. The texture coordinate array is switched on or off per state.
        gl.vertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
        gl.colorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].r);
        gl.texCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);

        for (const GpuDrawState& state : m_inputs.states) {
            // The only place a stop request is noticed, so the destructor may have to wait for one
            // whole draw.
            if (m_stop.load(std::memory_order_acquire)) break;
            const bool intoTarget = state.target == GpuTargetKind::RenderTarget;
            if (!intoTarget || targetUsable) {
                gl.bindFramebuffer(GL_FRAMEBUFFER, intoTarget ? framebuffer : 0);
                const int side = intoTarget ? 4 : WorkerContext::kSize;
                gl.viewport(0, 0, side, side);
                gl.matrixMode(GL_PROJECTION);
                gl.loadIdentity();
                // The window's projection has y = 0 at the top and the target's has it at the
                // bottom: ortho(0, 64, 64, 0) against ortho(0, 4, 0, 4).
                gl.ortho(0, side, intoTarget ? 0 : side, intoTarget ? side : 0, 0, 1);
                gl.matrixMode(GL_MODELVIEW);
                gl.loadIdentity();
                // Opaque drawing turns blending off instead of using factors with the same result,
                // because the blend setup is part of what must match the device.
                if (state.blend == GpuBlend::opaque()) {
                    gl.disable(GL_BLEND);
                } else {
                    gl.enable(GL_BLEND);
                    gl.blendFuncSeparate(toGl(state.blend.srcColor), toGl(state.blend.dstColor),
                                         toGl(state.blend.srcAlpha), toGl(state.blend.dstAlpha));
                    gl.blendEquation(GL_FUNC_ADD);
                }
                // The flat program samples nothing, so its vertex layout leaves out texture
                // coordinates. That layout has to match the device's as well.
                if (state.texture == GpuTextureKind::None) {
                    gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
                    gl.useProgram(m_inputs.flatProgram);
                } else {
                    gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
                    gl.useProgram(m_inputs.textureProgram);
                    gl.bindTexture(GL_TEXTURE_2D, textures[size_t(state.texture)]);
                }
                gl.drawArrays(GL_TRIANGLES, 0, 6);
                // The driver builds the state's code when the draw is carried out.
                gl.finish();
            }
            // Skipped states are counted too, so the count remains a position in the list: a value
            // of 3 means states 0 to 2 have been dealt with. It rises only after finish(), when
            // the draw has been carried out.
            m_drawn.fetch_add(1, std::memory_order_acq_rel);
        }
        // The clean-up needs the context current, so it comes before the end of the block. A
        // stopped loop passes through here as well.
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.deleteFramebuffers(1, &framebuffer);
        gl.deleteTextures(GLsizei(std::size(textures)), textures);
    }
    markFinished();
}

}  // namespace lumi

#endif
