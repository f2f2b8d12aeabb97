#pragma once
// The GL calls the platform makes, each queued for the render thread or run there and
// waited for (see RenderThread.h). GL.h maps the gl names onto these.
#include <GL/glcorearb.h>

#include <functional>

namespace gale::glcall {
// Reads and clears the error flags where the queued calls run, without waiting for them;
// an error found is handed to report on the main thread at its next wait or swap.
void checkErrorsLater(std::function<void(GLenum)> report);
// Copies size bytes from data into the bound buffer at offset, through an unsynchronised
// mapping where the calls run. The caller keeps data as it is until the queue has run
// (RenderThread::finish).
void uploadToBoundBuffer(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
// Makes the calls queued after this wait, where they run, until the fence is signalled,
// and deletes it; the caller does not wait.
void waitForSyncThenDelete(GLsync sync);

// Takes GL_TEXTURE0 plus the unit, where BindSampler takes the bare unit number: the pair for unit
// 3 is GL_TEXTURE0 + 3 here and 3 there. A later BindTexture acts on the unit chosen here.
void ActiveTexture(GLenum texture);
void AttachShader(GLuint program, GLuint shader);
void BindBuffer(GLenum target, GLuint buffer);
void BindFramebuffer(GLenum target, GLuint framebuffer);
void BindRenderbuffer(GLenum target, GLuint renderbuffer);
void BindSampler(GLuint unit, GLuint sampler);
void BindTexture(GLenum target, GLuint texture);
void BindVertexArray(GLuint array);
void BlendEquation(GLenum mode);
void BlendFunc(GLenum sfactor, GLenum dfactor);
// The rectangles are given by two corners, not by a corner and a size, and swapping a pair of them
// on one side mirrors the picture: srcY0 0, srcY1 100 onto dstY0 100, dstY1 0 turns it upside
// down.
void BlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                     GLint dstY1, GLbitfield mask, GLenum filter);
// Replaces the bound buffer's whole store, with size in bytes. With null data the store is
// allocated but its contents are undefined until something such as uploadToBoundBuffer writes
// them.
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
// The scissor box, ColorMask and StencilMask limit a clear as they limit drawing, so leftover
// state from an earlier pass can leave part of the target uncleared.
void Clear(GLbitfield mask);
void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void ClearDepth(GLdouble depth);
void ClearStencil(GLint s);
void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void CompileShader(GLuint shader);
GLuint CreateProgram();
GLuint CreateShader(GLenum type);
// For this and the other deletes that take an array, n counts names, not bytes, and GL passes over
// zeros among them.
void DeleteBuffers(GLsizei n, const GLuint* buffers);
void DeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
void DeleteProgram(GLuint program);
void DeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers);
void DeleteSamplers(GLsizei count, const GLuint* samplers);
// A shader still attached to a program is only marked, and goes once no program holds it. It may
// therefore be deleted straight after a link without harming the program.
void DeleteShader(GLuint shader);
void DeleteSync(GLsync sync);
void DeleteTextures(GLsizei n, const GLuint* textures);
void DeleteVertexArrays(GLsizei n, const GLuint* arrays);
void Disable(GLenum cap);
void DisableVertexAttribArray(GLuint index);
void DrawArrays(GLenum mode, GLint first, GLsizei count);
// With an element buffer bound, indices is a byte offset into it cast to a pointer. Starting at
// the seventh 16-bit index means offset 12, and with basevertex 100 an index of 2 fetches vertex
// 102.
void DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint basevertex);
void Enable(GLenum cap);
void EnableVertexAttribArray(GLuint index);
// The fence is signalled once the GL commands issued before it have completed. It must be deleted
// just once, by DeleteSync or by waitForSyncThenDelete, not by both.
GLsync FenceSync(GLenum condition, GLbitfield flags);
void Finish();
void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer);
void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level);
void GenBuffers(GLsizei n, GLuint* buffers);
void GenFramebuffers(GLsizei n, GLuint* framebuffers);
void GenRenderbuffers(GLsizei n, GLuint* renderbuffers);
void GenSamplers(GLsizei count, GLuint* samplers);
void GenTextures(GLsizei n, GLuint* textures);
void GenVertexArrays(GLsizei n, GLuint* arrays);
// The program must have been linked. The result is -1 for a name that is not an active attribute,
// which includes one the shader declares but does not use.
GLint GetAttribLocation(GLuint program, const GLchar* name);
// Reading an error flag clears it, so an error taken here is no longer there for a later
// checkErrorsLater to report.
GLenum GetError();
void GetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* params);
void GetIntegerv(GLenum pname, GLint* data);
// bufSize includes room for the terminating zero, while the count written to length leaves it out.
void GetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void GetProgramiv(GLuint program, GLenum pname, GLint* params);
void GetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void GetShaderiv(GLuint shader, GLenum pname, GLint* params);
const GLubyte* GetString(GLenum name);
GLint GetUniformLocation(GLuint program, const GLchar* name);
GLboolean IsEnabled(GLenum cap);
// Failure is not returned; it shows in GL_LINK_STATUS through GetProgramiv. A successful relink
// resets uniforms and may move their locations, so locations looked up before it must be fetched
// again.
void LinkProgram(GLuint program);
// Stays in force for later uploads and reads. With the default alignment of 4, a row of three RGB
// byte pixels is taken as 12 bytes, not 9, unless GL_UNPACK_ALIGNMENT is set to 1.
void PixelStorei(GLenum pname, GLint param);
void ReadBuffer(GLenum src);
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void RenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);
void SamplerParameteri(GLuint sampler, GLenum pname, GLint param);
// The origin is the lower left corner. A box 20 high whose top is 10 below the top of a target 100
// high needs y = 100 - 10 - 20 = 70.
void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
// A null length means each string ends with a zero; otherwise length holds one entry per string,
// and a negative entry marks that string as zero-terminated.
void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length);
// The mask applies to both ref and the stored value before they are compared: with mask 0x0F, a
// ref of 0x13 compares as 3. Which bits get written is StencilMask's business.
void StencilFunc(GLenum func, GLint ref, GLuint mask);
void StencilMask(GLuint mask);
void StencilOp(GLenum fail, GLenum zfail, GLenum zpass);
// Defines the level anew, size and format included; border must be 0. Null pixels with no unpack
// buffer bound allocate the level and leave its contents undefined.
void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void TexParameteri(GLenum target, GLenum pname, GLint param);
// Writes into a level that already exists, and the rectangle must lie inside it; going over an
// edge is a GL error, not a clipped upload.
void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels);
// The Uniform calls set values in the program made current by UseProgram, so that comes first. A
// location of -1 is ignored without an error, so a uniform that was not found needs no special
// case.
void Uniform1f(GLint location, GLfloat v0);
// In the array forms count is the number of uniform elements, not of numbers: Uniform3fv with
// count 2 reads six floats.
void Uniform1fv(GLint location, GLsizei count, const GLfloat* value);
void Uniform1i(GLint location, GLint v0);
void Uniform1iv(GLint location, GLsizei count, const GLint* value);
void Uniform2f(GLint location, GLfloat v0, GLfloat v1);
void Uniform2fv(GLint location, GLsizei count, const GLfloat* value);
void Uniform2i(GLint location, GLint v0, GLint v1);
void Uniform2iv(GLint location, GLsizei count, const GLint* value);
void Uniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2);
void Uniform3fv(GLint location, GLsizei count, const GLfloat* value);
void Uniform3iv(GLint location, GLsizei count, const GLint* value);
void Uniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
void Uniform4fv(GLint location, GLsizei count, const GLfloat* value);
void Uniform4iv(GLint location, GLsizei count, const GLint* value);
// With transpose false the numbers are read column by column. count is in matrices, so
// UniformMatrix4fv with count 2 reads 32 floats.
void UniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void UniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void UseProgram(GLuint program);
// Sets the constant a vertex shader input reads while its array is disabled.
void VertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
// Ties the attribute to the buffer bound to GL_ARRAY_BUFFER at this call, so BindBuffer must come
// first; binding another one later does not change it. pointer is then a byte offset, and a stride
// of 0 means tightly packed.
void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                         const void* pointer);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
}  // namespace gale::glcall

