// Kept apart from GL.h's mapping of the gl names, so these reach the library's own.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/gale/RenderThread.h"

// The declarations only: this file calls the library's own names.
#define GALE_GLCALLS_DECLARATIONS_ONLY 1
#include "platform/gale/GLCalls.h"

namespace gale::glcall {

namespace {
// The thread's fences are made when it reaches them: the caller gets this stand-in at
// once, which holds the real fence by the time anything waits on it.
struct QueuedFence {
  GLsync fence = nullptr;
};
QueuedFence* queued(GLsync sync) { return reinterpret_cast<QueuedFence*>(sync); }

// State the main thread set or asked for before, kept so that asking again needs no wait
// for the render thread: per context (a new render thread starts afresh), -1 while
// unknown, and kept and read only by the thread that queues calls.
struct Tracked {
  uint64_t context = 0;
  GLint drawFramebuffer = -1;
  GLint windowStencilBits = -1;
  bool unpackPlain = true;  // no unpack row length, skips or image height set
};
Tracked& tracked() {
  static Tracked t;
  if (t.context != RenderThread::contextCount()) t = Tracked{RenderThread::contextCount()};
  return t;
}

// Calls that read an array of the caller's: the values are copied for the queue.
template <class T, class F>
void postWithCopy(const T* values, size_t count, F&& call) {
  if (!RenderThread::queuesCalls()) {
    call(values);
    return;
  }
  // A uniform's few values travel in the call itself, so the queue keeps them in place.
  constexpr size_t kInCall = 16;
  if (QueuedCalls::inPlace && count <= kInCall) {
    std::array<T, kInCall> copy{};
    std::copy_n(values, count, copy.begin());
    RenderThread::post([copy, call] { call(copy.data()); });
    return;
  }
  RenderThread::post([copy = std::vector<T>(values, values + count), call] { call(copy.data()); });
}
}  // namespace

void checkErrorsLater(std::function<void(GLenum)> report) {
  RenderThread::post([report = std::move(report)] {
    const GLenum error = ::glGetError();
    if (error == GL_NO_ERROR) return;
    while (::glGetError() != GL_NO_ERROR) {
    }
    RenderThread::onMainThread([report, error] { report(error); });
  });
}

void uploadToBoundBuffer(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  RenderThread::post([=] {
    void* to = ::glMapBufferRange(target, offset, size,
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (!to) return;
    std::memcpy(to, data, static_cast<size_t>(size));
    ::glUnmapBuffer(target);
  });
}

// --- calls of values only: queued ----------------------------------------------------
#define GALE_QUEUED(Name, Params, Args) \
  void Name Params { RenderThread::post([=] { ::gl##Name Args; }); }
GALE_QUEUED(ActiveTexture, (GLenum texture), (texture))
GALE_QUEUED(AttachShader, (GLuint program, GLuint shader), (program, shader))
GALE_QUEUED(BindBuffer, (GLenum target, GLuint buffer), (target, buffer))
GALE_QUEUED(BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
GALE_QUEUED(BindSampler, (GLuint unit, GLuint sampler), (unit, sampler))
GALE_QUEUED(BindTexture, (GLenum target, GLuint texture), (target, texture))
GALE_QUEUED(BindVertexArray, (GLuint array), (array))
GALE_QUEUED(BlendEquation, (GLenum mode), (mode))
GALE_QUEUED(BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
GALE_QUEUED(BlitFramebuffer,
            (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,
             GLbitfield mask, GLenum filter),
            (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))
GALE_QUEUED(Clear, (GLbitfield mask), (mask))
GALE_QUEUED(ClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
GALE_QUEUED(ClearDepth, (GLdouble depth), (depth))
GALE_QUEUED(ClearStencil, (GLint s), (s))
GALE_QUEUED(ColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha))
GALE_QUEUED(CompileShader, (GLuint shader), (shader))
GALE_QUEUED(DeleteProgram, (GLuint program), (program))
GALE_QUEUED(DeleteShader, (GLuint shader), (shader))
GALE_QUEUED(Disable, (GLenum cap), (cap))
GALE_QUEUED(DisableVertexAttribArray, (GLuint index), (index))
GALE_QUEUED(Enable, (GLenum cap), (cap))
GALE_QUEUED(EnableVertexAttribArray, (GLuint index), (index))
GALE_QUEUED(FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
            (target, attachment, renderbuffertarget, renderbuffer))
GALE_QUEUED(FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
            (target, attachment, textarget, texture, level))
GALE_QUEUED(LinkProgram, (GLuint program), (program))
GALE_QUEUED(ReadBuffer, (GLenum src), (src))
GALE_QUEUED(RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
            (target, internalformat, width, height))
GALE_QUEUED(SamplerParameteri, (GLuint sampler, GLenum pname, GLint param), (sampler, pname, param))
GALE_QUEUED(Scissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
GALE_QUEUED(StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
GALE_QUEUED(StencilMask, (GLuint mask), (mask))
GALE_QUEUED(StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
GALE_QUEUED(TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
GALE_QUEUED(Uniform1f, (GLint location, GLfloat v0), (location, v0))
GALE_QUEUED(Uniform1i, (GLint location, GLint v0), (location, v0))
GALE_QUEUED(Uniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
GALE_QUEUED(Uniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))
GALE_QUEUED(Uniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))
GALE_QUEUED(Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3))
GALE_QUEUED(UseProgram, (GLuint program), (program))
GALE_QUEUED(VertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w))
GALE_QUEUED(Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

void BindFramebuffer(GLenum target, GLuint framebuffer) {
  if (target != GL_READ_FRAMEBUFFER && RenderThread::queuesCalls())
    tracked().drawFramebuffer = static_cast<GLint>(framebuffer);
  RenderThread::post([=] { ::glBindFramebuffer(target, framebuffer); });
}
void DrawArrays(GLenum mode, GLint first, GLsizei count) {
  RenderThread::post([=] { ::glDrawArrays(mode, first, count); });
  RenderThread::flush();
}
void Finish() {
  RenderThread::call([] { ::glFinish(); });
}
void PixelStorei(GLenum pname, GLint param) {
  // Rows of four-byte pixels are whole words under any alignment; the rest changes layout.
  if (pname != GL_UNPACK_ALIGNMENT && pname != GL_PACK_ALIGNMENT && pname != GL_PACK_ROW_LENGTH &&
      pname != GL_PACK_SKIP_ROWS && pname != GL_PACK_SKIP_PIXELS && RenderThread::queuesCalls())
    tracked().unpackPlain = false;
  RenderThread::post([=] { ::glPixelStorei(pname, param); });
}

// --- calls that read the caller's memory: copied and queued -------------------------
#define GALE_UNIFORM_ARRAY(Name, Type, Per)                                                  \
  void Name(GLint location, GLsizei count, const Type* value) {                             \
    postWithCopy(value, static_cast<size_t>(count) * (Per),                                 \
                 [location, count](const Type* v) { ::gl##Name(location, count, v); });    \
  }
#define GALE_UNIFORM_MATRIX(Name, Per)                                                       \
  void Name(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {      \
    postWithCopy(value, static_cast<size_t>(count) * (Per), [location, count, transpose](const GLfloat* v) { \
      ::gl##Name(location, count, transpose, v);                                             \
    });                                                                                      \
  }
#define GALE_DELETE_NAMES(Name)                                                              \
  void Name(GLsizei n, const GLuint* names) {                                               \
    postWithCopy(names, static_cast<size_t>(n), [n](const GLuint* v) { ::gl##Name(n, v); }); \
  }
GALE_UNIFORM_ARRAY(Uniform1fv, GLfloat, 1)
GALE_UNIFORM_ARRAY(Uniform2fv, GLfloat, 2)
GALE_UNIFORM_ARRAY(Uniform3fv, GLfloat, 3)
GALE_UNIFORM_ARRAY(Uniform4fv, GLfloat, 4)
GALE_UNIFORM_ARRAY(Uniform1iv, GLint, 1)
GALE_UNIFORM_ARRAY(Uniform2iv, GLint, 2)
GALE_UNIFORM_ARRAY(Uniform3iv, GLint, 3)
GALE_UNIFORM_ARRAY(Uniform4iv, GLint, 4)
GALE_UNIFORM_MATRIX(UniformMatrix2fv, 4)
GALE_UNIFORM_MATRIX(UniformMatrix3fv, 9)
GALE_UNIFORM_MATRIX(UniformMatrix4fv, 16)
GALE_DELETE_NAMES(DeleteBuffers)
void DeleteFramebuffers(GLsizei n, const GLuint* names) {
  if (RenderThread::queuesCalls()) {
    Tracked& t = tracked();
    for (GLsizei i = 0; i < n; ++i)
      if (static_cast<GLint>(names[i]) == t.drawFramebuffer) t.drawFramebuffer = 0;
  }
  postWithCopy(names, static_cast<size_t>(n), [n](const GLuint* v) { ::glDeleteFramebuffers(n, v); });
}
GALE_DELETE_NAMES(DeleteRenderbuffers)
GALE_DELETE_NAMES(DeleteSamplers)
GALE_DELETE_NAMES(DeleteTextures)
GALE_DELETE_NAMES(DeleteVertexArrays)

// Pointers that are offsets into a bound buffer. A draw is handed to the thread at once,
// so the driver works on it while the caller prepares the next.
void DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint basevertex) {
  RenderThread::post([=] { ::glDrawElementsBaseVertex(mode, count, type, indices, basevertex); });
  RenderThread::flush();
}
void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                         const void* pointer) {
  RenderThread::post([=] { ::glVertexAttribPointer(index, size, type, normalized, stride, pointer); });
}

// Storage without data to copy is queued; with data, the caller's is read in place.
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  if (!data) {
    RenderThread::post([=] { ::glBufferData(target, size, nullptr, usage); });
    return;
  }
  RenderThread::call([&] { ::glBufferData(target, size, data, usage); });
}

GLsync FenceSync(GLenum condition, GLbitfield flags) {
  auto* fence = new QueuedFence;
  RenderThread::post([=] { fence->fence = ::glFenceSync(condition, flags); });
  return reinterpret_cast<GLsync>(fence);
}
namespace {
// Deletes the stand-in and its fence where the calls run, waiting for the fence first
// when asked (a second at most: a lost fence must not stop the frames).
void deleteQueuedFence(GLsync sync, bool waitFirst) {
  if (!sync) return;
  RenderThread::post([fence = queued(sync), waitFirst] {
    if (fence->fence) {
      if (waitFirst) ::glClientWaitSync(fence->fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
      ::glDeleteSync(fence->fence);
    }
    delete fence;
  });
}
}  // namespace
void DeleteSync(GLsync sync) { deleteQueuedFence(sync, false); }
void waitForSyncThenDelete(GLsync sync) { deleteQueuedFence(sync, true); }

// --- calls that answer or use the caller's memory in place: waited for ----------------
GLuint CreateProgram() { return RenderThread::call([] { return ::glCreateProgram(); }); }
GLuint CreateShader(GLenum type) { return RenderThread::call([&] { return ::glCreateShader(type); }); }
#define GALE_GEN_NAMES(Name) \
  void Name(GLsizei n, GLuint* names) { RenderThread::call([&] { ::gl##Name(n, names); }); }
GALE_GEN_NAMES(GenBuffers)
GALE_GEN_NAMES(GenFramebuffers)
GALE_GEN_NAMES(GenRenderbuffers)
GALE_GEN_NAMES(GenSamplers)
GALE_GEN_NAMES(GenTextures)
GALE_GEN_NAMES(GenVertexArrays)
GLint GetAttribLocation(GLuint program, const GLchar* name) {
  return RenderThread::call([&] { return ::glGetAttribLocation(program, name); });
}
GLint GetUniformLocation(GLuint program, const GLchar* name) {
  return RenderThread::call([&] { return ::glGetUniformLocation(program, name); });
}
GLenum GetError() { return RenderThread::call([] { return ::glGetError(); }); }
void GetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* params) {
  // The window's own framebuffer keeps its attachments for the context's life.
  Tracked* t = RenderThread::queuesCalls() ? &tracked() : nullptr;
  const bool windowStencilSize = t && target == GL_DRAW_FRAMEBUFFER && attachment == GL_STENCIL &&
                                 pname == GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE && t->drawFramebuffer == 0;
  if (windowStencilSize && t->windowStencilBits >= 0) {
    *params = t->windowStencilBits;
    return;
  }
  RenderThread::call([&] { ::glGetFramebufferAttachmentParameteriv(target, attachment, pname, params); });
  if (windowStencilSize) t->windowStencilBits = *params;
}
void GetIntegerv(GLenum pname, GLint* data) {
  Tracked* t = pname == GL_DRAW_FRAMEBUFFER_BINDING && RenderThread::queuesCalls() ? &tracked() : nullptr;
  if (t && t->drawFramebuffer >= 0) {
    *data = t->drawFramebuffer;
    return;
  }
  RenderThread::call([&] { ::glGetIntegerv(pname, data); });
  if (t) t->drawFramebuffer = *data;
}
void GetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  RenderThread::call([&] { ::glGetProgramInfoLog(program, bufSize, length, infoLog); });
}
void GetProgramiv(GLuint program, GLenum pname, GLint* params) {
  RenderThread::call([&] { ::glGetProgramiv(program, pname, params); });
}
void GetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  RenderThread::call([&] { ::glGetShaderInfoLog(shader, bufSize, length, infoLog); });
}
void GetShaderiv(GLuint shader, GLenum pname, GLint* params) {
  RenderThread::call([&] { ::glGetShaderiv(shader, pname, params); });
}
const GLubyte* GetString(GLenum name) { return RenderThread::call([&] { return ::glGetString(name); }); }
GLboolean IsEnabled(GLenum cap) { return RenderThread::call([&] { return ::glIsEnabled(cap); }); }
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  RenderThread::call([&] { ::glReadPixels(x, y, width, height, format, type, pixels); });
}
void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) {
  RenderThread::call([&] { ::glShaderSource(shader, count, string, length); });
}
// Pictures of four bytes a pixel, as the platform uploads them, are copied and queued up
// to a size, so a changed text does not make the frame wait for the draws before it;
// larger ones, and any other layout, are read in place.
namespace {
constexpr size_t kQueuedPictureBytes = size_t{1} << 20;
size_t queuedPictureBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  if (!pixels || !RenderThread::queuesCalls() || !tracked().unpackPlain) return 0;
  if ((format != GL_RGBA && format != GL_BGRA) || type != GL_UNSIGNED_BYTE) return 0;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  return bytes <= kQueuedPictureBytes ? bytes : 0;
}

// The copied pictures queued and not yet uploaded. A frame that uploads a play state's
// sheets strip by strip would otherwise queue a copy of them all (tens of megabytes) ahead
// of the render thread: past the bound, a picture waits for the queue and is read in place.
constexpr size_t kQueuedCopiesBound = size_t{4} << 20;
std::atomic<size_t> gQueuedCopyBytes{0};

// Counts a queued copy's bytes until the call holding it is let go, run or not.
class CountedCopy {
 public:
  explicit CountedCopy(size_t bytes) : bytes_(bytes) { gQueuedCopyBytes.fetch_add(bytes_, std::memory_order_relaxed); }
  CountedCopy(const CountedCopy& other) : CountedCopy(other.bytes_) {}
  CountedCopy(CountedCopy&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}
  CountedCopy& operator=(const CountedCopy&) = delete;
  ~CountedCopy() { gQueuedCopyBytes.fetch_sub(bytes_, std::memory_order_relaxed); }

 private:
  size_t bytes_;
};

// Runs upload on the picture: queued with a copy when it is small and plainly laid out,
// else waited for, reading the caller's pixels in place.
template <class F>
void uploadPicture(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels, F&& upload) {
  const size_t bytes = queuedPictureBytes(width, height, format, type, pixels);
  if (bytes && gQueuedCopyBytes.load(std::memory_order_relaxed) + bytes <= kQueuedCopiesBound) {
    postWithCopy(static_cast<const uint8_t*>(pixels), bytes,
                 [upload, counted = CountedCopy(bytes)](const uint8_t* copy) { upload(copy); });
    return;
  }
  RenderThread::call([&] { upload(pixels); });
}
}  // namespace

void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
  uploadPicture(width, height, format, type, pixels, [=](const void* p) {
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, p);
  });
}
void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels) {
  uploadPicture(width, height, format, type, pixels, [=](const void* p) {
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, p);
  });
}

}  // namespace gale::glcall
