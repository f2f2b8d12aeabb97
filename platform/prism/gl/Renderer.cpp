#include "platform/prism/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gale/Log.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Context3D.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Shader.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/Matrix.h"

namespace prism::gl {

namespace {

std::string withoutVersionLines(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  size_t pos = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    std::string_view line(source.data() + pos, end - pos);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line.substr(first, 8) != "#version") {
      out.append(line);
      out.push_back('\n');
    }
    pos = end + 1;
  }
  return out;
}

constexpr const char* kSolidVertex =
    "attribute vec4 prism_Position;\n"
    "attribute vec4 prism_Color;\n"
    "uniform mat4 prism_Matrix;\n"
    "varying vec4 prism_Colorv;\n"
    "void main(void) {\n"
    "  prism_Colorv = prism_Color;\n"
    "  gl_Position = prism_Matrix * prism_Position;\n"
    "}\n";
constexpr const char* kSolidFragment =
    "varying vec4 prism_Colorv;\n"
    "void main(void) { gl_FragColor = prism_Colorv; }\n";

bool startsWith(const rt::String& s, const char* prefix) {
  return !s.isNull() && s.bytes().rfind(prefix, 0) == 0;
}

}  // namespace

std::string vertexSourceForCore(const std::string& source) {
  return "#version 330 core\n"
         "#define attribute in\n"
         "#define varying out\n"
         "#define texture2D texture\n" +
         withoutVersionLines(source);
}

std::string fragmentSourceForCore(const std::string& source) {
  return "#version 330 core\n"
         "#define varying in\n"
         "#define texture2D texture\n"
         "out vec4 prism_FragColor;\n"
         "#define gl_FragColor prism_FragColor\n" +
         withoutVersionLines(source);
}

struct Renderer::Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms, attributes;
  GLint uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    return uniforms[name] = id ? glGetUniformLocation(id, name) : -1;
  }
  GLint attribute(const char* name) {
    auto it = attributes.find(name);
    if (it != attributes.end()) return it->second;
    return attributes[name] = id ? glGetAttribLocation(id, name) : -1;
  }
};

struct Renderer::Texture {
  GLuint id = 0;
  int32_t width = 0, height = 0;
  uint64_t version = 0;
  rt::WeakRef<BitmapData> owner;
  bool borrowed = false;  // a texture-backed bitmap's own texture: never deleted here
};

struct Renderer::Layer {
  GLuint framebuffer = 0;
  GLuint stencil = 0;  // paths that are not convex are filled through it
  Texture texture;
  bool inUse = false;
  uint64_t lastUsed = 0;
};

struct Renderer::Vertices {
  std::vector<float> positions;  // x, y per vertex
  std::vector<float> uvs;        // u, v per vertex
  std::vector<uint32_t> indices; // empty: drawn in order
  size_t count() const { return positions.size() / 2; }
  // A w x h rectangle from the origin, sampling the texture from (0, 0) to (u, v).
  static Vertices rectangle(float w, float h, float u = 1, float v = 1) {
    Vertices quad;
    quad.positions = {0, 0, w, 0, w, h, 0, h};
    quad.uvs = {0, 0, u, 0, u, v, 0, v};
    quad.indices = {0, 1, 2, 2, 3, 0};
    return quad;
  }
};

Renderer::Renderer() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  textured_ = program(GraphicsShader::kDefaultVertexSource, GraphicsShader::kDefaultFragmentSource);
  solid_ = program(kSolidVertex, kSolidFragment);
  blank_ = std::make_unique<Texture>();
  glGenTextures(1, &blank_->id);
  glBindTexture(GL_TEXTURE_2D, blank_->id);
  const uint32_t clear = 0;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &clear);
  blank_->width = blank_->height = 1;
}

Renderer::~Renderer() {
  for (auto& [key, p] : programs_) {
    if (p->id) glDeleteProgram(p->id);
  }
  for (auto& [key, t] : textures_)
    if (!t->borrowed) glDeleteTextures(1, &t->id);
  for (auto& l : layers_) {
    glDeleteFramebuffers(1, &l->framebuffer);
    glDeleteRenderbuffers(1, &l->stencil);
    glDeleteTextures(1, &l->texture.id);
  }
  glDeleteTextures(1, &blank_->id);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
}

// --- programs and textures ----------------------------------------------------------