#ifndef GALE_GLCALLS_DECLARATIONS_ONLY
// These replace the bare name, so taking a function's address is redirected as well as calling it.
// The leading :: makes them resolve from inside any namespace. They come after the GL header is
// included, so its own text is not rewritten.
#define glActiveTexture ::gale::glcall::ActiveTexture
#define glAttachShader ::gale::glcall::AttachShader
#define glBindBuffer ::gale::glcall::BindBuffer
#define glBindFramebuffer ::gale::glcall::BindFramebuffer
#define glBindRenderbuffer ::gale::glcall::BindRenderbuffer
#define glBindSampler ::gale::glcall::BindSampler
#define glBindTexture ::gale::glcall::BindTexture
#define glBindVertexArray ::gale::glcall::BindVertexArray
#define glBlendEquation ::gale::glcall::BlendEquation
#define glBlendFunc ::gale::glcall::BlendFunc
#define glBlitFramebuffer ::gale::glcall::BlitFramebuffer
#define glBufferData ::gale::glcall::BufferData
#define glClear ::gale::glcall::Clear
#define glClearColor ::gale::glcall::ClearColor
#define glClearDepth ::gale::glcall::ClearDepth
#define glClearStencil ::gale::glcall::ClearStencil
#define glColorMask ::gale::glcall::ColorMask
#define glCompileShader ::gale::glcall::CompileShader
#define glCreateProgram ::gale::glcall::CreateProgram
#define glCreateShader ::gale::glcall::CreateShader
#define glDeleteBuffers ::gale::glcall::DeleteBuffers
#define glDeleteFramebuffers ::gale::glcall::DeleteFramebuffers
#define glDeleteProgram ::gale::glcall::DeleteProgram
#define glDeleteRenderbuffers ::gale::glcall::DeleteRenderbuffers
#define glDeleteSamplers ::gale::glcall::DeleteSamplers
#define glDeleteShader ::gale::glcall::DeleteShader
#define glDeleteSync ::gale::glcall::DeleteSync
#define glDeleteTextures ::gale::glcall::DeleteTextures
#define glDeleteVertexArrays ::gale::glcall::DeleteVertexArrays
#define glDisable ::gale::glcall::Disable
#define glDisableVertexAttribArray ::gale::glcall::DisableVertexAttribArray
#define glDrawArrays ::gale::glcall::DrawArrays
#define glDrawElementsBaseVertex ::gale::glcall::DrawElementsBaseVertex
#define glEnable ::gale::glcall::Enable
#define glEnableVertexAttribArray ::gale::glcall::EnableVertexAttribArray
#define glFenceSync ::gale::glcall::FenceSync
#define glFinish ::gale::glcall::Finish
#define glFramebufferRenderbuffer ::gale::glcall::FramebufferRenderbuffer
#define glFramebufferTexture2D ::gale::glcall::FramebufferTexture2D
#define glGenBuffers ::gale::glcall::GenBuffers
#define glGenFramebuffers ::gale::glcall::GenFramebuffers
#define glGenRenderbuffers ::gale::glcall::GenRenderbuffers
#define glGenSamplers ::gale::glcall::GenSamplers
#define glGenTextures ::gale::glcall::GenTextures
#define glGenVertexArrays ::gale::glcall::GenVertexArrays
#define glGetAttribLocation ::gale::glcall::GetAttribLocation
#define glGetError ::gale::glcall::GetError
#define glGetFramebufferAttachmentParameteriv ::gale::glcall::GetFramebufferAttachmentParameteriv
#define glGetIntegerv ::gale::glcall::GetIntegerv
#define glGetProgramInfoLog ::gale::glcall::GetProgramInfoLog
#define glGetProgramiv ::gale::glcall::GetProgramiv
#define glGetShaderInfoLog ::gale::glcall::GetShaderInfoLog
#define glGetShaderiv ::gale::glcall::GetShaderiv
#define glGetString ::gale::glcall::GetString
#define glGetUniformLocation ::gale::glcall::GetUniformLocation
#define glIsEnabled ::gale::glcall::IsEnabled
#define glLinkProgram ::gale::glcall::LinkProgram
#define glPixelStorei ::gale::glcall::PixelStorei
#define glReadBuffer ::gale::glcall::ReadBuffer
#define glReadPixels ::gale::glcall::ReadPixels
#define glRenderbufferStorage ::gale::glcall::RenderbufferStorage
#define glSamplerParameteri ::gale::glcall::SamplerParameteri
#define glScissor ::gale::glcall::Scissor
#define glShaderSource ::gale::glcall::ShaderSource
#define glStencilFunc ::gale::glcall::StencilFunc
#define glStencilMask ::gale::glcall::StencilMask
#define glStencilOp ::gale::glcall::StencilOp
#define glTexImage2D ::gale::glcall::TexImage2D
#define glTexParameteri ::gale::glcall::TexParameteri
#define glTexSubImage2D ::gale::glcall::TexSubImage2D
#define glUniform1f ::gale::glcall::Uniform1f
#define glUniform1fv ::gale::glcall::Uniform1fv
#define glUniform1i ::gale::glcall::Uniform1i
#define glUniform1iv ::gale::glcall::Uniform1iv
#define glUniform2f ::gale::glcall::Uniform2f
#define glUniform2fv ::gale::glcall::Uniform2fv
#define glUniform2i ::gale::glcall::Uniform2i
#define glUniform2iv ::gale::glcall::Uniform2iv
#define glUniform3f ::gale::glcall::Uniform3f
#define glUniform3fv ::gale::glcall::Uniform3fv
#define glUniform3iv ::gale::glcall::Uniform3iv
#define glUniform4f ::gale::glcall::Uniform4f
#define glUniform4fv ::gale::glcall::Uniform4fv
#define glUniform4iv ::gale::glcall::Uniform4iv
#define glUniformMatrix2fv ::gale::glcall::UniformMatrix2fv
#define glUniformMatrix3fv ::gale::glcall::UniformMatrix3fv
#define glUniformMatrix4fv ::gale::glcall::UniformMatrix4fv
#define glUseProgram ::gale::glcall::UseProgram
#define glVertexAttrib4f ::gale::glcall::VertexAttrib4f
#define glVertexAttribPointer ::gale::glcall::VertexAttribPointer
// Each gl-named function declared above has its line in this list. A new one needs both, since a
// gl name without a line is not redirected.
#define glViewport ::gale::glcall::Viewport
#endif
