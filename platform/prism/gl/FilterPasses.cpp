/*
 * Runs a list of bitmap filters on the GPU and returns the outcome as a new bitmap. The work image
 * is uploaded premultiplied, each shader pass draws from one target into another and swaps the
 * two, and the last one written is read back to straight colour. Programs, the vertex array and
 * buffer, and the input textures are kept between calls, while targets live for one call of apply.
 * The drawing helpers rely on apply having turned off blending, scissor and stencil and having
 * created the vertex array and buffer.
 */
#include "platform/prism/gl/FilterPasses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gale/RenderThread.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/Num.h"

namespace prism::gl {

// An id of 0 marks sources that failed to build, and a location of -1 an attribute or uniform the
// program does not have. The uniform cache stores -1 as well, so a missing name is looked up just
// once.
struct FilterPasses::Program {
  GLuint id = 0;
  GLint position = -1, coord = -1;
  std::unordered_map<std::string, GLint> uniforms;
  GLint uniform(const std::string& name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint at = glGetUniformLocation(id, name.c_str());
    uniforms.emplace(name, at);
    return at;
  }
};

namespace {

bool hasContext() { return gale::RenderThread::hasContext(); }

}  // namespace

FilterPasses::FilterPasses() { copy_ = rt::make<BitmapFilterShader>(); }

FilterPasses::~FilterPasses() {
  // GL objects can be deleted only while a context is there, so without one the ids are simply
  // dropped.
  if (!hasContext()) return;
  for (auto& [key, p] : programs_)
    if (p->id) glDeleteProgram(p->id);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (!inputTextures_.empty()) glDeleteTextures(static_cast<GLsizei>(inputTextures_.size()), inputTextures_.data());
}

int32_t FilterPasses::maxTextureSize() {
  static int32_t size = 0;
  // The size is stored only once a context has reported a positive value. Until then callers get
  // 4096, and the next call asks again.
  if (size == 0 && hasContext()) {
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    size = value > 0 ? value : 0;
  }
  return size > 0 ? size : 4096;
}

FilterPasses::Program* FilterPasses::program(const Shader& shader) {
  std::string vertex = shader.get_glVertexSource().isNull() ? "" : shader.get_glVertexSource().text();
  std::string fragment = shader.get_glFragmentSource().isNull() ? "" : shader.get_glFragmentSource().text();
  // The zero character separates the two sources, so "ab" with "c" and "a" with "bc" get different
  // keys.
  std::string key = vertex + '\0' + fragment;
  auto it = programs_.find(key);
  // A cached failure returns null straight away, so broken sources are not compiled again on every
  // draw.
  if (it != programs_.end()) return it->second->id ? it->second.get() : nullptr;
  auto p = std::make_unique<Program>();
  std::string error;  // a filter that does not build draws nothing, unreported
  p->id = buildProgram(vertex, fragment, error);
  if (p->id) {
    p->position = glGetAttribLocation(p->id, "prism_Position");
    p->coord = glGetAttribLocation(p->id, "prism_TextureCoord");
  }
  // Taken before p is moved into the map. The map owns the Program through its unique_ptr, so the
  // returned pointer stays valid as more entries are added.
  Program* out = p->id ? p.get() : nullptr;
  programs_.emplace(std::move(key), std::move(p));
  return out;
}

// Leaves the new texture and framebuffer bound and the viewport at the target's size. The clear
// matters because a new texture's contents are undefined, and it covers the whole target only with
// the scissor test off.
void FilterPasses::makeTarget(Target& t, int32_t width, int32_t height) {
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
}

void FilterPasses::dropTarget(Target& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.texture) glDeleteTextures(1, &t.texture);
  // The reset puts the ids back to 0, so dropping a target twice, or one that was never made,
  // deletes nothing.
  t = Target();
}

