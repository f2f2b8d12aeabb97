#pragma once
// Off-screen filter passes on the GPU: a work image goes through each filter's shader
// passes between two render targets (and a preserved copy where a filter asks for one),
// then comes back as a bitmap. Runs on the main thread (its GL calls on the render thread),
// outside the stage renderer's frame, and leaves the default framebuffer bound.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gale/GL.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/filters/BitmapFilter.h"

namespace prism::gl {

class FilterPasses {
 public:
  FilterPasses();
  ~FilterPasses();
  FilterPasses(const FilterPasses&) = delete;
  FilterPasses& operator=(const FilterPasses&) = delete;

  // The largest texture side of the current context (4096 without one).
  static int32_t maxTextureSize();
  // The image after every filter's passes; each filter is marked clean.
  rt::Ref<BitmapData> apply(const rt::Ref<BitmapData>& work, const FilterList& filters);
  // Passes run since this renderer was made (tests and benchmarks read it).
  int32_t passesRun() const { return passesRun_; }

  struct Target {
    GLuint texture = 0, framebuffer = 0;
    int32_t width = 0, height = 0;
  };

 private:
  struct Program;
  Program* program(const Shader& shader);
  void makeTarget(Target& t, int32_t width, int32_t height);
  void dropTarget(Target& t);
  // One pass: the source drawn through the shader into the target, cleared first. The
  // preserved image stands for the preserved target wherever a shader samples it.
  void draw(const Target& source, const Target& target, Shader& shader, bool smooth, const Target* preserved,
            const BitmapData* preservedImage);

  std::unordered_map<std::string, std::unique_ptr<Program>> programs_;
  rt::Ref<BitmapFilterShader> copy_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<GLuint> inputTextures_;
  int32_t passesRun_ = 0;
};

}  // namespace prism::gl