namespace {
GLuint compile(GLenum kind, const std::string& text, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const char* src = text.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

Renderer::Program* Renderer::program(const std::string& vertex, const std::string& fragment) {
  std::string key = vertex;
  key.push_back('\0');
  key += fragment;
  auto& slot = programs_[key];
  if (slot) return slot->id ? slot.get() : nullptr;
  // A failed program is kept as a failure, so a broken mod shader is reported once.
  slot = std::make_unique<Program>();
  std::string error;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSourceForCore(vertex), error);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSourceForCore(fragment), error) : 0;
  if (vs && fs) {
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok) {
      slot->id = id;
    } else {
      char log[2048] = {};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      error = log;
      glDeleteProgram(id);
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!slot->id) {
    lastCompileError_ = error;
    gale::Log::warn(rt::String("Shader compile failed: " + error));
    return nullptr;
  }
  return slot.get();
}

Renderer::Texture* Renderer::texture(const BitmapData& bitmap) {
  if (bitmap.get_width() <= 0 || bitmap.get_height() <= 0) return blank_.get();
  auto& slot = textures_[&bitmap];
  if (const auto& gpu = bitmap.texture()) {
    if (!gpu->glId()) return blank_.get();
    if (!slot) slot = std::make_unique<Texture>();
    if (!slot->borrowed && slot->id) glDeleteTextures(1, &slot->id);
    slot->id = gpu->glId();
    slot->borrowed = true;
    slot->width = gpu->width;
    slot->height = gpu->height;
    slot->owner = rt::WeakRef<BitmapData>(&bitmap);
    return slot.get();
  }
  if (slot && slot->borrowed) slot.reset();
  if (!slot) {
    slot = std::make_unique<Texture>();
    glGenTextures(1, &slot->id);
  }
  Texture& t = *slot;
  // A new bitmap at a freed bitmap's address gets the slot, but not its pixels.
  const bool sameOwner = t.owner.lock().get() == &bitmap;
  if (!sameOwner || t.version != bitmap.version()) {
    const int32_t w = bitmap.get_width(), h = bitmap.get_height();
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    const auto& px = bitmap.pixels();
    for (size_t i = 0; i < px.size(); ++i) {
      const uint32_t p = cpu::premultiplied(px[i]);
      bytes[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
      bytes[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
      bytes[i * 4 + 2] = static_cast<uint8_t>(p);
      bytes[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    t.width = w;
    t.height = h;
    t.version = bitmap.version();
    t.owner = rt::WeakRef<BitmapData>(&bitmap);
  }
  return &t;
}

Renderer::Layer* Renderer::acquireLayer(int32_t width, int32_t height) {
  for (auto& l : layers_) {
    if (!l->inUse && l->texture.width == width && l->texture.height == height) {
      l->inUse = true;
      l->lastUsed = frame_;
      return l.get();
    }
  }
  auto l = std::make_unique<Layer>();
  glGenTextures(1, &l->texture.id);
  glBindTexture(GL_TEXTURE_2D, l->texture.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  l->texture.width = width;
  l->texture.height = height;
  glGenFramebuffers(1, &l->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, l->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l->texture.id, 0);
  glGenRenderbuffers(1, &l->stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, l->stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, l->stencil);
  glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer_);
  l->inUse = true;
  l->lastUsed = frame_;
  layers_.push_back(std::move(l));
  return layers_.back().get();
}

void Renderer::bindTarget(GLuint framebuffer, int32_t width, int32_t height) {
  currentFramebuffer_ = framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
}

void Renderer::sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second->owner.lock()) {
      if (!it->second->borrowed) glDeleteTextures(1, &it->second->id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // Layers of a size no longer drawn go after a second or so.
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (!(*it)->inUse && frame_ - (*it)->lastUsed > 120) {
      glDeleteFramebuffers(1, &(*it)->framebuffer);
      glDeleteRenderbuffers(1, &(*it)->stencil);
      glDeleteTextures(1, &(*it)->texture.id);
      it = layers_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::applyBlend(BlendMode mode) {
  glEnable(GL_BLEND);
  GLenum equation = GL_FUNC_ADD, src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
  switch (mode) {
    case BlendMode::ADD: dst = GL_ONE; break;
    case BlendMode::MULTIPLY: src = GL_DST_COLOR; break;
    case BlendMode::SCREEN: dst = GL_ONE_MINUS_SRC_COLOR; break;
    case BlendMode::SUBTRACT: equation = GL_FUNC_REVERSE_SUBTRACT; dst = GL_ONE; break;
    case BlendMode::LIGHTEN: equation = GL_MAX; dst = GL_ONE; break;
    case BlendMode::DARKEN: equation = GL_MIN; dst = GL_ONE; break;
    case BlendMode::ERASE: src = GL_ZERO; break;
    case BlendMode::INVERT: src = GL_ONE_MINUS_DST_COLOR; dst = GL_ONE_MINUS_SRC_COLOR; break;
    default: break;  // the remaining modes draw as normal
  }
  glBlendEquation(equation);
  glBlendFunc(src, dst);
}

// --- the walk --------------------------------------------------------------------------

void Renderer::render(DisplayObject& root, int32_t width, int32_t height) {
  ++frame_;
  drawCalls_ = 0;
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  bindTarget(static_cast<GLuint>(bound), width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(vao_);
  Context context;
  context.targetWidth = width;
  context.targetHeight = height;
  context.flipY = true;
  // The root's own placement counts like any other object's.
  renderObject(root, context);
  glBindVertexArray(0);
  sweep();
}

namespace {
// Gradients and outlines come from the processor path, so both paths show the same
// colours, joints and caps.
bool drawsOnProcessor(const Graphics& g) {
  for (const auto& c : g.commands()) {
    if (c.kind == Graphics::Kind::BeginGradientFill || (c.kind == Graphics::Kind::LineStyle && c.line)) return true;
  }
  return false;
}

bool hasShaderFill(const Graphics& g) {
  for (const auto& c : g.commands()) {
    if (c.kind == Graphics::Kind::BeginShaderFill) return true;
  }
  return false;
}

std::vector<rt::Ref<ShaderFilter>> shaderFilters(const rt::Value& filters) {
  std::vector<rt::Ref<ShaderFilter>> out;
  auto list = filters.as<rt::ArrayBase>();
  if (!list) return out;
  for (int32_t i = 0; i < list->length(); ++i) {
    if (auto f = list->getValue(i).as<ShaderFilter>(); f && f->shader) out.push_back(f);
  }
  return out;
}
}  // namespace

void Renderer::renderObject(DisplayObject& object, const Context& parent) {
  if (!object.visible) return;
  Context own = parent;
  own.matrix = object.localMatrix().then(parent.matrix);
  own.alpha = parent.alpha * std::clamp(object.alpha, 0.0, 1.0);
  ColorTransform combined;
  const bool ownColour = !object.colorTransform().isIdentity();
  if (ownColour || parent.colorTransform) {
    if (parent.colorTransform) combined.copyFrom(*parent.colorTransform);
    combined.concat(object.colorTransform());
    own.colorTransform = &combined;
  }
  if (object.blendMode != BlendMode::NORMAL) own.blendMode = object.blendMode;

  auto* container = dynamic_cast<DisplayObjectContainer*>(&object);
  auto* sprite = dynamic_cast<Sprite*>(&object);
  const bool fadesOrTints = object.alpha < 1 || ownColour;
  // A shader fill's per-vertex colour transform replaces the object's, so such an
  // object's own colour is applied when its layer is composited.
  const bool group = (container && container->numChildren() > 0) || (sprite && hasShaderFill(*sprite->graphics()));
  auto filters = shaderFilters(object.filters);
  if (object.scrollRect() || !filters.empty() || (fadesOrTints && group)) {
    renderLayer(object, parent, own, filters);
  } else {
    renderContent(object, own);
  }
}

void Renderer::renderContent(DisplayObject& object, const Context& context) {
  if (auto* bitmap = dynamic_cast<Bitmap*>(&object)) {
    if (bitmap->bitmapData) renderBitmap(*bitmap->bitmapData, bitmap->smoothing, context);
    return;
  }
  if (auto* field = dynamic_cast<TextField*>(&object)) {
    if (auto pixels = field->renderedPixels()) renderBitmap(*pixels, false, context);
    return;
  }
  if (auto* sprite = dynamic_cast<Sprite*>(&object)) renderGraphics(*sprite->graphics(), context);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    // A copy: a listener cannot run while drawing, but a child list may be shared.
    const auto children = container->children();
    for (const auto& child : children) {
      if (child) renderObject(*child, context);
    }
  }
}

void Renderer::renderLayer(DisplayObject& object, const Context& parent, const Context& own,
                           const std::vector<rt::Ref<ShaderFilter>>& filters) {
  const rt::Ref<Rectangle>& clip = object.scrollRect();
  int32_t width = parent.targetWidth, height = parent.targetHeight;
  Affine content = own.matrix;  // object coordinates to layer pixels
  double scaleX = 1, scaleY = 1;
  if (clip) {
    // The layer is the clip rectangle in target pixels, along the object's own axes.
    scaleX = std::hypot(own.matrix.a, own.matrix.b);
    scaleY = std::hypot(own.matrix.c, own.matrix.d);
    const double w = clip->width * scaleX, h = clip->height * scaleY;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
    width = static_cast<int32_t>(std::ceil(w));
    height = static_cast<int32_t>(std::ceil(h));
    content = Affine{scaleX, 0, 0, scaleY, -clip->x * scaleX, -clip->y * scaleY};
  }
  if (width <= 0 || height <= 0) return;

  const GLuint outerTarget = currentFramebuffer_;
  Layer* layer = acquireLayer(width, height);
  bindTarget(layer->framebuffer, width, height);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  Context inner;
  inner.matrix = content;
  inner.targetWidth = width;
  inner.targetHeight = height;
  inner.flipY = false;
  renderContent(object, inner);

  // Filters draw the layer through their shaders, one after the other.
  Layer* source = layer;
  for (size_t i = 0; i + 1 < filters.size(); ++i) {
    Layer* next = acquireLayer(width, height);
    bindTarget(next->framebuffer, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    Context pass;
    pass.targetWidth = width;
    pass.targetHeight = height;
    pass.flipY = false;
    drawTextured(pass, ShaderFillState::capture(filters[i]->shader).get(), &source->texture, false, false,
                 Vertices::rectangle(float(width), float(height)), BlendMode::NORMAL);
    source->inUse = false;
    source = next;
  }

  bindTarget(outerTarget, parent.targetWidth, parent.targetHeight);
  // A clipped layer is laid back along the object's axes; any other covers the target.
  Context composite = own;
  if (!clip) composite.matrix = Affine{};
  const Vertices quad = clip ? Vertices::rectangle(float(clip->width), float(clip->height),
                                                   float(clip->width * scaleX / width),
                                                   float(clip->height * scaleY / height))
                             : Vertices::rectangle(float(width), float(height));
  const auto lastFilter = filters.empty() ? nullptr : ShaderFillState::capture(filters.back()->shader);
  drawTextured(composite, lastFilter.get(), &source->texture, false, false, quad, std::nullopt);
  source->inUse = false;
  layer->inUse = false;
}

void Renderer::renderBitmap(const BitmapData& bitmap, bool smoothing, const Context& context) {
  const float w = float(bitmap.get_width()), h = float(bitmap.get_height());
  if (w <= 0 || h <= 0) return;
  drawTextured(context, nullptr, texture(bitmap), smoothing, false, Vertices::rectangle(w, h), std::nullopt);
}

// --- vector drawing ----------------------------------------------------------------

void Renderer::renderGraphicsOnProcessor(const Graphics& graphics, const Context& context) {
  // How far outlines reach past the path: in drawing units, and in target pixels for
  // outlines that keep their width whatever the scale (and hairlines).
  double localMargin = 0, pixelMargin = 2;
  for (const auto& c : graphics.commands()) {
    if (c.kind != Graphics::Kind::LineStyle || !c.line) continue;
    const double reach = std::max(c.line->thickness, 1.0) * std::max(c.line->miterLimit, 1.0);
    if (!std::isfinite(reach)) continue;
    if (c.line->scaleMode == "none" || c.line->thickness <= 0) {
      pixelMargin = std::max(pixelMargin, reach + 2);
    } else {
      localMargin = std::max(localMargin, reach);
    }
  }
  const GraphicsBounds b = graphics.bounds();
  const Affine& m = context.matrix;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (double lx : {b.x - localMargin, b.x + b.width + localMargin}) {
    for (double ly : {b.y - localMargin, b.y + b.height + localMargin}) {
      const double tx = m.a * lx + m.c * ly + m.tx, ty = m.b * lx + m.d * ly + m.ty;
      x0 = std::min(x0, tx), x1 = std::max(x1, tx);
      y0 = std::min(y0, ty), y1 = std::max(y1, ty);
    }
  }
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  // Only the part on the target is rasterised.
  const int32_t left = static_cast<int32_t>(std::clamp(std::floor(x0 - pixelMargin), 0.0, double(context.targetWidth)));
  const int32_t top = static_cast<int32_t>(std::clamp(std::floor(y0 - pixelMargin), 0.0, double(context.targetHeight)));
  const int32_t right = static_cast<int32_t>(std::clamp(std::ceil(x1 + pixelMargin), 0.0, double(context.targetWidth)));
  const int32_t bottom =
      static_cast<int32_t>(std::clamp(std::ceil(y1 + pixelMargin), 0.0, double(context.targetHeight)));
  if (right <= left || bottom <= top) return;
  auto raster = rt::make<BitmapData>(right - left, bottom - top, true, 0);
  const Matrix placed(m.a, m.b, m.c, m.d, m.tx - left, m.ty - top);
  cpu::drawGraphics(*raster, graphics, placed, nullptr, BlendMode::NORMAL, {0, 0, right - left, bottom - top});
  Context at = context;
  at.matrix = Affine{1, 0, 0, 1, double(left), double(top)};
  renderBitmap(*raster, false, at);
}

void Renderer::renderGraphics(const Graphics& graphics, const Context& context) {
  using Kind = Graphics::Kind;
  enum class Fill { None, Solid, Bitmap, Shader } fill = Fill::None;
  uint32_t color = 0;
  double fillAlpha = 1;
  const Graphics::Command* bitmapFill = nullptr;
  const ShaderFillState* shaderFill = nullptr;
  std::optional<BlendMode> blend;
  std::vector<std::pair<double, double>> path;
  double penX = 0, penY = 0;

  // The texture a fill samples, and its size for texture coordinates in pixels.
  auto fillTexture = [&]() -> const Texture* {
    if (fill == Fill::Bitmap) return bitmapFill->bitmap ? texture(*bitmapFill->bitmap) : blank_.get();
    if (fill == Fill::Shader) {
      const auto* in = shaderFill->findInput("bitmap");
      return in && in->bitmap ? texture(*in->bitmap) : blank_.get();
    }
    return nullptr;
  };
  // Texture coordinates of local points under a bitmap fill: its matrix maps the
  // bitmap into the shape.
  auto bitmapUv = [&](double x, double y, const Texture& t, float& u, float& v) {
    double px = x, py = y;
    if (bitmapFill && bitmapFill->matrix) {
      const Affine& m = *bitmapFill->matrix;
      const double det = m.a * m.d - m.b * m.c;
      if (det != 0) {
        const double dx = x - m.tx, dy = y - m.ty;
        px = (m.d * dx - m.c * dy) / det;
        py = (-m.b * dx + m.a * dy) / det;
      }
    }
    u = float(px / t.width);
    v = float(py / t.height);
  };
  // Vertices under the current bitmap or shader fill.
  auto drawFilled = [&](const Texture* t, const Vertices& vertices) {
    const bool linear = fill == Fill::Bitmap && bitmapFill->smooth;
    const bool repeat = fill == Fill::Bitmap && bitmapFill->repeat;
    drawTextured(context, fill == Fill::Shader ? shaderFill : nullptr, t, linear, repeat, vertices, blend);
  };
  // The processor draws the record's solid, bitmap and gradient paths and its outlines;
  // shader fills, quads and triangles are drawn here over them.
  const bool onProcessor = drawsOnProcessor(graphics);
  if (onProcessor) renderGraphicsOnProcessor(graphics, context);
  auto drawShape = [&](const std::vector<std::pair<double, double>>& points) {
    if (points.size() < 3 || fill == Fill::None) return;
    if (onProcessor && fill != Fill::Shader) return;
    if (fill == Fill::Solid) {
      fillPath(context, points, color, fillAlpha, blend);
      return;
    }
    const Texture* t = fillTexture();
    Vertices shape;
    for (const auto& [x, y] : points) {
      float u, v;
      bitmapUv(x, y, *t, u, v);
      shape.positions.push_back(float(x));
      shape.positions.push_back(float(y));
      shape.uvs.push_back(u);
      shape.uvs.push_back(v);
    }
    for (uint32_t i = 1; i + 1 < points.size(); ++i) shape.indices.insert(shape.indices.end(), {0, i, i + 1});
    drawFilled(t, shape);
  };
  auto flushPath = [&] {
    drawShape(path);
    path.clear();
  };

  for (const auto& c : graphics.commands()) {
    switch (c.kind) {
      case Kind::BeginFill:
        flushPath();
        fill = Fill::Solid;
        color = c.color;
        fillAlpha = c.alpha;
        break;
      case Kind::BeginBitmapFill:
        flushPath();
        fill = Fill::Bitmap;
        bitmapFill = &c;
        break;
      case Kind::BeginShaderFill:
        flushPath();
        fill = c.shader ? Fill::Shader : Fill::None;
        shaderFill = c.shader.get();
        break;
      case Kind::EndFill:
        flushPath();
        fill = Fill::None;
        break;
      case Kind::MoveTo:
        flushPath();
        penX = c.x;
        penY = c.y;
        break;
      case Kind::LineTo:
        if (path.empty()) path.emplace_back(penX, penY);
        path.emplace_back(c.x, c.y);
        penX = c.x;
        penY = c.y;
        break;
      case Kind::DrawRect:
        flushPath();
        drawShape({{c.x, c.y}, {c.x + c.width, c.y}, {c.x + c.width, c.y + c.height}, {c.x, c.y + c.height}});
        break;
      case Kind::OverrideBlendMode:
        blend = c.blendMode;
        break;
      // Drawn by the processor pass above.
      case Kind::BeginGradientFill:
        flushPath();
        fill = Fill::None;
        break;
      case Kind::LineStyle:
        break;
      case Kind::DrawQuads: {
        flushPath();
        if (fill != Fill::Bitmap && fill != Fill::Shader) break;
        const Texture* t = fillTexture();
        const size_t quads = Graphics::quadCount(c);
        Vertices v;
        v.positions.reserve(quads * 8);
        v.uvs.reserve(quads * 8);
        v.indices.reserve(quads * 6);
        for (size_t q = 0; q < quads; ++q) {
          const auto r = Graphics::quadRect(c, q);
          if (!r) continue;
          const float rx = c.data1[*r], ry = c.data1[*r + 1], rw = c.data1[*r + 2], rh = c.data1[*r + 3];
          const Affine m = Graphics::quadTransform(c, q);
          const uint32_t first = static_cast<uint32_t>(v.count());
          const float cx[4] = {0, rw, rw, 0}, cy[4] = {0, 0, rh, rh};
          for (int k = 0; k < 4; ++k) {
            v.positions.push_back(float(m.x(cx[k], cy[k])));
            v.positions.push_back(float(m.y(cx[k], cy[k])));
            v.uvs.push_back((rx + cx[k]) / float(t->width));
            v.uvs.push_back((ry + cy[k]) / float(t->height));
          }
          v.indices.insert(v.indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
        }
        drawFilled(t, v);
        ++drawCalls_;
        break;
      }
      case Kind::DrawTriangles: {
        flushPath();
        if (fill == Fill::None) break;
        const size_t vertexCount = c.data1.size() / 2;
        const size_t corners = c.indices.empty() ? vertexCount / 3 * 3 : c.indices.size() / 3 * 3;
        const size_t uvStride = vertexCount > 0 && c.data2.size() >= vertexCount * 3 ? 3 : 2;
        // Every corner is its own vertex, in triangle order, so per-vertex shader
        // attributes line up with drawn corners.
        Vertices v;
        const Texture* t = fill == Fill::Solid ? nullptr : fillTexture();
        for (size_t k = 0; k < corners; k += 3) {
          size_t idx[3];
          bool valid = true;
          for (int j = 0; j < 3; ++j) {
            const int64_t i = c.indices.empty() ? int64_t(k + j) : int64_t(c.indices[k + j]);
            valid = valid && i >= 0 && size_t(i) < vertexCount;
            idx[j] = valid ? size_t(i) : 0;
          }
          if (!valid) continue;
          if (c.culling != Graphics::Culling::None) {
            const double ax = c.data1[idx[0] * 2], ay = c.data1[idx[0] * 2 + 1];
            const double bx = c.data1[idx[1] * 2], by = c.data1[idx[1] * 2 + 1];
            const double cx = c.data1[idx[2] * 2], cy = c.data1[idx[2] * 2 + 1];
            const double area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
            if ((c.culling == Graphics::Culling::Positive && area > 0) ||
                (c.culling == Graphics::Culling::Negative && area < 0)) {
              continue;
            }
          }
          for (size_t i : idx) {
            v.positions.push_back(c.data1[i * 2]);
            v.positions.push_back(c.data1[i * 2 + 1]);
            const size_t ui = i * uvStride;
            v.uvs.push_back(ui < c.data2.size() ? c.data2[ui] : 0.0f);
            v.uvs.push_back(ui + 1 < c.data2.size() ? c.data2[ui + 1] : 0.0f);
          }
        }
        if (fill == Fill::Solid) {
          drawSolid(context, color, fillAlpha, v.positions, blend);
        } else {
          drawFilled(t, v);
        }
        ++drawCalls_;
        break;
      }
    }
  }
  flushPath();
}

void Renderer::fillPath(const Context& context, const std::vector<std::pair<double, double>>& path, uint32_t rgb,
                        double alpha, std::optional<BlendMode> blend) {
  std::vector<float> triangles;
  triangles.reserve((path.size() - 2) * 6);
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    for (size_t p : {size_t(0), i, i + 1}) {
      triangles.push_back(float(path[p].first));
      triangles.push_back(float(path[p].second));
    }
  }
  // A convex path is its fan. Any other path fills by the even-odd rule: the fan's
  // triangles flip a stencil bit, and the fan is drawn again where the bit is set
  // (clearing it on the way).
  int sign = 0;
  bool convex = true;
  for (size_t i = 0; i < path.size() && convex; ++i) {
    const auto& a = path[i];
    const auto& b = path[(i + 1) % path.size()];
    const auto& c = path[(i + 2) % path.size()];
    const double cross = (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
    const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s != 0 && sign != 0 && s != sign) convex = false;
    if (s != 0) sign = s;
  }
  if (convex) {
    drawSolid(context, rgb, alpha, triangles, blend);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0x01);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 0, 0x01);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
  drawSolid(context, rgb, alpha, triangles, blend);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_EQUAL, 1, 0x01);
  glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
  drawSolid(context, rgb, alpha, triangles, blend);
  glDisable(GL_STENCIL_TEST);
}

// --- draws -------------------------------------------------------------------------

namespace {

// Object coordinates to clip space, column-major.
void clipMatrix(const Affine& m, int32_t width, int32_t height, bool flipY, float out[16]) {
  const double sx = 2.0 / width, sy = flipY ? -2.0 / height : 2.0 / height;
  const double ox = -1, oy = flipY ? 1 : -1;
  const float values[16] = {float(sx * m.a), float(sy * m.b), 0, 0, float(sx * m.c), float(sy * m.d), 0, 0,
                            0, 0, 1, 0, float(sx * m.tx + ox), float(sy * m.ty + oy), 0, 1};
  std::memcpy(out, values, sizeof values);
}

void setFilter(bool linear, bool repeat) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

void uploadUniform(GLint location, const ShaderFillState::Parameter& p) {
  using namespace ShaderParameterType;
  const int32_t n = std::max(1, p.length);
  const int32_t dim = matrixDimension(p.type);
  std::vector<float> values = p.values;
  if (static_cast<int32_t>(values.size()) < n) values.resize(static_cast<size_t>(n), 0.0f);
  const GLsizei count = static_cast<GLsizei>(std::max<size_t>(1, values.size() / static_cast<size_t>(n)));
  if (p.isBool || p.isInt) {
    std::vector<GLint> ints(values.begin(), values.begin() + static_cast<ptrdiff_t>(count) * n);
    switch (n) {
      case 1: glUniform1iv(location, count, ints.data()); break;
      case 2: glUniform2iv(location, count, ints.data()); break;
      case 3: glUniform3iv(location, count, ints.data()); break;
      default: glUniform4iv(location, count, ints.data()); break;
    }
  } else if (dim > 1) {
    if (dim == 2) glUniformMatrix2fv(location, count, GL_FALSE, values.data());
    else if (dim == 3) glUniformMatrix3fv(location, count, GL_FALSE, values.data());
    else glUniformMatrix4fv(location, count, GL_FALSE, values.data());
  } else {
    switch (n) {
      case 1: glUniform1fv(location, count, values.data()); break;
      case 2: glUniform2fv(location, count, values.data()); break;
      case 3: glUniform3fv(location, count, values.data()); break;
      default: glUniform4fv(location, count, values.data()); break;
    }
  }
}

}  // namespace

void Renderer::drawTextured(const Context& context, const ShaderFillState* fill, const Texture* tex, bool linear,
                            bool repeat, const Vertices& vertices, std::optional<BlendMode> blend) {
  const size_t count = vertices.count();
  if (count == 0) return;
  Program* p = fill ? program(fill->vertexSource.isNull() ? "" : fill->vertexSource.bytes(),
                              fill->fragmentSource.isNull() ? "" : fill->fragmentSource.bytes())
                    : textured_;
  if (!p) return;
  if (fill && fill->shader) fill->shader->__update();
  glUseProgram(p->id);
  applyBlend(blend ? *blend : context.blendMode);

  // Vertex streams: position, texture coordinate, then the fill's own attributes.
  scratch_.clear();
  scratch_.insert(scratch_.end(), vertices.positions.begin(), vertices.positions.end());
  scratch_.insert(scratch_.end(), vertices.uvs.begin(), vertices.uvs.end());
  struct Stream {
    GLint location;
    int32_t size;
    size_t offset;
  };
  std::vector<Stream> streams;
  std::vector<GLint> constants;
  if (fill) {
    for (const auto& param : fill->parameters) {
      if (param.isUniform || startsWith(param.name, "prism_")) continue;
      const GLint loc = p->attribute(param.name.c_str());
      if (loc < 0) continue;
      const int32_t size = std::clamp(param.length, 1, 4);
      if (param.values.empty()) {
        constants.push_back(loc);
        continue;
      }
      const size_t offset = scratch_.size();
      // Short lists repeat their last vertex's values.
      const size_t given = param.values.size() / static_cast<size_t>(size);
      for (size_t i = 0; i < count; ++i) {
        const size_t src = std::min(i, given > 0 ? given - 1 : 0) * static_cast<size_t>(size);
        for (int32_t k = 0; k < size; ++k) {
          scratch_.push_back(src + k < param.values.size() ? param.values[src + k] : 0.0f);
        }
      }
      streams.push_back({loc, size, offset});
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
               GL_STREAM_DRAW);
  for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
  auto stream = [&](GLint loc, int32_t size, size_t offset) {
    if (loc < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(loc));
    glVertexAttribPointer(static_cast<GLuint>(loc), size, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  };
  stream(p->attribute("prism_Position"), 2, 0);
  stream(p->attribute("prism_TextureCoord"), 2, vertices.positions.size());
  for (const auto& s : streams) stream(s.location, s.size, s.offset);
  for (GLint loc : constants) glVertexAttrib4f(static_cast<GLuint>(loc), 0, 0, 0, 1);

  // What the kit supplies: alpha, colour transform, matrix, texture size.
  const ColorTransform* ct = context.colorTransform;
  const double alpha = context.alpha * (ct ? ct->alphaMultiplier : 1.0);
  if (GLint loc = p->attribute("prism_Alpha"); loc >= 0) glVertexAttrib1f(static_cast<GLuint>(loc), float(alpha));
  if (GLint loc = p->attribute("prism_ColorMultiplier"); loc >= 0) {
    glVertexAttrib4f(static_cast<GLuint>(loc), ct ? float(ct->redMultiplier) : 1, ct ? float(ct->greenMultiplier) : 1,
                     ct ? float(ct->blueMultiplier) : 1, 1);
  }
  if (GLint loc = p->attribute("prism_ColorOffset"); loc >= 0) {
    glVertexAttrib4f(static_cast<GLuint>(loc), ct ? float(ct->redOffset) : 0, ct ? float(ct->greenOffset) : 0,
                     ct ? float(ct->blueOffset) : 0, ct ? float(ct->alphaOffset) : 0);
  }
  float matrix[16];
  clipMatrix(context.matrix, context.targetWidth, context.targetHeight, context.flipY, matrix);
  if (GLint loc = p->uniform("prism_Matrix"); loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, matrix);
  if (GLint loc = p->uniform("prism_HasColorTransform"); loc >= 0) {
    glUniform1i(loc, ct && (ct->hasRGBMultipliers() || ct->hasRGBAOffsets()) ? 1 : 0);
  }

  // Textures: the kit's draws sample one; a fill samples each of its inputs.
  const Texture* bitmapTexture = tex ? tex : blank_.get();
  if (fill) {
    GLint unit = 0;
    for (const auto& in : fill->inputs) {
      const GLint loc = p->uniform(in.name.c_str());
      if (loc < 0) continue;
      const bool isBitmap = in.name == "bitmap";
      const Texture* t = isBitmap && tex ? tex : in.bitmap ? texture(*in.bitmap) : blank_.get();
      if (isBitmap) bitmapTexture = t;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, t->id);
      setFilter(in.linear, in.repeat);
      glUniform1i(loc, unit);
      ++unit;
    }
    for (const auto& param : fill->parameters) {
      if (!param.isUniform || startsWith(param.name, "prism_")) continue;
      const GLint loc = p->uniform(param.name.c_str());
      if (loc >= 0) uploadUniform(loc, param);
    }
    glActiveTexture(GL_TEXTURE0);
  } else {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bitmapTexture->id);
    setFilter(linear, repeat);
    if (GLint loc = p->uniform("bitmap"); loc >= 0) glUniform1i(loc, 0);
  }
  if (GLint loc = p->uniform("prism_TextureSize"); loc >= 0) {
    glUniform2f(loc, float(bitmapTexture->width), float(bitmapTexture->height));
  }

  if (vertices.indices.empty()) {
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  } else {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.indices.size() * sizeof(uint32_t)),
                 vertices.indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices.indices.size()), GL_UNSIGNED_INT, nullptr);
  }
}

void Renderer::drawSolid(const Context& context, uint32_t rgb, double alpha, const std::vector<float>& triangles,
                         std::optional<BlendMode> blend) {
  if (triangles.size() < 6 || !solid_) return;
  // The colour goes through the transform on the processor: one colour per fill.
  double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0, a = alpha;
  if (const ColorTransform* ct = context.colorTransform) {
    r = std::clamp(r * ct->redMultiplier + ct->redOffset / 255.0, 0.0, 1.0);
    g = std::clamp(g * ct->greenMultiplier + ct->greenOffset / 255.0, 0.0, 1.0);
    b = std::clamp(b * ct->blueMultiplier + ct->blueOffset / 255.0, 0.0, 1.0);
    a = std::clamp(a * ct->alphaMultiplier + ct->alphaOffset / 255.0, 0.0, 1.0);
  }
  a *= context.alpha;
  glUseProgram(solid_->id);
  applyBlend(blend ? *blend : context.blendMode);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(float)), triangles.data(),
               GL_STREAM_DRAW);
  for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
  if (GLint loc = solid_->attribute("prism_Position"); loc >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(loc));
    glVertexAttribPointer(static_cast<GLuint>(loc), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  if (GLint loc = solid_->attribute("prism_Color"); loc >= 0) {
    glVertexAttrib4f(static_cast<GLuint>(loc), float(r * a), float(g * a), float(b * a), float(a));
  }
  float matrix[16];
  clipMatrix(context.matrix, context.targetWidth, context.targetHeight, context.flipY, matrix);
  glUniformMatrix4fv(solid_->uniform("prism_Matrix"), 1, GL_FALSE, matrix);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size() / 2));
}

}  // namespace prism::gl