void FilterPasses::draw(const Target& source, const Target& target, Shader& shader, bool smooth,
                        const Target* preserved, const BitmapData* preservedImage) {
  Program* p = program(shader);
  // The target is cleared before the program is checked, so a shader that did not build leaves a
  // transparent image instead of the pixels of an earlier pass.
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!p) return;
  ++passesRun_;
  glUseProgram(p->id);
  // The matrix turns pixels into clip space: with w = 200, x = 0 gives -1 and x = 200 gives 2 /
  // 200 * 200 - 1 = 1.
  const float w = static_cast<float>(target.width), h = static_cast<float>(target.height);
  // Pixels (0, 0) .. (w, h) over the whole target, row 0 of the image at row 0.
  const float matrix[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
  glUniformMatrix4fv(p->uniform("prism_Matrix"), 1, GL_FALSE, matrix);
  glUniform2f(p->uniform("prism_TextureSize"), static_cast<float>(source.width), static_cast<float>(source.height));
  // The shader's own parameters, as its sources declare them.
  std::vector<float> values;
  auto uniformFloats = [&](const ShaderParameterBase& param) {
    if (!param.__isUniform || param.name.isNull()) return;
    const std::string& name = param.name.text();
    // Names with this prefix belong to the pass, which sets them itself, so a parameter cannot
    // override them.
    if (name.rfind("prism_", 0) == 0) return;
    param.valuesAsFloats(values);
    if (values.empty()) return;
    GLint at = p->uniform(name);
    if (at < 0) return;
    const int32_t n = param.__length;
    // Pads short values with zeros so that the reads below stay in range: a parameter of length 4
    // holding two values is sent as (x, y, 0, 0).
    values.resize(std::max<size_t>(values.size(), static_cast<size_t>(n)), 0.0f);
    if (param.kind() == ShaderParameterKind::Float) {
      switch (n) {
        case 1: glUniform1f(at, values[0]); break;
        case 2: glUniform2f(at, values[0], values[1]); break;
        case 3: glUniform3f(at, values[0], values[1], values[2]); break;
        case 4: glUniform4f(at, values[0], values[1], values[2], values[3]); break;
        case 16: glUniformMatrix4fv(at, 1, GL_FALSE, values.data()); break;
        default: break;
      }
    } else {
      // Int and bool parameters both go up as integers. A length without a case here, as in the
      // float switch, sets nothing.
      switch (n) {
        case 1: glUniform1i(at, rt::clampToInt<GLint>(values[0])); break;
        case 2: glUniform2i(at, rt::clampToInt<GLint>(values[0]), rt::clampToInt<GLint>(values[1])); break;
        default: break;
      }
    }
  };
  for (const auto& param : shader.__paramFloat) uniformFloats(*param);
  for (const auto& param : shader.__paramInt) uniformFloats(*param);
  for (const auto& param : shader.__paramBool) uniformFloats(*param);

  // Filtering is a property of the texture, not of the pass, so it is set again on every draw: the
  // same target may be sampled smoothly by one filter and not by the next.
  const GLint filterMode = smooth ? GL_LINEAR : GL_NEAREST;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterMode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterMode);
  // Both names read the source on unit 0. A shader may declare just one of them, since GL ignores
  // a uniform set at location -1.
  glUniform1i(p->uniform("prism_Texture"), 0);
  glUniform1i(p->uniform("bitmap"), 0);
  GLint unit = 1;
  // Counted apart from the unit, because a preserved or missing image takes a unit without using
  // one of the upload textures.
  size_t uploaded = 0;
  for (const auto& input : shader.__inputBitmapData) {
    if (!input || input->name.isNull()) continue;
    const std::string& name = input->name.text();
    if (name == "prism_Texture" || name == "bitmap") continue;
    GLint at = p->uniform(name);
    // An input the program does not use costs neither a unit nor an upload.
    if (at < 0) continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    // The match is by pointer: the placeholder bitmap stands for the preserved target, whose
    // texture is already on the GPU, so its own single pixel is never uploaded.
    if (preserved && input->input.get() == preservedImage) {
      glBindTexture(GL_TEXTURE_2D, preserved->texture);
    } else if (input->input) {
      // The pool grows to the largest number of uploads one draw has needed. Later draws reuse its
      // textures from the start and replace their contents.
      if (uploaded >= inputTextures_.size()) {
        GLuint id = 0;
        glGenTextures(1, &id);
        inputTextures_.push_back(id);
      }
      const BitmapData& bitmap = *input->input;
      std::vector<uint8_t> bytes(static_cast<size_t>(bitmap.get_width()) * bitmap.get_height() * 4);
      const auto& px = bitmap.pixels();
      for (size_t i = 0; i < px.size() && i * 4 < bytes.size(); ++i) {
        // Reorders packed ARGB into the R, G, B, A bytes GL reads: straight 0x80FF0000 is
        // premultiplied to 0x80800000 and stored as 128, 0, 0, 128.
        uint32_t v = cpu::premultiplied(px[i]);
        bytes[i * 4] = static_cast<uint8_t>(v >> 16);
        bytes[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
        bytes[i * 4 + 2] = static_cast<uint8_t>(v);
        bytes[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
      }
      glBindTexture(GL_TEXTURE_2D, inputTextures_[uploaded++]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.get_width(), bitmap.get_height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, bytes.data());
    } else {
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glUniform1i(at, unit);
    ++unit;
  }
  // Later texture binds, such as those in makeTarget, act on the active unit, so it goes back to
  // 0.
  glActiveTexture(GL_TEXTURE0);

  // Each corner is x, y, u, v: four floats, hence the stride of 16 bytes and the texture
  // coordinate at byte 8. Corners run in strip order, and v = 0 sits at y = 0, so no pass flips
  // the image.
  const float quad[] = {0, 0, 0, 0, w, 0, 1, 0, 0, h, 0, 1, w, h, 1, 1};
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
  // The vertex array is shared by all programs, whose attribute locations may differ, so arrays
  // enabled for an earlier one are switched off first.
  for (GLuint a = 0; a < 16; ++a) glDisableVertexAttribArray(a);
  if (p->position >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(p->position));
    glVertexAttribPointer(static_cast<GLuint>(p->position), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  }
  if (p->coord >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(p->coord));
    glVertexAttribPointer(static_cast<GLuint>(p->coord), 2, GL_FLOAT, GL_FALSE, 16,
                          reinterpret_cast<const void*>(8));
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

rt::Ref<BitmapData> FilterPasses::apply(const rt::Ref<BitmapData>& work, const FilterList& filters) {
  // Without a context the filters are still marked as handled, and the caller gets the work bitmap
  // itself, not a copy.
  if (!hasContext()) {
    for (const auto& f : filters)
      if (f) f->__renderDirty = false;
    return work;
  }
  // This state is saved to be put back at the end. Blending would mix a pass with its target, and
  // the scissor and stencil tests could cut parts of it away.
  GLint framebuffer = 0, viewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLboolean blending = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST),
            stencil = glIsEnabled(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
  }
  const int32_t w = work->get_width(), h = work->get_height();
  Target a, b, kept;
  makeTarget(a, w, h);
  makeTarget(b, w, h);
  {
    // The work image goes up premultiplied, as every pass expects.
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    const auto& px = work->pixels();
    for (size_t i = 0; i < px.size(); ++i) {
      uint32_t v = cpu::premultiplied(px[i]);
      bytes[i * 4] = static_cast<uint8_t>(v >> 16);
      bytes[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
      bytes[i * 4 + 2] = static_cast<uint8_t>(v);
      bytes[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
    }
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Replaces the storage makeTarget gave this texture, at the same size. Rows are w * 4 bytes,
    // so an alignment of 4 adds no padding.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  }
  // Shaders name the preserved image by this bitmap; the passes bind the preserved target.
  auto preservedImage = rt::make<BitmapData>(1, 1, true, 0);
  // From here on source points to the newest image and target to the one that may be overwritten.
  // After two passes, a to b and b to a, source is a again.
  Target* source = &a;
  Target* target = &b;
  for (const auto& filter : filters) {
    if (!filter) continue;
    const Target* preserved = nullptr;
    if (filter->__preserveObject) {
      // The copy is taken before the filter's first pass, since its passes may overwrite both a
      // and b. The target is made once, then cleared and redrawn for each later filter that needs
      // it.
      if (!kept.texture) makeTarget(kept, w, h);
      draw(*source, kept, *copy_, filter->__smooth, nullptr, nullptr);
      preserved = &kept;
    }
    for (int32_t pass = 0; pass < filter->__numShaderPasses; ++pass) {
      rt::Ref<Shader> shader =
          filter->__initShader(rt::Value(), pass, preserved ? preservedImage : rt::Ref<BitmapData>());
      // A pass without a shader leaves its target as it was; the roles still swap.
      if (shader) draw(*source, *target, *shader, filter->__smooth, preserved, preservedImage.get());
      std::swap(source, target);
    }
    filter->__renderDirty = false;
  }
  auto result = rt::make<BitmapData>(w, h, true, 0);
  {
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    // After the last swap source holds the final image; with no filters it is still the uploaded
    // work image.
    glBindFramebuffer(GL_FRAMEBUFFER, source->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    auto& px = result->editPixels();
    for (size_t i = 0; i < px.size(); ++i) {
      uint32_t r = bytes[i * 4], g = bytes[i * 4 + 1], bl = bytes[i * 4 + 2], al = bytes[i * 4 + 3];
      // Full transparency has no colour to recover, and dividing by al would be a division by
      // zero.
      if (al == 0) {
        px[i] = 0;
        continue;
      }
      // Adding al / 2 rounds to the nearest value: c = 64 with al = 128 gives (16320 + 64) / 128 =
      // 128. The cap is for shaders that output a colour above its alpha: 200 over 100 would give
      // 510.
      auto straight = [al](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + al / 2) / al); };
      px[i] = (al << 24) | (straight(r) << 16) | (straight(g) << 8) | straight(bl);
    }
  }
  dropTarget(a);
  dropTarget(b);
  dropTarget(kept);
  // The program and vertex array are left unbound rather than as they were found, unlike the
  // framebuffer, viewport and tests restored below, so drawing code that runs afterwards has to
  // bind its own.
  glUseProgram(0);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (blending) glEnable(GL_BLEND);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (stencil) glEnable(GL_STENCIL_TEST);
  return result;
}

}  // namespace prism::gl
