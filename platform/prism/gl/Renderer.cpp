#include "platform/prism/gl/Renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gale/Log.h"
#include "platform/gale/RenderThread.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Context3D.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/DrawWalk.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Shader.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/gl/TextureUpload.h"
#include "runtime/Num.h"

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

// Declared names are interned: against these, a match is one pointer test.
const rt::String& bitmapName() {
  static const rt::String name = rt::String::intern("bitmap");
  return name;
}
const rt::String& hasColorTransformName() {
  static const rt::String name = rt::String::intern("prism_HasColorTransform");
  return name;
}

// --- declarations a variant turns into constants -----------------------------------

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A line that is exactly "<keyword> <type> <name>;" (any blanks around the words): the
// name, else empty. Declarations in any other form are left as they are.
std::string_view declaredName(std::string_view line, std::string_view keyword, std::string_view type) {
  size_t i = 0;
  auto blanks = [&] {
    size_t start = i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    return i > start;
  };
  auto word = [&](std::string_view w) {
    if (line.substr(i, w.size()) != w) return false;
    i += w.size();
    return true;
  };
  blanks();
  if (!word(keyword) || !blanks() || !word(type) || !blanks()) return {};
  if (i >= line.size() || !isNameStart(line[i])) return {};
  const size_t nameStart = i;
  while (i < line.size() && isNameChar(line[i])) ++i;
  const std::string_view name = line.substr(nameStart, i - nameStart);
  blanks();
  if (!word(";")) return {};
  blanks();
  return i == line.size() ? name : std::string_view();
}

template <class F>
void forEachLine(const std::string& text, F&& f) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    f(std::string_view(text.data() + pos, end - pos));
    pos = end + 1;
  }
}

constexpr const char* kAttributeTypes[] = {"float", "vec2", "vec3", "vec4"};

size_t occurrences(std::string_view text, std::string_view word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// The matrix reaches nothing but gl_Position, through the one plain statement, and
// nothing reads gl_Position back: scaling both by the same power of two is then unseen.
bool placesOnlyThroughMatrix(const std::string& vertex) {
  if (occurrences(vertex, "gl_Position") != 1 || occurrences(vertex, "prism_Matrix") != 2 ||
      vertex.find("##") != std::string::npos) {
    return false;
  }
  bool declared = false, placed = false;
  forEachLine(vertex, [&](std::string_view line) {
    if (declaredName(line, "uniform", "mat4") == "prism_Matrix") declared = true;
    std::string squeezed;
    for (char c : line)
      if (c != ' ' && c != '\t' && c != '\r') squeezed.push_back(c);
    if (squeezed == "gl_Position=prism_Matrix*prism_Position;") placed = true;
  });
  return declared && placed;
}

// The text with each declaration line of a listed name replaced by its constant.
std::string withConstants(const std::string& text, const std::vector<std::pair<std::string, std::string>>& constants) {
  if (constants.empty()) return text;
  std::string out;
  out.reserve(text.size() + 64);
  forEachLine(text, [&](std::string_view line) {
    std::string_view name;
    for (const char* type : kAttributeTypes) {
      if (name.empty()) name = declaredName(line, "attribute", type);
    }
    if (name.empty()) name = declaredName(line, "uniform", "bool");
    bool replaced = false;
    if (!name.empty()) {
      for (const auto& [n, constant] : constants) {
        if (n == name) {
          out += constant;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.append(line);
    out.push_back('\n');
  });
  return out;
}

// The kit's texture coordinate as the fragment text reads it.
constexpr std::string_view kTextureCoordName = "prism_TextureCoordv";

// The vertex text handing each vertex's sample bounds on to the fragment text as they are;
// the text's own main runs first, under another name.
std::string withSampleBounds(const std::string& vertex) {
  return "#define main prism_FillMain\n" + vertex +
         "\n#undef main\n"
         "attribute vec4 prism_TextureRect;\n"
         "flat varying vec4 prism_TextureRectv;\n"
         "void main(void) {\n"
         "  prism_FillMain();\n"
         "  prism_TextureRectv = prism_TextureRect;\n"
         "}\n";
}

// The fragment text reading the kit's texture coordinate clamped into the bounds the
// vertex text hands on: the clamped value takes the coordinate's name after its
// declaration, and is set before the text's own main runs.
std::string withCoordinateInBounds(const std::string& fragment) {
  std::string out = "#define main prism_FillMain\n";
  out.reserve(fragment.size() + 512);
  bool declared = false;
  forEachLine(fragment, [&](std::string_view line) {
    out.append(line);
    out.push_back('\n');
    if (declared || declaredName(line, "varying", "vec2") != kTextureCoordName) return;
    declared = true;
    out +=
        "flat varying vec4 prism_TextureRectv;\n"
        "vec2 prism_TextureCoordInRect;\n"
        "#define prism_TextureCoordv prism_TextureCoordInRect\n";
  });
  out +=
      "#undef main\n"
      "#undef prism_TextureCoordv\n"
      "void main(void) {\n"
      "  prism_TextureCoordInRect = clamp(prism_TextureCoordv, prism_TextureRectv.xy, prism_TextureRectv.zw);\n"
      "  prism_FillMain();\n"
      "}\n";
  return out;
}

// The blend equation and factors of a mode on premultiplied colours.
struct BlendSetup {
  GLenum equation = GL_FUNC_ADD, src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
  bool operator==(const BlendSetup&) const = default;
};
BlendSetup blendSetup(BlendMode mode) {
  BlendSetup b;
  switch (mode) {
    case BlendMode::ADD: b.dst = GL_ONE; break;
    case BlendMode::MULTIPLY: b.src = GL_DST_COLOR; break;
    case BlendMode::SCREEN: b.dst = GL_ONE_MINUS_SRC_COLOR; break;
    case BlendMode::SUBTRACT: b.equation = GL_FUNC_REVERSE_SUBTRACT; b.dst = GL_ONE; break;
    case BlendMode::LIGHTEN: b.equation = GL_MAX; b.dst = GL_ONE; break;
    case BlendMode::DARKEN: b.equation = GL_MIN; b.dst = GL_ONE; break;
    case BlendMode::ERASE: b.src = GL_ZERO; break;
    case BlendMode::INVERT: b.src = GL_ONE_MINUS_DST_COLOR; b.dst = GL_ONE_MINUS_SRC_COLOR; break;
    default: break;  // the remaining modes draw as normal
  }
  return b;
}
bool drawsAsNormal(BlendMode mode) { return blendSetup(mode) == BlendSetup{}; }

// Whether every one of the straight pixels has a whole alpha (an opaque bitmap's do).
bool allOpaque(const uint32_t* argb, int32_t width, int32_t height, size_t pitch, bool transparent) {
  if (!transparent) return true;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * pitch;
    uint32_t all = 0xFF000000u;
    for (int32_t x = 0; x < width; ++x) all &= row[x];
    if (all < 0xFF000000u) return false;
  }
  return true;
}

const rt::String& orEmpty(const rt::String& s) {
  static const rt::String empty("");
  return s.isNull() ? empty : s;
}

// Whether the shader's class has a hook of its own before draws (which may use GL); the
// kit's does nothing, and then the cached GL state still holds after it. Where the
// compiler cannot tell, every shader counts as having one.
bool hasOwnUpdate(Shader& shader) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  using Hook = void (*)(Shader*);
  return reinterpret_cast<Hook>(shader.*(&Shader::__update)) != reinterpret_cast<Hook>(&Shader::__update);
#pragma GCC diagnostic pop
#else
  return true;
#endif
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

// A linked program and the locations of the kit's names, found when it was linked; a
// fill's own names are looked up once each.
struct Renderer::Program {
  GLuint id = 0;
  GLint position = -1, textureCoord = -1, alpha = -1, colorMultiplier = -1, colorOffset = -1;
  GLint matrix = -1, hasColorTransform = -1, textureSize = -1, bitmap = -1, color = -1;
  GLint textureRect = -1;  // a variant clamping its samples to each quad's rectangle
  // The vertex text uses the matrix only to place gl_Position, so the draw may go through
  // the wider viewport with the matrix scaled to match (see applyViewport).
  bool wideViewport = false;
  std::unordered_map<rt::String, GLint> attributes, uniforms;
  // The names looked up so far by their storage: a draw's names are nearly always the
  // same strings, told apart by pointer without hashing.
  static constexpr size_t kKnownNames = 32;
  std::vector<std::pair<rt::String, GLint>> knownAttributes, knownUniforms;
  // The values last sent to each uniform location, so that unchanged ones are not sent;
  // the low locations, which are nearly all of them, by index.
  static constexpr GLint kDirectLocations = 64;
  std::vector<std::vector<float>> sentAt;
  std::unordered_map<GLint, std::vector<float>> sent;

  void locate() {
    position = glGetAttribLocation(id, "prism_Position");
    textureCoord = glGetAttribLocation(id, "prism_TextureCoord");
    alpha = glGetAttribLocation(id, "prism_Alpha");
    colorMultiplier = glGetAttribLocation(id, "prism_ColorMultiplier");
    colorOffset = glGetAttribLocation(id, "prism_ColorOffset");
    color = glGetAttribLocation(id, "prism_Color");
    textureRect = glGetAttribLocation(id, "prism_TextureRect");
    matrix = glGetUniformLocation(id, "prism_Matrix");
    hasColorTransform = glGetUniformLocation(id, "prism_HasColorTransform");
    textureSize = glGetUniformLocation(id, "prism_TextureSize");
    bitmap = glGetUniformLocation(id, "bitmap");
  }
  GLint attribute(const rt::String& name) {
    return locationOf(knownAttributes, attributes, name, [&] { return glGetAttribLocation(id, name.c_str()); });
  }
  GLint uniform(const rt::String& name) {
    return locationOf(knownUniforms, uniforms, name, [&] { return glGetUniformLocation(id, name.c_str()); });
  }
  // By the name's storage among those known, else by its text, else from GL.
  template <class Query>
  static GLint locationOf(std::vector<std::pair<rt::String, GLint>>& known,
                          std::unordered_map<rt::String, GLint>& byText, const rt::String& name, Query&& query) {
    for (const auto& [n, location] : known)
      if (n.isSameString(name)) return location;
    auto it = byText.find(name);
    const GLint location = it != byText.end() ? it->second : (byText[name] = query());
    if (known.size() < kKnownNames) known.emplace_back(name, location);
    return location;
  }
  // True when the values differ from the last ones sent to the location (and records them).
  bool changed(GLint location, const float* values, size_t n) {
    std::vector<float>* slot;
    if (location >= 0 && location < kDirectLocations) {
      if (sentAt.size() <= static_cast<size_t>(location)) sentAt.resize(static_cast<size_t>(location) + 1);
      slot = &sentAt[static_cast<size_t>(location)];
    } else {
      slot = &sent[location];
    }
    auto& last = *slot;
    if (last.size() == n && std::equal(values, values + n, last.begin())) return false;
    last.assign(values, values + n);
    return true;
  }
};

// One pair of source texts and the variants built from it.
struct Renderer::Family {
  std::string vertex, fragment;
  // "uniform bool" declarations of either text that variants make constants: bit i of a
  // variant key is the value of bools[i].
  static constexpr size_t kMaxBools = 30;
  std::vector<rt::String> bools;
  // The fragment text tests PRISM_GLSL_OPAQUE_BITMAP: bit kOpaqueBitmapBit of a key, set
  // when the draw's bitmap is opaque, and that variant defines the name.
  static constexpr uint64_t kOpaqueBitmapBit = uint64_t(1) << kMaxBools;
  bool readsOpaqueBitmap = false;
  // The fragment text declares the kit's texture coordinate: a smoothed quads draw takes
  // the variant of bit kInRectBit, whose fragment text reads it clamped to the quad's
  // rectangle, so that no sample reaches a neighbour's texels in the same texture.
  static constexpr uint64_t kInRectBit = uint64_t(1) << (kMaxBools + 1);
  bool readsTextureCoord = false;
  // The fill's own vertex attributes. A variant makes attribute j a zero constant (bit
  // 32 + j of its key) or, when every vertex of a draw has the same value, a uniform of
  // that value (bit 48 + j), so that nothing per vertex is sent or interpolated for it.
  static constexpr size_t kMaxOwnAttributes = 16;
  struct OwnAttribute {
    rt::String name;
    const char* type;
  };
  std::vector<OwnAttribute> attributes;
  // Which of a fill's parameters each bool and own attribute reads (kNone: none; a bool
  // kKitColorTransform: the kit's flag), for the fill's parameter names as last seen:
  // pooled states keep their names, so a draw nearly always finds the same list.
  static constexpr int32_t kNone = -1, kKitColorTransform = -2;
  struct Match {
    bool made = false;
    std::vector<rt::String> names;
    std::vector<int32_t> bools, attributes;
  };
  Match match;
  const Match& matchFor(const ShaderFillState* fill);
  bool variants = true;  // false once a variant failed to build: the plain program serves
  std::unordered_map<uint64_t, std::unique_ptr<Program>> programs;
  std::unique_ptr<Program> plain;
  bool plainBuilt = false;
};

// What the GL context holds as far as this renderer last set it; reset at every frame.
struct Renderer::State {
  static constexpr GLuint kUnknown = ~0u;
  static constexpr size_t kUnits = 16, kAttributes = 16;
  GLuint program = kUnknown;
  bool blendOn = false;
  BlendSetup blend{0, 0, 0};
  GLuint activeUnit = kUnknown;
  GLuint textures[kUnits];
  GLuint samplers[kUnits];
  GLuint arrayBuffer = kUnknown, elementBuffer = kUnknown;
  uint32_t enabled = 0;
  bool enabledKnown = false;
  struct Pointer {
    GLuint buffer;
    GLint size;
    GLsizei stride;
    size_t offset;
  };
  Pointer pointers[kAttributes];
  bool pointerKnown[kAttributes];
  float constants[kAttributes][4];
  bool constantKnown[kAttributes];
  bool scissorOn = false, scissorKnown = false;
  GLint scissor[4] = {0, 0, 0, 0};
  bool viewportKnown = false;
  GLint viewport[4] = {0, 0, 0, 0};

  void reset() {
    program = kUnknown;
    blendOn = false;
    blend = {0, 0, 0};
    activeUnit = kUnknown;
    std::fill(std::begin(textures), std::end(textures), kUnknown);
    std::fill(std::begin(samplers), std::end(samplers), kUnknown);
    arrayBuffer = elementBuffer = kUnknown;
    enabledKnown = false;
    std::fill(std::begin(pointerKnown), std::end(pointerKnown), false);
    std::fill(std::begin(constantKnown), std::end(constantKnown), false);
    scissorKnown = false;
    viewportKnown = false;
  }
};

struct Renderer::Texture {
  GLuint id = 0;
  int32_t width = 0, height = 0;
  uint64_t version = 0;
  rt::WeakRef<BitmapData> owner;
  bool borrowed = false;  // a texture-backed bitmap's own texture: never deleted here
  bool opaque = false;    // every texel's alpha is whole, as uploaded
};

struct Renderer::Layer {
  GLuint framebuffer = 0;
  GLuint stencil = 0;  // paths that are not convex are filled through it
  Texture texture;
  bool inUse = false;
  uint64_t lastUsed = 0;
};

// A picture kept over frames in a layer taken out of the pool while held.
struct Renderer::HeldPicture {
  rt::WeakRef<DisplayObject> owner;
  Layer* layer = nullptr;
  Affine matrix;
  uint64_t shown = 0;  // the frame it was last shown in
};

struct Renderer::Vertices {
  std::vector<float> positions;  // x, y per vertex
  std::vector<float> uvs;        // u, v per vertex
  std::vector<uint32_t> indices; // empty: drawn in order (or as quads)
  bool quads = false;            // every four vertices are a quad, through the shared indices
  // Quads of rectangles of their texture (an atlas's frames): per vertex the least and the
  // greatest u and v a smoothed sample of its quad may take, half a texel inside the
  // rectangle. Empty when the quads have none.
  std::vector<float> bounds;
  // Or, when set, `made` vertices written straight into the stream by make(source, x y u v
  // per vertex, and where bounds is not null the bounds, when makesBounds), without the
  // lists.
  void (*make)(const void* source, float* vertices, float* bounds) = nullptr;
  bool makesBounds = false;
  // Every quad shows the whole of its texture: sampled with its edges clamped, no sample
  // reaches a texel outside the quad's rectangle, so the quads need no bounds.
  bool wholeTexture = false;
  const void* source = nullptr;
  size_t made = 0;
  size_t count() const { return make ? made : positions.size() / 2; }
  bool hasBounds() const { return make ? makesBounds : !bounds.empty(); }
  // A w x h rectangle from the origin, sampling the texture from (0, 0) to (u, v).
  static Vertices rectangle(float w, float h, float u = 1, float v = 1) {
    Vertices quad;
    quad.positions = {0, 0, w, 0, w, h, 0, h};
    quad.uvs = {0, 0, u, 0, u, v, 0, v};
    quad.quads = true;
    return quad;
  }
};

std::function<void(const std::string&)>& Renderer::onGLError() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

Renderer::Renderer() : state_(std::make_unique<State>()), quads_(std::make_unique<Vertices>()) {
  state_->reset();
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport_);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &quadIndices_);
  glGenSamplers(4, samplers_);
  for (int i = 0; i < 4; ++i) {
    const bool linear = (i & 2) != 0, repeat = (i & 1) != 0;
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  }
  textured_ = family(rt::String(GraphicsShader::kDefaultVertexSource),
                     rt::String(GraphicsShader::kDefaultFragmentSource));
  solid_ = build(kSolidVertex, kSolidFragment, true);
  blank_ = std::make_unique<Texture>();
  glGenTextures(1, &blank_->id);
  glBindTexture(GL_TEXTURE_2D, blank_->id);
  const uint32_t clear = 0;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &clear);
  blank_->width = blank_->height = 1;
  state_->reset();
}

Renderer::~Renderer() {
  // Nothing queued may still report to this renderer.
  gale::RenderThread::finish();
  auto drop = [](std::unique_ptr<Program>& p) {
    if (p && p->id) glDeleteProgram(p->id);
  };
  for (auto& [key, f] : families_) {
    drop(f->plain);
    for (auto& [k, p] : f->programs) drop(p);
  }
  if (solid_) glDeleteProgram(solid_->id);
  delete solid_;
  for (auto& [key, t] : textures_)
    if (!t->borrowed) glDeleteTextures(1, &t->id);
  for (auto& l : layers_) {
    glDeleteFramebuffers(1, &l->framebuffer);
    glDeleteRenderbuffers(1, &l->stencil);
    glDeleteTextures(1, &l->texture.id);
  }
  glDeleteTextures(1, &blank_->id);
  if (copyFramebuffers_[0]) glDeleteFramebuffers(2, copyFramebuffers_);
  glDeleteSamplers(4, samplers_);
  for (auto& b : streams_) {
    glDeleteBuffers(1, &b.id);
    if (b.readDone) glDeleteSync(b.readDone);
  }
  glDeleteBuffers(1, &quadIndices_);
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

GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSourceForCore(vertex), error);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSourceForCore(fragment), error) : 0;
  GLuint id = 0;
  if (vs && fs) {
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      error = log;
      glDeleteProgram(id);
      id = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return id;
}

Renderer::Program* Renderer::build(const std::string& vertex, const std::string& fragment, bool report) {
  std::string error;
  const GLuint id = buildProgram(vertex, fragment, error);
  if (!id) {
    if (report) {
      lastCompileError_ = error;
      gale::Log::warn(rt::String("Shader compile failed: " + error));
    }
    return nullptr;
  }
  auto* p = new Program();
  p->id = id;
  p->locate();
  p->wideViewport = placesOnlyThroughMatrix(vertex);
  return p;
}

Renderer::Family* Renderer::family(const rt::String& vertex, const rt::String& fragment) {
  if (lastFamily_ && lastSources_.vertex == vertex && lastSources_.fragment == fragment) return lastFamily_;
  Sources key{vertex, fragment};
  auto& slot = families_[key];
  if (!slot) {
    slot = std::make_unique<Family>();
    Family& f = *slot;
    f.vertex = vertex.bytes();
    f.fragment = fragment.bytes();
    auto addBool = [&](std::string_view line) {
      const std::string_view name = declaredName(line, "uniform", "bool");
      if (name.empty() || f.bools.size() >= Family::kMaxBools) return;
      for (const auto& b : f.bools)
        if (b.view() == name) return;
      f.bools.push_back(rt::String::intern(name));
    };
    forEachLine(f.vertex, addBool);
    forEachLine(f.fragment, addBool);
    f.readsOpaqueBitmap = f.fragment.find(PRISM_GLSL_OPAQUE_BITMAP) != std::string::npos;
    forEachLine(f.fragment, [&](std::string_view line) {
      if (declaredName(line, "varying", "vec2") == kTextureCoordName) f.readsTextureCoord = true;
    });
    forEachLine(f.vertex, [&](std::string_view line) {
      for (const char* type : kAttributeTypes) {
        const std::string_view name = declaredName(line, "attribute", type);
        if (name.empty() || name.substr(0, 6) == "prism_" || f.attributes.size() >= Family::kMaxOwnAttributes)
          continue;
        f.attributes.push_back({rt::String::intern(name), type});
      }
    });
  }
  lastSources_ = std::move(key);
  lastFamily_ = slot.get();
  return lastFamily_;
}

Renderer::Program* Renderer::variant(Family& f, uint64_t key) {
  if (f.variants) {
    auto it = f.programs.find(key);
    if (it != f.programs.end()) return it->second.get();
    std::vector<std::pair<std::string, std::string>> constants;
    for (size_t i = 0; i < f.bools.size(); ++i) {
      constants.emplace_back(f.bools[i].bytes(), "const bool " + f.bools[i].bytes() +
                                                     ((key >> i) & 1 ? " = true;" : " = false;"));
    }
    for (size_t j = 0; j < f.attributes.size(); ++j) {
      const std::string type = f.attributes[j].type;
      const std::string& name = f.attributes[j].name.bytes();
      if ((key >> (32 + j)) & 1) {
        constants.emplace_back(name, "const " + type + " " + name + " = " + type + "(0.0);");
      } else if ((key >> (48 + j)) & 1) {
        constants.emplace_back(name, "uniform " + type + " " + name + ";");
      }
    }
    std::string vertex = withConstants(f.vertex, constants), fragment = withConstants(f.fragment, constants);
    if (key & Family::kInRectBit) {
      vertex = withSampleBounds(vertex);
      fragment = withCoordinateInBounds(fragment);
    }
    if (key & Family::kOpaqueBitmapBit) fragment = "#define " PRISM_GLSL_OPAQUE_BITMAP "\n" + fragment;
    if (Program* p = build(vertex, fragment, false)) {
      f.programs[key].reset(p);
      return p;
    }
    // A text the constants do not fit (or one that does not build at all): the plain
    // program serves every draw, and reports its own failure.
    f.variants = false;
  }
  if (!f.plainBuilt) {
    f.plainBuilt = true;
    f.plain.reset(build(f.vertex, f.fragment, true));
  }
  return f.plain.get();
}

Renderer::Texture* Renderer::texture(const BitmapData& bitmap) {
  if (bitmap.get_width() <= 0 || bitmap.get_height() <= 0) return blank_.get();
  auto& slot = textures_[&bitmap];
  if (const auto& gpu = bitmap.texture()) {
    if (!gpu->glId()) return blank_.get();
    if (!slot) slot = std::make_unique<Texture>();
    if (!slot->borrowed && slot->id) deleteTexture(slot->id);
    slot->id = gpu->glId();
    slot->borrowed = true;
    slot->opaque = false;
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
    const auto& px = bitmap.pixels();
    // Changed in a small part since the texture was made (a counter in a long text): the
    // new texture takes that part from the pixels and the rest from the old texture.
    std::optional<cpu::PixelRegion> changed;
    if (sameOwner && t.width == w && t.height == h && px.size() >= static_cast<size_t>(w) * static_cast<size_t>(h) &&
        uploadsOnlyChangedPixels)
      changed = bitmap.changedSince(t.version);
    const bool inPart = changed && changed->area() * 2 < int64_t{w} * h;
    GLuint old = t.id;
    if (t.width > 0) {
      // Frames the rasteriser has not finished may still read the old pixels, and writing
      // that storage would wait for them (a score text changing each hit stalled a frame
      // each time). New pixels go to a new texture; the old one goes when those frames are.
      if (!inPart) deleteTexture(t.id);
      glGenTextures(1, &t.id);
    }
    bindTexture(0, t.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (inPart) {
      const cpu::PixelRegion& box = *changed;
      if (!box.empty())
        uploadPremultiplied(px.data() + static_cast<size_t>(box.y0) * w + box.x0, box.x1 - box.x0, box.y1 - box.y0,
                            static_cast<size_t>(w), true, box.x0, box.y0);
      copyTexelsAround(old, t.id, w, h, box);
      deleteTexture(old);
      t.opaque = t.opaque && allOpaque(px.data() + static_cast<size_t>(box.y0) * w + box.x0, box.x1 - box.x0,
                                       box.y1 - box.y0, static_cast<size_t>(w), bitmap.get_transparent());
    } else {
      const auto rows = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(h), px.size() / static_cast<size_t>(w)));
      uploadPremultiplied(px.data(), w, rows, static_cast<size_t>(w), true);
      // Rows the pixels lack stay clear texels.
      t.opaque = rows == h && allOpaque(px.data(), w, rows, static_cast<size_t>(w), bitmap.get_transparent());
      // A picture of a file kept as its bytes needs no pixels on the processor to be drawn.
      bitmap.releaseDecodedPixels();
    }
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
  bindTexture(0, l->texture.id);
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
  State& s = *state_;
  const GLint box[4] = {0, 0, width, height};
  glViewport(box[0], box[1], box[2], box[3]);
  std::copy(box, box + 4, s.viewport);
  s.viewportKnown = true;
}

int32_t Renderer::applyViewport(const Context& context, bool wide) {
  // Four times the target, centred on it: a vertex beyond the target's edges but within
  // the wider box needs no clipping before it is rasterised, and clipping sends the
  // whole batch down the rasteriser's slow path. The matrix shrinks by the same four,
  // and both are powers of two with the same centre, so every vertex lands on the same
  // pixel position, bit for bit. Odd sizes have no whole-pixel centre for the wider box.
  const int32_t w = context.targetWidth, h = context.targetHeight;
  const int32_t reach = wide && w % 2 == 0 && h % 2 == 0 && w * 4 <= maxViewport_[0] && h * 4 <= maxViewport_[1]
                            ? 4
                            : 1;
  const GLint box[4] = {reach == 4 ? -3 * w / 2 : 0, reach == 4 ? -3 * h / 2 : 0, w * reach, h * reach};
  State& s = *state_;
  if (!s.viewportKnown || !std::equal(box, box + 4, s.viewport)) {
    glViewport(box[0], box[1], box[2], box[3]);
    std::copy(box, box + 4, s.viewport);
    s.viewportKnown = true;
  }
  return reach;
}

void Renderer::sweep() {
  // Owners are peeked at, not locked: every frame visits them all, and a lock counts a
  // reference up and down on each.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second->owner.peek()) {
      if (!it->second->borrowed) glDeleteTextures(1, &it->second->id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // A picture not held this frame gives its layer back.
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->second->shown != frame_ || !it->second->owner.peek()) {
      if (it->second->layer) it->second->layer->inUse = false;
      it = held_.erase(it);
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

// --- state ---------------------------------------------------------------------------

void Renderer::applyBlend(BlendMode mode) {
  State& s = *state_;
  if (!s.blendOn) {
    glEnable(GL_BLEND);
    s.blendOn = true;
  }
  const BlendSetup b = blendSetup(mode);
  if (b == s.blend) return;
  if (b.equation != s.blend.equation) glBlendEquation(b.equation);
  if (b.src != s.blend.src || b.dst != s.blend.dst) glBlendFunc(b.src, b.dst);
  s.blend = b;
}

void Renderer::applyScissor(const Context& context) {
  State& s = *state_;
  if (!scissor_.on) {
    if (s.scissorKnown && !s.scissorOn) return;
    glDisable(GL_SCISSOR_TEST);
    s.scissorOn = false;
    s.scissorKnown = true;
    return;
  }
  // GL counts rows from the bottom of a flipped target.
  const GLint box[4] = {scissor_.x,
                        context.flipY ? context.targetHeight - scissor_.y - scissor_.height : scissor_.y,
                        scissor_.width, scissor_.height};
  if (!s.scissorKnown || !s.scissorOn) {
    glEnable(GL_SCISSOR_TEST);
    s.scissorOn = true;
    s.scissorKnown = true;
  } else if (std::equal(box, box + 4, s.scissor)) {
    return;
  }
  glScissor(box[0], box[1], box[2], box[3]);
  std::copy(box, box + 4, s.scissor);
}

void Renderer::useProgram(GLuint id) {
  if (state_->program == id) return;
  glUseProgram(id);
  state_->program = id;
}

void Renderer::bindTexture(GLuint unit, GLuint texture) {
  State& s = *state_;
  if (unit < State::kUnits && s.textures[unit] == texture) return;
  if (s.activeUnit != unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    s.activeUnit = unit;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  if (unit < State::kUnits) s.textures[unit] = texture;
}

void Renderer::copyTexelsAround(GLuint from, GLuint to, int32_t width, int32_t height, const cpu::PixelRegion& area) {
  if (!copyFramebuffers_[0]) glGenFramebuffers(2, copyFramebuffers_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, copyFramebuffers_[0]);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffers_[1]);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to, 0);
  // The scissor box limits a copy too.
  State& s = *state_;
  const bool scissorWasOn = s.scissorKnown && s.scissorOn;
  if (!s.scissorKnown || s.scissorOn) glDisable(GL_SCISSOR_TEST);
  // Texel rows count from the bitmap's top in both textures, as they were uploaded.
  auto copy = [](const cpu::PixelRegion& r) {
    if (!r.empty()) glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  };
  if (area.empty()) {
    copy({0, 0, width, height});
  } else {
    copy({0, 0, width, area.y0});              // above
    copy({0, area.y1, width, height});         // below
    copy({0, area.y0, area.x0, area.y1});      // left
    copy({area.x1, area.y0, width, area.y1});  // right
  }
  // Unattached, so the old texture goes when it is deleted.
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffers_[0]);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer_);
  if (scissorWasOn) glEnable(GL_SCISSOR_TEST);
  else s.scissorOn = false, s.scissorKnown = true;
}

void Renderer::deleteTexture(GLuint& texture) {
  glDeleteTextures(1, &texture);
  // GL unbinds a deleted texture and may hand its name out again: bound names forget it.
  for (GLuint& bound : state_->textures)
    if (bound == texture) bound = State::kUnknown;
  texture = 0;
}

void Renderer::bindSampler(GLuint unit, bool linear, bool repeat) {
  const GLuint sampler = samplers_[(linear ? 2 : 0) + (repeat ? 1 : 0)];
  State& s = *state_;
  if (unit < State::kUnits && s.samplers[unit] == sampler) return;
  glBindSampler(unit, sampler);
  if (unit < State::kUnits) s.samplers[unit] = sampler;
}

void Renderer::bindArrayBuffer(GLuint buffer) {
  if (state_->arrayBuffer == buffer) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  state_->arrayBuffer = buffer;
}

void Renderer::bindElementBuffer(GLuint buffer) {
  if (state_->elementBuffer == buffer) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  state_->elementBuffer = buffer;
}

void Renderer::enableArrays(uint32_t mask) {
  State& s = *state_;
  const uint32_t before = s.enabledKnown ? s.enabled : ~mask;
  // Only the attributes that change, lowest first.
  for (uint32_t change = (before ^ mask) & ((1u << State::kAttributes) - 1); change; change &= change - 1) {
    const GLuint i = static_cast<GLuint>(std::countr_zero(change));
    if (mask & (1u << i)) {
      glEnableVertexAttribArray(i);
    } else {
      glDisableVertexAttribArray(i);
    }
  }
  // An attribute drawn from an array leaves its constant undefined.
  for (uint32_t on = mask & ((1u << State::kAttributes) - 1); on; on &= on - 1)
    s.constantKnown[std::countr_zero(on)] = false;
  s.enabled = mask;
  s.enabledKnown = true;
}

void Renderer::pointAttribute(GLint location, GLint size, GLsizei stride, size_t offset) {
  if (location < 0) return;
  State& s = *state_;
  const size_t i = static_cast<size_t>(location);
  const State::Pointer now{s.arrayBuffer, size, stride, offset};
  if (i < State::kAttributes) {
    const State::Pointer& was = s.pointers[i];
    if (s.pointerKnown[i] && was.buffer == now.buffer && was.size == size && was.stride == stride &&
        was.offset == offset)
      return;
    s.pointers[i] = now;
    s.pointerKnown[i] = now.buffer != State::kUnknown;
  }
  glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
}

void Renderer::setConstant(GLint location, float x, float y, float z, float w) {
  if (location < 0) return;
  State& s = *state_;
  const size_t i = static_cast<size_t>(location);
  if (i < State::kAttributes) {
    float* c = s.constants[i];
    if (s.constantKnown[i] && c[0] == x && c[1] == y && c[2] == z && c[3] == w) return;
    c[0] = x, c[1] = y, c[2] = z, c[3] = w;
    s.constantKnown[i] = true;
  }
  glVertexAttrib4f(static_cast<GLuint>(location), x, y, z, w);
}

void Renderer::takeStreamBuffer() {
  // The frames take the buffers in turn. Fresh storage for a buffer still read would be
  // allocated and cleared by the driver, a cost as large as the frame's own work at a few
  // thousand quads; instead the GL calls wait, where they run, for the GPU to be done
  // with the buffer, which with four in turn it nearly always is.
  streamUsed_ = 0;
  if (streams_.size() < kMaxStreamBuffers) {
    streams_.emplace_back();
    glGenBuffers(1, &streams_.back().id);
    currentStream_ = streams_.size() - 1;
    return;
  }
  currentStream_ = (currentStream_ + 1) % streams_.size();
  StreamBuffer& b = streams_[currentStream_];
  if (b.readDone) gale::glcall::waitForSyncThenDelete(b.readDone);
  b.readDone = nullptr;
}

void* Renderer::beginStream(size_t bytes, size_t& offset) {
  StreamBuffer& stream = streams_[currentStream_];
  bindArrayBuffer(stream.id);
  size_t at = (streamUsed_ + 15) & ~size_t(15);
  if (at + bytes > stream.capacity) {
    // Fresh storage; the old one lives on for the draws that still read it.
    stream.capacity = std::max({stream.capacity * 2, bytes * 2, size_t(1) << 20});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.capacity), nullptr, GL_STREAM_DRAW);
    at = 0;
  }
  streamUsed_ = at + bytes;
  offset = at;
  streamWrite_ = {at, bytes, currentStaging_->take(bytes)};
  return streamWrite_.data;
}

// Copied into the buffer where the calls run, unsynchronised: a frame only appends, to a
// buffer the GPU is done with.
void Renderer::endStream() {
  gale::glcall::uploadToBoundBuffer(GL_ARRAY_BUFFER, static_cast<GLintptr>(streamWrite_.offset),
                                    static_cast<GLsizeiptr>(streamWrite_.bytes), streamWrite_.data);
  currentStaging_->lastReader = gale::RenderThread::posted();
}

void* Renderer::Staging::take(size_t bytes) {
  bytes = (bytes + 15) & ~size_t(15);
  while (current < blocks.size() && blocks[current].used + bytes > blocks[current].size) ++current;
  if (current == blocks.size()) {
    const size_t size = std::max(bytes, size_t(1) << 20);
    blocks.push_back({std::make_unique<std::byte[]>(size), size, 0});
  }
  Block& b = blocks[current];
  void* at = b.data.get() + b.used;
  b.used += bytes;
  return at;
}

void Renderer::Staging::reset() {
  for (Block& b : blocks) b.used = 0;
  current = 0;
}

void Renderer::bindQuadIndices(size_t quads) {
  bindElementBuffer(quadIndices_);
  if (quads <= quadIndexCapacity_) return;
  quadIndexCapacity_ = std::max({quads, quadIndexCapacity_ * 2, size_t(1024)});
  std::vector<uint32_t> indices;
  indices.reserve(quadIndexCapacity_ * 6);
  for (uint32_t q = 0; q < quadIndexCapacity_; ++q) {
    const uint32_t first = q * 4;
    indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
}

// --- the walk --------------------------------------------------------------------------

void Renderer::render(DisplayObject& root, int32_t width, int32_t height) {
  ++frame_;
  // The frames take the two stagings in turn: the one before last's uploads have run by
  // the time its staging is written again.
  Staging& staging = staging_[frame_ % 2];
  gale::RenderThread::waitUntilRun(staging.lastReader);
  staging.reset();
  currentStaging_ = &staging;
  drawCalls_ = 0;
  state_->reset();
  takeStreamBuffer();
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  bindTarget(static_cast<GLuint>(bound), width, height);
  {
    GLint stencilBits = 0;
    if (bound == 0) {
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                            &stencilBits);
    } else {
      GLint type = GL_NONE;
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
      if (type != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
      }
    }
    targetHasStencil_ = stencilBits > 0;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  scissor_ = Scissor{};
  glBindVertexArray(vao_);
  Context context;
  context.targetWidth = width;
  context.targetHeight = height;
  context.flipY = true;
  applyScissor(context);
  // The root's own placement counts like any other object's.
  DisplayWalk::object(*this, root, context);
  glBindVertexArray(0);
  glBindSampler(0, 0);
  for (GLuint unit = 1; unit < State::kUnits; ++unit)
    if (state_->samplers[unit] != State::kUnknown) glBindSampler(unit, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(0);
  streams_[currentStream_].readDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  sweep();
  state_->reset();
  // Read where the frame's calls run, so the main thread does not wait for them.
  gale::glcall::checkErrorsLater([this](GLenum error) { reportGLError(error); });
}

void Renderer::reportGLError(GLenum error) {
  char text[64];
  std::snprintf(text, sizeof text, "GL error 0x%04X in a frame", static_cast<unsigned>(error));
  if (!errorReported_) gale::Log::warn(rt::String(text));
  errorReported_ = true;
  if (onGLError()) onGLError()(text);
}

namespace {
// Gradients and outlines come from the processor path, so both paths show the same
// colours, joints and caps.
bool drawsOnProcessor(const Graphics& g) { return cpu::drawsWithSmoothEdges(g); }


bool blendsAsNormal(DisplayObject& object) { return blendsPlainly(object, drawsAsNormal); }
}  // namespace

bool Renderer::renderClippedInPlace(DisplayObject& object, const Context& own) {
  const Rectangle& clip = *object.scrollRect();
  const Affine& m = own.matrix;
  // Its content over a clear layer, then the layer over the target, equals the content
  // over the target when nothing fades, tints or blends other than normally.
  const std::optional<ClipBox> inPlace = clipInPlace(clip, m);
  if (!inPlace) return false;
  if (own.alpha != 1 || own.colorTransform || !drawsAsNormal(own.blendMode)) return false;
  if (!targetHasStencil_ || !blendsAsNormal(object)) return false;
  if (inPlace->empty()) return true;
  const double x0 = inPlace->x0, y0 = inPlace->y0, x1 = inPlace->x1, y1 = inPlace->y1;
  Scissor box;
  box.on = true;
  const double left = std::max({x0, 0.0, scissor_.on ? double(scissor_.x) : 0.0});
  const double top = std::max({y0, 0.0, scissor_.on ? double(scissor_.y) : 0.0});
  const double right = std::min({x1, double(own.targetWidth), scissor_.on ? double(scissor_.x + scissor_.width) : 1e18});
  const double bottom =
      std::min({y1, double(own.targetHeight), scissor_.on ? double(scissor_.y + scissor_.height) : 1e18});
  if (right <= left || bottom <= top) return true;
  box.x = rt::clampToInt(left);
  box.y = rt::clampToInt(top);
  box.width = rt::clampToInt(right - left);
  box.height = rt::clampToInt(bottom - top);

  const Scissor outer = scissor_;
  scissor_ = box;
  Context inner = own;
  inner.matrix = clippedContent(clip, m);
  DisplayWalk::content(*this, object, inner);
  scissor_ = outer;
  return true;
}

void Renderer::renderIntoLayer(Layer& layer, DisplayObject& object, const Context& parent, const Affine& content) {
  const int32_t width = layer.texture.width, height = layer.texture.height;
  scissor_ = Scissor{};
  bindTarget(layer.framebuffer, width, height);
  applyScissor(parent);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  Context inner;
  inner.matrix = content;
  inner.targetWidth = width;
  inner.targetHeight = height;
  inner.flipY = false;
  DisplayWalk::content(*this, object, inner);
}

void Renderer::renderLayer(DisplayObject& object, const Context& parent, const Context& own,
                           const std::vector<rt::Ref<ShaderFilter>>& filters) {
  const rt::Ref<Rectangle>& clip = object.scrollRect();
  int32_t width = parent.targetWidth, height = parent.targetHeight;
  Affine content = own.matrix;  // object coordinates to layer pixels
  double scaleX = 1, scaleY = 1;
  if (clip) {
    const std::optional<ClipLayer> in = clipLayer(*clip, own.matrix);
    if (!in) return;
    scaleX = in->scaleX;
    scaleY = in->scaleY;
    width = rt::clampToInt(std::ceil(in->width));
    height = rt::clampToInt(std::ceil(in->height));
    content = in->content;
  }
  if (width <= 0 || height <= 0) return;

  const GLuint outerTarget = currentFramebuffer_;
  // A layer is drawn whole; the scissor of a clip drawn in place applies to its composite.
  const Scissor outerScissor = scissor_;
  Layer* layer = acquireLayer(width, height);
  renderIntoLayer(*layer, object, parent, content);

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
  scissor_ = outerScissor;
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

bool Renderer::renderHeld(DisplayObject& object, const Context& parent, const Context& own) {
  const int32_t width = parent.targetWidth, height = parent.targetHeight;
  if (width <= 0 || height <= 0) return false;
  // Drawn over a clear layer, other blends would not give the colours drawn in place.
  if (!blendsAsNormal(object)) {
    if (auto it = held_.find(&object); it != held_.end()) {
      if (it->second->layer) it->second->layer->inUse = false;
      held_.erase(it);
    }
    return false;
  }
  auto& slot = held_[&object];
  if (!slot) slot = std::make_unique<HeldPicture>();
  HeldPicture& held = *slot;
  const bool same = held.owner.lock().get() == &object && held.layer && held.layer->texture.width == width &&
                    held.layer->texture.height == height && held.matrix == own.matrix && held.shown + 1 == frame_;
  if (!same) {
    if (held.layer && (held.layer->texture.width != width || held.layer->texture.height != height)) {
      held.layer->inUse = false;
      held.layer = nullptr;
    }
    if (!held.layer) held.layer = acquireLayer(width, height);
    held.owner = rt::WeakRef<DisplayObject>(rt::Ref<DisplayObject>(&object));
    held.matrix = own.matrix;
    const GLuint outerTarget = currentFramebuffer_;
    const Scissor outerScissor = scissor_;
    renderIntoLayer(*held.layer, object, parent, own.matrix);
    bindTarget(outerTarget, width, height);
    scissor_ = outerScissor;
  }
  held.layer->inUse = true;
  held.layer->lastUsed = frame_;
  held.shown = frame_;
  Context composite = own;
  composite.matrix = Affine{};
  drawTextured(composite, nullptr, &held.layer->texture, false, false,
               Vertices::rectangle(float(width), float(height)), std::nullopt);
  return true;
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
  const int32_t left = rt::clampToInt(std::clamp(std::floor(x0 - pixelMargin), 0.0, double(context.targetWidth)));
  const int32_t top = rt::clampToInt(std::clamp(std::floor(y0 - pixelMargin), 0.0, double(context.targetHeight)));
  const int32_t right = rt::clampToInt(std::clamp(std::ceil(x1 + pixelMargin), 0.0, double(context.targetWidth)));
  const int32_t bottom =
      rt::clampToInt(std::clamp(std::ceil(y1 + pixelMargin), 0.0, double(context.targetHeight)));
  if (right <= left || bottom <= top) return;
  auto raster = rt::make<BitmapData>(right - left, bottom - top, true, 0);
  const Matrix placed(m.a, m.b, m.c, m.d, m.tx - left, m.ty - top);
  cpu::drawGraphics(*raster, graphics, placed, nullptr, BlendMode::NORMAL, {0, 0, right - left, bottom - top});
  Context at = context;
  at.matrix = Affine{1, 0, 0, 1, double(left), double(top)};
  renderBitmap(*raster, false, at);
}

namespace {
// Writes quads' corners (0, 0), (w, 0), (w, h), (0, h), in object coordinates, and their
// texture coordinates. Each value is worked out by the same operations as Affine::x and
// y on the corner, products shared between corners, so the values are those bit for bit.
// Stride: floats from one corner to the next in each output (2 for lists of their own; 4
// for x y u v side by side, positions and uvs then pointing into the same vertices).
// Where bounds is not null, each corner's sample bounds go there too, four floats each.
template <size_t Stride = 2>
struct QuadCorners {
  float* positions;
  float* uvs;
  float textureWidth, textureHeight;
  float* bounds = nullptr;
  // The texture coordinates of a rectangle's corners, and its sample bounds when asked for.
  struct Uvs {
#if defined(__SSE2__)
    // Corner k's u v in the upper half of corners[k], the lower half zero: a corner's
    // position, converted to floats with zeros above, joins it in one step.
    __m128 corners[4];
#else
    float coords[8];
#endif
    float bounds[4];  // least u and v, greatest u and v
  };
  Uvs uvsOf(const float* rect) const {
    const float rx = rect[0], ry = rect[1], rw = rect[2], rh = rect[3];
    const float u0 = (rx + 0.0f) / textureWidth, u1 = (rx + rw) / textureWidth;
    const float v0 = (ry + 0.0f) / textureHeight, v1 = (ry + rh) / textureHeight;
#if defined(__SSE2__)
    Uvs uv{{_mm_setr_ps(0, 0, u0, v0), _mm_setr_ps(0, 0, u1, v0), _mm_setr_ps(0, 0, u1, v1), _mm_setr_ps(0, 0, u0, v1)},
           {}};
#else
    Uvs uv{{u0, v0, u1, v0, u1, v1, u0, v1}, {}};
#endif
    if (bounds) {
      const auto [uLow, uHigh] = cpu::smoothedSamplesWithin(rx, rx + rw);
      const auto [vLow, vHigh] = cpu::smoothedSamplesWithin(ry, ry + rh);
      uv.bounds[0] = float(uLow / textureWidth);
      uv.bounds[1] = float(vLow / textureHeight);
      uv.bounds[2] = float(uHigh / textureWidth);
      uv.bounds[3] = float(vHigh / textureHeight);
    }
    return uv;
  }
  void addBounds(const Uvs& uv) {
    if (!bounds) return;
    for (size_t k = 0; k < 4; ++k) std::memcpy(bounds + k * 4, uv.bounds, sizeof uv.bounds);
    bounds += 16;
  }
  void add(const float* rect, const Affine& m) { add(rect, m, uvsOf(rect)); }
  // With the rectangle's coordinates worked out before: quads that share a rectangle
  // share them.
  void add(const float* rect, const Affine& m, const Uvs& uv) {
#if defined(__SSE2__)
    add(rect, Columns::of(m), uv);
#else
    const float rw = rect[2], rh = rect[3];
    const double a0 = m.a * 0.0, aw = m.a * double(rw), b0 = m.b * 0.0, bw = m.b * double(rw);
    const double c0 = m.c * 0.0, ch = m.c * double(rh), d0 = m.d * 0.0, dh = m.d * double(rh);
    const float corners[8] = {float(a0 + c0 + m.tx), float(b0 + d0 + m.ty), float(aw + c0 + m.tx),
                              float(bw + d0 + m.ty), float(aw + ch + m.tx), float(bw + dh + m.ty),
                              float(a0 + ch + m.tx), float(b0 + dh + m.ty)};
    for (size_t k = 0; k < 4; ++k) {
      std::memcpy(positions + k * Stride, corners + k * 2, 2 * sizeof(float));
      std::memcpy(uvs + k * Stride, uv.coords + k * 2, 2 * sizeof(float));
    }
    positions += 4 * Stride;
    uvs += 4 * Stride;
    addBounds(uv);
#endif
  }
#if defined(__SSE2__)
  // A matrix as its three columns, x and y side by side: each corner's x and y then take
  // one packed step where they took two, with the same operations in the same order.
  struct Columns {
    __m128d ab, cd, t;
    static Columns of(const Affine& m) {
      return {_mm_set_pd(m.b, m.a), _mm_set_pd(m.d, m.c), _mm_set_pd(m.ty, m.tx)};
    }
    // The matrix a record's floats hold: each double through float and back.
    static Columns ofFloats(const double* g) {
      auto viaFloat = [](const double* p) { return _mm_cvtps_pd(_mm_cvtpd_ps(_mm_loadu_pd(p))); };
      return {viaFloat(g), viaFloat(g + 2), viaFloat(g + 4)};
    }
  };
  void add(const float* rect, const Columns& m, const Uvs& uv) {
    const __m128d zero = _mm_setzero_pd();
    const __m128d w = _mm_set1_pd(double(rect[2])), h = _mm_set1_pd(double(rect[3]));
    const __m128d ab0 = _mm_mul_pd(m.ab, zero), abw = _mm_mul_pd(m.ab, w);
    const __m128d cd0 = _mm_mul_pd(m.cd, zero), cdh = _mm_mul_pd(m.cd, h);
    const __m128d p0 = _mm_add_pd(_mm_add_pd(ab0, cd0), m.t), p1 = _mm_add_pd(_mm_add_pd(abw, cd0), m.t);
    const __m128d p2 = _mm_add_pd(_mm_add_pd(abw, cdh), m.t), p3 = _mm_add_pd(_mm_add_pd(ab0, cdh), m.t);
    const __m128 c0 = _mm_cvtpd_ps(p0), c1 = _mm_cvtpd_ps(p1), c2 = _mm_cvtpd_ps(p2), c3 = _mm_cvtpd_ps(p3);
    if constexpr (Stride == 4) {
      // Each corner's x y beside its u v: one store a vertex.
      _mm_storeu_ps(positions, _mm_or_ps(c0, uv.corners[0]));
      _mm_storeu_ps(positions + 4, _mm_or_ps(c1, uv.corners[1]));
      _mm_storeu_ps(positions + 8, _mm_or_ps(c2, uv.corners[2]));
      _mm_storeu_ps(positions + 12, _mm_or_ps(c3, uv.corners[3]));
    } else {
      static_assert(Stride == 2);
      _mm_storeu_ps(positions, _mm_movelh_ps(c0, c1));
      _mm_storeu_ps(positions + 4, _mm_movelh_ps(c2, c3));
      _mm_storeu_ps(uvs, _mm_movehl_ps(uv.corners[1], uv.corners[0]));
      _mm_storeu_ps(uvs + 4, _mm_movehl_ps(uv.corners[3], uv.corners[2]));
    }
    positions += 4 * Stride;
    uvs += 4 * Stride;
    addBounds(uv);
  }
#endif
};

// The usual quads record: quad q's rectangle and matrix at q's place in each list, so
// every quad is drawn and their corners can be written without a list in between.
struct QuadsInOrder {
  const Graphics::Command* command;
  size_t quads;
  float textureWidth, textureHeight;
  bool applies() const { return command->indices.empty() && command->data2.size() >= quads * 6; }
  static void make(const void* source, float* vertices, float* bounds) {
    const auto& self = *static_cast<const QuadsInOrder*>(source);
    QuadCorners<4> corners{vertices, vertices + 2, self.textureWidth, self.textureHeight, bounds};
    const float* rect = self.command->data1.data();
    const float* t = self.command->data2.data();
    for (size_t q = 0; q < self.quads; ++q, rect += 4, t += 6) corners.add(rect, {t[0], t[1], t[2], t[3], t[4], t[5]});
  }
};

// Quads given as runs, drawn from the runs: each run's group is converted to floats as
// the record's lists would hold it, so the corners are those of QuadsInOrder bit for bit.
struct QuadsFromRuns {
  const Graphics::Command* command;
  size_t quads;
  float textureWidth, textureHeight;
  // As QuadsInOrder::applies: a matrix for every quad.
  static std::optional<QuadsFromRuns> of(const Graphics::Command& c, float textureWidth, float textureHeight) {
    const size_t quads = c.rectRuns.groups;
    if (c.transformRuns.groups < quads) return std::nullopt;
    return QuadsFromRuns{&c, quads, textureWidth, textureHeight};
  }
  static void make(const void* source, float* vertices, float* bounds) {
    const auto& self = *static_cast<const QuadsFromRuns*>(source);
    QuadCorners<4> corners{vertices, vertices + 2, self.textureWidth, self.textureHeight, bounds};
    const ValueRun<4>* rectRun = self.command->rectRuns.data();
    const ValueRun<6>* matrixRun = self.command->transformRuns.data();
    size_t rectsLeft = 0, matricesLeft = 0;
    float rect[4] = {};
    QuadCorners<4>::Uvs uv{};
#if defined(__SSE2__)
    QuadCorners<4>::Columns m = QuadCorners<4>::Columns::of(Affine{});
#else
    Affine m;
#endif
    for (size_t q = 0; q < self.quads; ++q) {
      for (; rectsLeft == 0; ++rectRun) {
        rectsLeft = rectRun->count;
        for (size_t k = 0; k < 4; ++k) rect[k] = static_cast<float>(rectRun->group[k]);
        uv = corners.uvsOf(rect);
      }
      for (; matricesLeft == 0; ++matrixRun) {
        matricesLeft = matrixRun->count;
        const double* g = matrixRun->group;
#if defined(__SSE2__)
        m = QuadCorners<4>::Columns::ofFloats(g);
#else
        m = {float(g[0]), float(g[1]), float(g[2]), float(g[3]), float(g[4]), float(g[5])};
#endif
      }
      --rectsLeft;
      --matricesLeft;
      corners.add(rect, m, uv);
    }
  }
};

// Whether every rectangle a quads command holds, drawn or not, covers the whole texture:
// read from its runs where `fromRuns`, else from its written-out list.
bool quadsShowWholeTexture(const Graphics::Command& c, bool fromRuns, float textureWidth, float textureHeight) {
  auto covers = [&](float x, float y, float w, float h) {
    return std::min(x, x + w) <= 0 && std::min(y, y + h) <= 0 && std::max(x, x + w) >= textureWidth &&
           std::max(y, y + h) >= textureHeight;
  };
  if (fromRuns) {
    for (const ValueRun<4>& run : *c.rectRuns.runs)
      if (!covers(float(run.group[0]), float(run.group[1]), float(run.group[2]), float(run.group[3]))) return false;
    return true;
  }
  for (size_t i = 0; i + 3 < c.data1.size(); i += 4)
    if (!covers(c.data1[i], c.data1[i + 1], c.data1[i + 2], c.data1[i + 3])) return false;
  return true;
}
}  // namespace

// Everything a textured draw sets but its vertices, worked out before any vertex is
// written: draws that set the same may go as one.
struct Renderer::TexturedDraw {
  Program* program = nullptr;
  Family* family = nullptr;
  uint64_t key = 0;
  const ShaderFillState* fill = nullptr;
  const Texture* texture = nullptr;     // the bitmap drawn (a fill's "bitmap" input's)
  bool linear = false, repeat = false;  // how the kit's own draws sample it
  bool kitColorTransform = false;
  bool inRect = false;  // the quads' sample bounds go per vertex
  BlendMode blend = BlendMode::NORMAL;
  // Of the fill's inputs and uniform values: draws that differ here do not go as one, told
  // without comparing them.
  uint64_t settingsHash = 0;
  // The fill's parameter each of the family's own attributes reads (Family::kNone: none),
  // found once when prepared, so comparing and submitting need not match names again.
  int32_t attributeParameters[Family::kMaxOwnAttributes] = {};
  // In a plan, fills of one class have the same inputs and uniforms and fills of two do not
  // (-1: not known).
  int32_t settingsClass = -1;
};

// One part of a draw: its vertices and the fill whose per-vertex values go with them.
struct Renderer::DrawPart {
  const Vertices* vertices;
  const ShaderFillState* fill;
};

// What the walk of a drawing's commands reads alike for drawing and for planning merges.
struct Renderer::GraphicsLeaf {
  Renderer& renderer;
  const Graphics& graphics;
  const Context& context;
  bool onProcessor;

  // The texture a fill samples, and its size for texture coordinates in pixels.
  const Texture* fillTexture(const FillState& fill) const {
    if (fill.kind == FillState::Kind::Bitmap)
      return fill.command->bitmap ? renderer.texture(*fill.command->bitmap) : renderer.blank_.get();
    if (fill.kind == FillState::Kind::Shader) {
      const auto* in = fill.command->shader->findInput(bitmapName());
      return in && in->bitmap ? renderer.texture(*in->bitmap) : renderer.blank_.get();
    }
    return nullptr;
  }
  // A shape the GPU draws: the processor draws every other fill's.
  bool drawsShape(const FillState& fill) const { return !onProcessor || fill.kind == FillState::Kind::Shader; }

  // A quads command whose every quad is drawn in its lists' order: its corners go straight
  // into the stream from the source the vertices name (which must stay where it is).
  struct StraightQuads {
    std::optional<QuadsFromRuns> fromRuns;
    QuadsInOrder inOrder{};
    bool wholeTexture = false;
    size_t quads() const { return fromRuns ? fromRuns->quads : inOrder.quads; }
    Vertices vertices() const {
      Vertices v;
      describe(v);
      return v;
    }
    // Sets what vertices() gives on vertices whose lists are empty.
    void describe(Vertices& v) const {
      v.quads = true;
      v.make = fromRuns ? &QuadsFromRuns::make : &QuadsInOrder::make;
      v.makesBounds = true;
      v.wholeTexture = wholeTexture;
      v.source = fromRuns ? static_cast<const void*>(&*fromRuns) : &inOrder;
      v.made = quads() * 4;
    }
  };
  // None when the command's quads are not all drawn in order (indices, short lists).
  std::optional<StraightQuads> straightQuads(const FillState& fill, const Graphics::Command& c,
                                             const Texture& t) const {
    const float textureWidth = float(t.width), textureHeight = float(t.height);
    StraightQuads s;
    if (c.heldBack()) {
      s.fromRuns = QuadsFromRuns::of(c, textureWidth, textureHeight);
      if (!s.fromRuns) graphics.commands();  // writes out the lists the general path reads
    }
    s.inOrder = QuadsInOrder{&c, Graphics::quadCount(c), textureWidth, textureHeight};
    if (!s.fromRuns && !s.inOrder.applies()) return std::nullopt;
    // Read only where a smoothed, unrepeated sample may clamp (a shader's fill says so in
    // drawTextured).
    const bool mayClamp = fill.kind != FillState::Kind::Bitmap || (fill.command->smooth && !fill.command->repeat);
    s.wholeTexture = mayClamp && quadsShowWholeTexture(c, s.fromRuns.has_value(), textureWidth, textureHeight);
    return s;
  }
};

// A drawing's leaf draws as planned before any is drawn: the quads draws of shader fills
// that set the same, in groups each drawn as one where the first of them comes. A later
// draw joins a group when nothing drawn since the group's first covers a pixel it covers,
// so what shows is what drawing them one by one shows.
struct Renderer::FillPlan {
  struct Member {
    GraphicsLeaf::StraightQuads quads;
    Vertices vertices;
    TexturedDraw draw;
    int32_t next = -1;  // the group's next member
  };
  struct Group {
    QuadsCover cover;               // where its draws land
    QuadsCover::Box bound = kNoBound;  // around every box of the cover
    bool joinable = false;          // a group of merged quads draws, rather than a draw of its own
    int32_t settingsClass = -1;     // its first draw's
    uint32_t perVertex = 0;         // the fill's own attributes its draws give apart: sent per vertex
    int32_t first = -1, last = -1;  // members
    size_t firstLeaf = 0;
  };
  static constexpr QuadsCover::Box kNoBound{std::numeric_limits<float>::infinity(),
                                            std::numeric_limits<float>::infinity(),
                                            -std::numeric_limits<float>::infinity(),
                                            -std::numeric_limits<float>::infinity()};
  // A box that two covers' bounds do not overlap in overlaps neither; telling so is cheaper
  // than comparing their boxes.
  static QuadsCover::Box boundOf(const QuadsCover& cover) {
    QuadsCover::Box b = kNoBound;
    for (int32_t i = 0; i < cover.count; ++i) b = b.unionWith(cover.boxes[i]);
    return b;
  }
  static bool mayOverlap(const Group& g, const QuadsCover& cover, const QuadsCover::Box& bound) {
    if (!g.cover.anywhere && !cover.anywhere && !g.bound.overlaps(bound)) return false;
    return g.cover.mayOverlap(cover);
  }
  static constexpr int32_t kAlone = -1;  // a leaf drawn as it comes
  std::vector<int32_t> leaves;           // each leaf draw's group, in the walk's order
  std::vector<Member> members;  // the first memberCount are this plan's
  size_t memberCount = 0;
  std::vector<Group> groups;
  std::vector<DrawPart> parts;  // scratch: a group's members as drawn
  // Groups looked back through for one to join.
  static constexpr size_t kLookBack = 32;
  // The last member prepared of each fill state, by the state's address: a drawing's batches
  // mostly share a few states, and a state's texture and prepared draw are the same for
  // every quads draw of it that samples the same way (a slot another state took is a miss).
  static constexpr size_t kSeenSlots = 256;
  struct Seen {
    const ShaderFillState* fill = nullptr;
    int32_t member = -1;
  };
  Seen seen[kSeenSlots];
  Seen& seenFor(const ShaderFillState* fill) {
    // States lie a pool's block apart: a product spreads them over the slots.
    const auto at = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fill));
    static_assert(kSeenSlots == 256);
    return seen[(at * 0x9E3779B97F4A7C15ull) >> 56];
  }
  // A fill of each settings class: a state new to the plan is compared with these once, so
  // that looking back for a group to join compares classes rather than states.
  struct SettingsClass {
    uint64_t hash;
    const ShaderFillState* fill;
  };
  std::vector<SettingsClass> classes;
  int32_t classOf(const TexturedDraw& draw);
};

namespace {
bool sameInputsAndUniforms(const ShaderFillState& f, const ShaderFillState& g);
}  // namespace

// Having the same inputs and uniforms is an equivalence: a fill in a class is alike with
// every other, and with none of another class.
int32_t Renderer::FillPlan::classOf(const TexturedDraw& draw) {
  if (!draw.fill) return -1;
  for (size_t i = 0; i < classes.size(); ++i) {
    const SettingsClass& k = classes[i];
    if (k.hash == draw.settingsHash && (k.fill == draw.fill || sameInputsAndUniforms(*k.fill, *draw.fill)))
      return static_cast<int32_t>(i);
  }
  classes.push_back({draw.settingsHash, draw.fill});
  return static_cast<int32_t>(classes.size() - 1);
}

namespace {
// A plan needs two quads commands at least, and no shader whose hook runs before each of
// its draws (it may use GL itself, or change what it draws). Quads the draws would write out
// of their runs are written out first: planned draws of runs keep them until drawn. The
// drawing's quads commands are counted into quads.
bool mayMergeFills(const Graphics& graphics, size_t& quads) {
  quads = 0;
  bool writesOut = false;
  for (const auto& c : graphics.commandsAsGiven()) {
    if (c.kind == Graphics::Kind::DrawQuads) {
      ++quads;
      writesOut = writesOut || (c.heldBack() && c.transformRuns.groups < c.rectRuns.groups);
    }
    if (c.kind == Graphics::Kind::BeginShaderFill && c.shader && c.shader->shader && hasOwnUpdate(*c.shader->shader))
      return false;
  }
  if (quads < 2) return false;
  if (writesOut) graphics.commands();
  return true;
}
}  // namespace

void Renderer::planFills(const Graphics& graphics, const Context& context, bool onProcessor, size_t quadsCommands) {
  if (!plan_) plan_ = std::make_shared<FillPlan>();
  FillPlan& plan = *plan_;
  plan.leaves.clear();
  plan.groups.clear();
  std::fill(std::begin(plan.seen), std::end(plan.seen), FillPlan::Seen{});
  plan.classes.clear();
  // Members point into their own storage: it never moves while planned. They are kept from
  // plan to plan, each set afresh when taken.
  plan.memberCount = 0;
  if (plan.members.size() < quadsCommands) plan.members.resize(quadsCommands);
  // Placed along the target's axes, corners that touch stay touching and never cross on
  // the way to the target's pixels; turned otherwise, only the newest group is joined.
  const Affine& m = context.matrix;
  const bool lookBack = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);

  struct Planner : GraphicsLeaf {
    FillPlan& plan;
    bool lookBack;
    void alone(bool draws) const {
      plan.leaves.push_back(FillPlan::kAlone);
      if (!draws) return;
      // A draw of its own covers anywhere: nothing after it joins a group before it.
      FillPlan::Group g;
      g.cover = QuadsCover::everywhere();
      plan.groups.push_back(g);
    }
    void began(const FillState&, const Graphics::Command&) const {}
    void shape(const FillState& fill, const std::vector<std::pair<double, double>>&) const { alone(drawsShape(fill)); }
    void triangles(const FillState&, const Graphics::Command&) const { alone(true); }
    void quads(const FillState& fill, const Graphics::Command& c) const {
      if (fill.kind != FillState::Kind::Shader) return alone(true);
      const ShaderFillState* state = fill.command->shader.get();
      FillPlan::Seen& seen = plan.seenFor(state);
      const int32_t before = state && seen.fill == state ? seen.member : -1;
      // Nothing the plan does changes a state's texture, nor the draw prepared for it but by
      // the quads' sampling (wholeTexture) and blend, or by a variant failing to build since
      // (the plain program serves every draw then).
      const Texture* t = before >= 0 ? plan.members[size_t(before)].draw.texture : fillTexture(fill);
      auto straight = straightQuads(fill, c, *t);
      if (!straight) return alone(true);
      FillPlan::Member& member = plan.members[plan.memberCount++];
      member.next = -1;
      member.quads = *straight;
      member.quads.describe(member.vertices);
      bool prepared = false;
      if (member.vertices.count() == 0) {
      } else if (const FillPlan::Member* same = before >= 0 ? &plan.members[size_t(before)] : nullptr;
                 same && same->vertices.wholeTexture == member.vertices.wholeTexture && same->draw.family->variants) {
        member.draw = same->draw;
        member.draw.blend = fill.blend ? *fill.blend : context.blendMode;
        prepared = true;
      } else {
        prepared = renderer.prepareTextured(context, state, t, false, false, member.vertices, fill.blend, member.draw);
        if (prepared) member.draw.settingsClass = plan.classOf(member.draw);
      }
      if (!prepared) {
        --plan.memberCount;
        plan.leaves.push_back(FillPlan::kAlone);  // draws nothing
        return;
      }
      const int32_t self = static_cast<int32_t>(plan.memberCount - 1);
      seen = {state, self};
      const QuadsCover::Box bound = FillPlan::boundOf(c.cover);
      // Draws of two classes are not alike: told without comparing them.
      const int32_t settingsClass = member.draw.settingsClass;
      const size_t lowest = plan.groups.size() > FillPlan::kLookBack ? plan.groups.size() - FillPlan::kLookBack : 0;
      for (size_t i = plan.groups.size(); i-- > lowest;) {
        FillPlan::Group& g = plan.groups[i];
        uint32_t perVertex = 0;
        if (g.joinable && (settingsClass < 0 || g.settingsClass < 0 || g.settingsClass == settingsClass) &&
            renderer.drawsAlike(plan.members[size_t(g.first)].draw, member.draw, perVertex)) {
          plan.members[size_t(g.last)].next = self;
          g.last = self;
          g.perVertex |= perVertex;
          g.cover.add(c.cover);
          g.bound = g.bound.unionWith(bound);
          plan.leaves.push_back(static_cast<int32_t>(i));
          return;
        }
        // Drawn with that group, it would come before this one.
        if (!lookBack || FillPlan::mayOverlap(g, c.cover, bound)) break;
      }
      FillPlan::Group g;
      g.cover = c.cover;
      g.bound = bound;
      g.joinable = true;
      g.settingsClass = settingsClass;
      g.first = g.last = self;
      g.firstLeaf = plan.leaves.size();
      plan.leaves.push_back(static_cast<int32_t>(plan.groups.size()));
      plan.groups.push_back(g);
    }
  };
  walkCommands(graphics.commandsAsGiven(), Planner{{*this, graphics, context, onProcessor}, plan, lookBack});
}

void Renderer::renderGraphics(const Graphics& graphics, const Context& context) {
  // The processor draws the record's solid, bitmap and gradient paths and its outlines;
  // shader fills, quads and triangles are drawn here over them.
  const bool onProcessor = drawsOnProcessor(graphics);
  if (onProcessor) renderGraphicsOnProcessor(graphics, context);
  size_t quadsCommands = 0;
  const bool planned = mergesFills && mayMergeFills(graphics, quadsCommands);
  if (planned) planFills(graphics, context, onProcessor, quadsCommands);

  struct Drawer : GraphicsLeaf {
    // With a plan: the leaves drawn so far.
    FillPlan* plan;
    size_t* leaf;
    // The last bitmap fill begun: its matrix places the bitmaps of later textured paths.
    const Graphics::Command* bitmapFill = nullptr;

    // Texture coordinates of local points under a bitmap fill: its matrix maps the
    // bitmap into the shape.
    void bitmapUv(double x, double y, const Texture& t, float& u, float& v) const {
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
    }
    // Vertices under the current bitmap or shader fill.
    void drawFilled(const FillState& fill, const Texture* t, const Vertices& vertices) const {
      const bool bitmap = fill.kind == FillState::Kind::Bitmap;
      const bool linear = bitmap && fill.command->smooth;
      const bool repeat = bitmap && fill.command->repeat;
      const ShaderFillState* shader = fill.kind == FillState::Kind::Shader ? fill.command->shader.get() : nullptr;
      renderer.drawTextured(context, shader, t, linear, repeat, vertices, fill.blend);
    }
    // The plan's group of the next leaf, when it is drawn with one.
    const FillPlan::Group* plannedGroup(size_t& at) const {
      if (!plan) return nullptr;
      at = (*leaf)++;
      const int32_t group = plan->leaves[at];
      return group == FillPlan::kAlone ? nullptr : &plan->groups[size_t(group)];
    }

    void began(const FillState&, const Graphics::Command& c) {
      if (c.kind == Graphics::Kind::BeginBitmapFill) bitmapFill = &c;
    }

    void shape(const FillState& fill, const std::vector<std::pair<double, double>>& points) const {
      size_t at = 0;
      plannedGroup(at);
      if (!drawsShape(fill)) return;
      if (fill.kind == FillState::Kind::Solid) {
        const uint32_t color = fill.command->color;
        const double alpha = fill.command->alpha;
        if (!renderer.clearRectangle(context, points, color, alpha, fill.blend))
          renderer.fillPath(context, points, color, alpha, fill.blend);
        return;
      }
      const Texture* t = fillTexture(fill);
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
      drawFilled(fill, t, shape);
    }

    void quads(const FillState& fill, const Graphics::Command& c) const {
      size_t at = 0;
      if (const FillPlan::Group* group = plannedGroup(at)) {
        // Drawn whole where its first member comes.
        if (group->firstLeaf == at) renderer.drawGroup(context, size_t(plan->leaves[at]));
        return;
      }
      const Texture* t = fillTexture(fill);
      if (const auto straight = straightQuads(fill, c, *t)) {
        drawFilled(fill, t, straight->vertices());
        return;
      }
      // Kept between draws, so a frame's quads reuse the last frame's storage.
      const size_t quads = Graphics::quadCount(c);
      const QuadsInOrder inOrder{&c, quads, float(t->width), float(t->height)};
      const bool mayClamp = fill.kind != FillState::Kind::Bitmap || (fill.command->smooth && !fill.command->repeat);
      Vertices& v = *renderer.quads_;
      v.indices.clear();
      v.quads = true;
      v.wholeTexture = mayClamp && quadsShowWholeTexture(c, false, inOrder.textureWidth, inOrder.textureHeight);
      v.positions.resize(quads * 8);
      v.uvs.resize(quads * 8);
      v.bounds.resize(quads * 16);
      QuadCorners<> corners{v.positions.data(), v.uvs.data(), inOrder.textureWidth, inOrder.textureHeight,
                            v.bounds.data()};
      for (size_t q = 0; q < quads; ++q) {
        if (const auto r = Graphics::quadRect(c, q)) corners.add(c.data1.data() + *r, Graphics::quadTransform(c, q));
      }
      v.positions.resize(static_cast<size_t>(corners.positions - v.positions.data()));
      v.uvs.resize(static_cast<size_t>(corners.uvs - v.uvs.data()));
      v.bounds.resize(static_cast<size_t>(corners.bounds - v.bounds.data()));
      drawFilled(fill, t, v);
    }

    void triangles(const FillState& fill, const Graphics::Command& c) const {
      size_t at = 0;
      plannedGroup(at);
      const size_t uvStride = triangleUvStride(c);
      // Every corner is its own vertex, in triangle order, so per-vertex shader
      // attributes line up with drawn corners.
      Vertices v;
      const bool solid = fill.kind == FillState::Kind::Solid;
      const Texture* t = solid ? nullptr : fillTexture(fill);
      forEachTriangle(c, [&](const size_t (&idx)[3]) {
        for (size_t i : idx) {
          v.positions.push_back(c.data1[i * 2]);
          v.positions.push_back(c.data1[i * 2 + 1]);
          const auto [u, uv] = triangleUv(c, i, uvStride);
          v.uvs.push_back(u);
          v.uvs.push_back(uv);
        }
      });
      if (solid) {
        renderer.drawSolid(context, fill.command->color, fill.command->alpha, v.positions, fill.blend);
      } else {
        drawFilled(fill, t, v);
      }
    }
  };
  size_t leaf = 0;
  walkCommands(graphics.commandsAsGiven(),
               Drawer{{*this, graphics, context, onProcessor}, planned ? plan_.get() : nullptr, &leaf});
}

void Renderer::drawGroup(const Context& context, size_t index) {
  FillPlan& plan = *plan_;
  const FillPlan::Group& group = plan.groups[index];
  plan.parts.clear();
  for (int32_t m = group.first; m >= 0; m = plan.members[size_t(m)].next) {
    const FillPlan::Member& member = plan.members[size_t(m)];
    plan.parts.push_back({&member.vertices, member.draw.fill});
  }
  TexturedDraw draw = plan.members[size_t(group.first)].draw;
  if (group.perVertex) {
    // The variant that sends every such attribute per vertex: each part's values, which
    // interpolate to themselves, where alone it would have had them as a uniform or a zero.
    for (size_t j = 0; j < Family::kMaxOwnAttributes; ++j)
      if ((group.perVertex >> j) & 1) draw.key &= ~((uint64_t(1) << (32 + j)) | (uint64_t(1) << (48 + j)));
    draw.program = variant(*draw.family, draw.key);
    if (!draw.program) return;
    draw.inRect = (draw.key & Family::kInRectBit) && draw.program->textureRect >= 0 &&
                  draw.program->textureRect < GLint(State::kAttributes);
  }
  submitTextured(context, draw, plan.parts.data(), plan.parts.size());
}

bool Renderer::clearRectangle(const Context& context, const std::vector<std::pair<double, double>>& path,
                              uint32_t rgb, double alpha, std::optional<BlendMode> blend) {
  // An opaque fill blending as normal replaces what it covers, so a rectangle of it that
  // lies unrotated on the target is a clear of the pixels whose centres it covers. Edges
  // through pixel centres are left to the rasteriser's own rule.
  if (path.size() != 4 || !drawsAsNormal(blend ? *blend : context.blendMode)) return false;
  const double x0 = path[0].first, y0 = path[0].second, x1 = path[2].first, y1 = path[2].second;
  if (path[1] != std::pair{x1, y0} || path[3] != std::pair{x0, y1}) return false;
  const Affine& m = context.matrix;
  if (m.b != 0 || m.c != 0) return false;
  double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0, a = alpha;
  if (const ColorTransform* ct = context.colorTransform) {
    r = std::clamp(r * ct->redMultiplier + ct->redOffset / 255.0, 0.0, 1.0);
    g = std::clamp(g * ct->greenMultiplier + ct->greenOffset / 255.0, 0.0, 1.0);
    b = std::clamp(b * ct->blueMultiplier + ct->blueOffset / 255.0, 0.0, 1.0);
    a = std::clamp(a * ct->alphaMultiplier + ct->alphaOffset / 255.0, 0.0, 1.0);
  }
  if (a * context.alpha != 1.0) return false;
  double left = m.a * x0 + m.tx, right = m.a * x1 + m.tx, top = m.d * y0 + m.ty, bottom = m.d * y1 + m.ty;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  for (double edge : {left, right, top, bottom}) {
    if (!std::isfinite(edge) || std::abs(edge) > 1e9 || edge - 0.5 == std::floor(edge - 0.5)) return false;
  }
  // Pixel i is covered when its centre i + 0.5 lies inside.
  double x = std::ceil(left - 0.5), xEnd = std::ceil(right - 0.5);
  double y = std::ceil(top - 0.5), yEnd = std::ceil(bottom - 0.5);
  x = std::max({x, 0.0, scissor_.on ? double(scissor_.x) : 0.0});
  y = std::max({y, 0.0, scissor_.on ? double(scissor_.y) : 0.0});
  xEnd = std::min({xEnd, double(context.targetWidth), scissor_.on ? double(scissor_.x + scissor_.width) : 1e18});
  yEnd = std::min({yEnd, double(context.targetHeight), scissor_.on ? double(scissor_.y + scissor_.height) : 1e18});
  if (xEnd <= x || yEnd <= y) return true;
  const Scissor outer = scissor_;
  scissor_ = Scissor{true, rt::clampToInt(x), rt::clampToInt(y), rt::clampToInt(xEnd - x), rt::clampToInt(yEnd - y)};
  applyScissor(context);
  glClearColor(float(r), float(g), float(b), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  scissor_ = outer;
  return true;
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

// Object coordinates to clip space, column-major, for a viewport reach times the target.
void clipMatrix(const Affine& m, int32_t width, int32_t height, bool flipY, int32_t reach, float out[16]) {
  const double sx = 2.0 / width, sy = flipY ? -2.0 / height : 2.0 / height;
  const double ox = -1, oy = flipY ? 1 : -1;
  // Scaled after rounding to floats, so the wider viewport's values are the usual ones
  // divided by a power of two, exactly.
  const float k = 1.0f / float(reach);
  const float values[16] = {float(sx * m.a) * k, float(sy * m.b) * k, 0, 0, float(sx * m.c) * k, float(sy * m.d) * k,
                            0, 0, 0, 0, 1, 0, float(sx * m.tx + ox) * k, float(sy * m.ty + oy) * k, 0, 1};
  std::memcpy(out, values, sizeof values);
}

void uploadUniform(Renderer::Program& program, GLint location, const ShaderFillState::Parameter& p,
                   std::vector<float>& values) {
  using namespace ShaderParameterType;
  const int32_t n = std::max(1, p.length);
  const int32_t dim = matrixDimension(p.type);
  values.assign(p.values.begin(), p.values.end());
  if (static_cast<int32_t>(values.size()) < n) values.resize(static_cast<size_t>(n), 0.0f);
  const GLsizei count = static_cast<GLsizei>(std::max<size_t>(1, values.size() / static_cast<size_t>(n)));
  const size_t used = static_cast<size_t>(count) * static_cast<size_t>(n);
  if (!program.changed(location, values.data(), used)) return;
  if (p.isBool || p.isInt) {
    GLint ints[64];
    std::vector<GLint> many;
    GLint* out = ints;
    if (used > 64) {
      many.resize(used);
      out = many.data();
    }
    for (size_t i = 0; i < used; ++i) out[i] = rt::clampToInt<GLint>(values[i]);
    switch (n) {
      case 1: glUniform1iv(location, count, out); break;
      case 2: glUniform2iv(location, count, out); break;
      case 3: glUniform3iv(location, count, out); break;
      default: glUniform4iv(location, count, out); break;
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

const ShaderFillState::Parameter* findParameter(const ShaderFillState& fill, const rt::String& name) {
  for (const auto& p : fill.parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// Writes the group of size floats count times, one after the other.
template <size_t Size>
void repeatGroupOf(float* out, size_t count, const float* group) {
  for (size_t v = 0; v < count; ++v, out += Size)
    for (size_t k = 0; k < Size; ++k) out[k] = group[k];
}
void repeatGroup(float* out, size_t count, const float* group, size_t size) {
  switch (size) {
    case 1: repeatGroupOf<1>(out, count, group); break;
    case 2: repeatGroupOf<2>(out, count, group); break;
    case 3: repeatGroupOf<3>(out, count, group); break;
    default: repeatGroupOf<4>(out, count, group); break;
  }
}

bool allZero(const std::vector<float>& values) {
  for (float v : values)
    if (v != 0) return false;
  return true;
}

}  // namespace

// The family's match for the fill's parameter names (none without a fill), made again
// only when the names are not the very strings of the last match.
const Renderer::Family::Match& Renderer::Family::matchFor(const ShaderFillState* fill) {
  Match& m = match;
  const size_t n = fill ? fill->parameters.size() : 0;
  if (m.made && m.names.size() == n) {
    size_t k = 0;
    while (k < n && m.names[k].isSameString(fill->parameters[k].name)) ++k;
    if (k == n) return m;
  }
  m.made = true;
  m.names.clear();
  for (size_t k = 0; k < n; ++k) m.names.push_back(fill->parameters[k].name);
  auto find = [&](const rt::String& name) {
    if (fill) {
      const auto* p = findParameter(*fill, name);
      if (p) return static_cast<int32_t>(p - fill->parameters.data());
    }
    return kNone;
  };
  m.bools.clear();
  for (const auto& name : bools) m.bools.push_back(name == hasColorTransformName() ? kKitColorTransform : find(name));
  m.attributes.clear();
  for (const auto& a : attributes) m.attributes.push_back(find(a.name));
  return m;
}

void Renderer::drawTextured(const Context& context, const ShaderFillState* fill, const Texture* tex, bool linear,
                            bool repeat, const Vertices& vertices, std::optional<BlendMode> blend) {
  if (vertices.count() == 0) return;
  if (fill && fill->shader && hasOwnUpdate(*fill->shader)) {
    fill->shader->__update();
    // The hook may use GL itself: nothing cached is trusted after it.
    state_->reset();
    glBindVertexArray(vao_);
  }
  TexturedDraw draw;
  if (!prepareTextured(context, fill, tex, linear, repeat, vertices, blend, draw)) return;
  const DrawPart part{&vertices, fill};
  submitTextured(context, draw, &part, 1);
}

bool Renderer::prepareTextured(const Context& context, const ShaderFillState* fill, const Texture* tex, bool linear,
                               bool repeat, const Vertices& vertices, std::optional<BlendMode> blend,
                               TexturedDraw& draw) {
  Family* fam = fill ? family(orEmpty(fill->vertexSource), orEmpty(fill->fragmentSource)) : textured_;
  if (!fam) return false;

  // What the kit supplies: alpha, colour transform, matrix, texture size.
  const ColorTransform* ct = context.colorTransform;
  const bool kitColorTransform = ct && (ct->hasRGBMultipliers() || ct->hasRGBAOffsets());

  // The variant: each "uniform bool" at the value this draw sends it, each attribute whose
  // values are all zero at zero.
  const Family::Match& match = fam->matchFor(fill);
  auto parameter = [&](int32_t index) { return index >= 0 ? &fill->parameters[size_t(index)] : nullptr; };
  uint64_t key = 0;
  for (size_t i = 0; i < fam->bools.size(); ++i) {
    bool value = false;
    if (match.bools[i] == Family::kKitColorTransform) {
      value = kitColorTransform;
    } else if (const auto* p = parameter(match.bools[i])) {
      value = p->isUniform && !p->values.empty() && p->values[0] != 0;
    }
    if (value) key |= uint64_t(1) << i;
  }
  if (fam->readsOpaqueBitmap && tex && tex->opaque && knowsOpaqueBitmaps) key |= Family::kOpaqueBitmapBit;
  // Smoothed, a sample near a quad's edge would mix in the texels beyond it: another
  // frame's, where the quad shows a rectangle of an atlas, or the far edge's, repeated.
  const ShaderFillState::Input* fillBitmap = fill ? fill->findInput(bitmapName()) : nullptr;
  const bool smoothed = fill ? fillBitmap && fillBitmap->linear : linear;
  const bool repeated = fill ? fillBitmap && fillBitmap->repeat : repeat;
  if (fam->readsTextureCoord && smoothed && vertices.quads && vertices.hasBounds() &&
      !(vertices.wholeTexture && !repeated))
    key |= Family::kInRectBit;
  if (fill) {
    for (size_t j = 0; j < fam->attributes.size(); ++j) {
      const auto* p = parameter(match.attributes[j]);
      if (!p || p->isUniform || p->values.empty()) continue;
      if (allZero(p->values)) {
        key |= uint64_t(1) << (32 + j);
      } else if (ShaderFillState::allGroupsSame(p->values, static_cast<size_t>(std::clamp(p->length, 1, 4)))) {
        key |= uint64_t(1) << (48 + j);
      }
    }
  }
  Program* p = variant(*fam, key);
  if (!p) return false;
  draw.program = p;
  draw.family = fam;
  draw.key = key;
  draw.fill = fill;
  draw.texture = tex;
  draw.linear = linear;
  draw.repeat = repeat;
  draw.kitColorTransform = kitColorTransform;
  draw.inRect = (key & Family::kInRectBit) && p->textureRect >= 0 && p->textureRect < GLint(State::kAttributes);
  draw.blend = blend ? *blend : context.blendMode;
  std::copy(match.attributes.begin(), match.attributes.end(), draw.attributeParameters);
  uint64_t hash = 0;
  auto mix = [&](uint64_t v) { hash = (hash ^ v) * 0x100000001B3ull; };
  if (fill) {
    for (const auto& in : fill->inputs)
      mix(reinterpret_cast<uintptr_t>(in.bitmap.get()) ^ (in.linear ? 1 : 0) ^ (in.repeat ? 2 : 0));
    for (const auto& param : fill->parameters) {
      if (!param.isUniform || param.kitName) continue;
      for (float v : param.values) mix(std::bit_cast<uint32_t>(v));
    }
  }
  draw.settingsHash = hash;
  return true;
}

namespace {
bool sameFloats(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// Two fills' states with the same inputs and uniforms.
bool sameInputsAndUniforms(const ShaderFillState& f, const ShaderFillState& g) {
  if (f.inputs.size() != g.inputs.size() || f.parameters.size() != g.parameters.size()) return false;
  for (size_t i = 0; i < f.inputs.size(); ++i) {
    const auto &x = f.inputs[i], &y = g.inputs[i];
    if (x.bitmap != y.bitmap || x.linear != y.linear || x.repeat != y.repeat ||
        !(x.name.isSameString(y.name) || x.name == y.name))
      return false;
  }
  // Every value sent as a uniform alike; per-vertex lists go each with its own vertices.
  for (size_t k = 0; k < f.parameters.size(); ++k) {
    const auto &p = f.parameters[k], &q = g.parameters[k];
    // Pooled states of one shader keep its very name strings: a pointer test mostly.
    if (p.isUniform != q.isUniform || p.kitName != q.kitName || p.length != q.length || p.type != q.type ||
        p.isBool != q.isBool || p.isInt != q.isInt || !(p.name.isSameString(q.name) || p.name == q.name))
      return false;
    if (p.kitName) continue;
    if (p.isUniform ? !sameFloats(p.values, q.values) : p.values.empty() != q.values.empty()) return false;
  }
  return true;
}
}  // namespace

bool Renderer::drawsAlike(const TexturedDraw& a, const TexturedDraw& b, uint32_t& perVertex) {
  // Bits 32 and up of a variant key are the fill's own attributes' (zeros, uniforms).
  constexpr uint64_t kAttributeBits = ~uint64_t(0) << 32;
  if (a.settingsHash != b.settingsHash || a.family != b.family || ((a.key ^ b.key) & ~kAttributeBits) != 0 ||
      a.blend != b.blend || a.texture != b.texture || a.linear != b.linear || a.repeat != b.repeat ||
      a.kitColorTransform != b.kitColorTransform || a.inRect != b.inRect)
    return false;
  if (!a.fill || !b.fill) return a.fill == b.fill && a.key == b.key;
  const ShaderFillState &f = *a.fill, &g = *b.fill;
  // One state recorded for both fills is alike with itself in every input and value.
  const bool classed = a.settingsClass >= 0 && b.settingsClass >= 0;
  if (&f != &g && (classed ? a.settingsClass != b.settingsClass : !sameInputsAndUniforms(f, g))) return false;
  // An own attribute that the two variants take apart, or as uniforms of other values, goes
  // per vertex in a draw of both.
  perVertex = 0;
  Family& fam = *a.family;
  if ((a.key ^ b.key) == 0 && (a.key >> 48) == 0) return true;  // no attribute made a uniform
  // One state through one variant: an attribute it makes a uniform has the one value there.
  if (&f == &g && a.key == b.key) return true;
  const int32_t* attributeParameters = a.attributeParameters;
  for (size_t j = 0; j < fam.attributes.size(); ++j) {
    const uint64_t bits = (uint64_t(1) << (32 + j)) | (uint64_t(1) << (48 + j));
    if ((a.key & bits) != (b.key & bits)) {
      perVertex |= uint32_t(1) << j;
      continue;
    }
    if (!((a.key >> (48 + j)) & 1) || attributeParameters[j] < 0) continue;
    const auto &p = f.parameters[size_t(attributeParameters[j])], &q = g.parameters[size_t(attributeParameters[j])];
    const size_t size = static_cast<size_t>(std::clamp(p.length, 1, 4));
    if (p.values.size() < size || q.values.size() < size ||
        (&p != &q && std::memcmp(p.values.data(), q.values.data(), size * sizeof(float)) != 0))
      perVertex |= uint32_t(1) << j;
  }
  return true;
}

void Renderer::submitTextured(const Context& context, const TexturedDraw& draw, const DrawPart* parts,
                              size_t partCount) {
  Program* p = draw.program;
  Family* fam = draw.family;
  const ShaderFillState* fill = draw.fill;
  const uint64_t key = draw.key;
  auto parameter = [&](int32_t index) { return index >= 0 ? &fill->parameters[size_t(index)] : nullptr; };
  size_t count = 0;
  for (size_t i = 0; i < partCount; ++i) count += parts[i].vertices->count();
  useProgram(p->id);
  applyBlend(draw.blend);
  applyScissor(context);

  // Vertex streams: position and texture coordinate side by side per vertex, then a block
  // each for the fill's own attributes that the program reads. Draws reach their vertices
  // through a base vertex, so the pointers of the first two stay as they are. Parts drawn as
  // one follow each other in every block.
  struct Stream {
    GLint location;
    int32_t size;
    size_t param;  // its index among the fill's parameters
    size_t offset;
  };
  Stream streams[State::kAttributes];
  size_t streamCount = 0;
  size_t floats = count * 4;
  uint32_t enabled = 0;
  if (p->position >= 0) enabled |= 1u << p->position;
  if (p->textureCoord >= 0) enabled |= 1u << p->textureCoord;
  // The quads' sample bounds, four floats a vertex, in a block of their own.
  const bool inRect = draw.inRect;
  const size_t boundsAt = floats;
  if (inRect) {
    floats += count * 4;
    enabled |= 1u << p->textureRect;
  }
  if (fill) {
    for (size_t k = 0; k < fill->parameters.size(); ++k) {
      const auto& param = fill->parameters[k];
      if (param.isUniform || param.kitName) continue;
      const GLint loc = p->attribute(param.name);
      if (loc < 0 || loc >= GLint(State::kAttributes)) continue;
      if (param.values.empty()) {
        setConstant(loc, 0, 0, 0, 1);
        continue;
      }
      if (enabled & (1u << loc)) continue;
      const int32_t size = std::clamp(param.length, 1, 4);
      streams[streamCount++] = {loc, size, k, floats};
      floats += count * static_cast<size_t>(size);
      enabled |= 1u << loc;
    }
  }
  size_t base = 0;
  auto* out = static_cast<float*>(beginStream(floats * sizeof(float), base));
  if (!out) return;
  size_t written = 0;
  for (size_t i = 0; i < partCount; ++i) {
    const Vertices& vertices = *parts[i].vertices;
    const size_t made = vertices.count();
    float* at = out + written * 4;
    float* bounds = inRect ? out + boundsAt + written * 4 : nullptr;
    if (vertices.make) {
      vertices.make(vertices.source, at, bounds);
    } else {
      const float* positions = vertices.positions.data();
      const float* uvs = vertices.uvs.data();
      for (size_t v = 0; v < made; ++v) {
        std::memcpy(at + v * 4, positions + v * 2, 2 * sizeof(float));
        std::memcpy(at + v * 4 + 2, uvs + v * 2, 2 * sizeof(float));
      }
      if (bounds) std::memcpy(bounds, vertices.bounds.data(), made * 4 * sizeof(float));
    }
    written += made;
  }
  for (size_t s = 0; s < streamCount; ++s) {
    const Stream& st = streams[s];
    const size_t size = static_cast<size_t>(st.size);
    float* dst = out + st.offset;
    for (size_t i = 0; i < partCount; ++i) {
      const auto& values = parts[i].fill->parameters[st.param].values;
      const size_t made = parts[i].vertices->count();
      // Short lists repeat their last vertex's values.
      const size_t given = values.size() / size;
      const size_t direct = std::min(given, made);
      std::memcpy(dst, values.data(), direct * size * sizeof(float));
      if (direct < made) {
        const size_t src = (given > 0 ? given - 1 : 0) * size;
        float last[4] = {};
        for (size_t k = 0; k < size; ++k) last[k] = src + k < values.size() ? values[src + k] : 0.0f;
        repeatGroup(dst + direct * size, made - direct, last, size);
      }
      dst += made * size;
    }
  }
  endStream();
  enableArrays(enabled);
  // The stream's offsets are 16-byte aligned: a whole number of interleaved vertices.
  const size_t baseVertex = base / (4 * sizeof(float));
  pointAttribute(p->position, 2, 4 * sizeof(float), 0);
  pointAttribute(p->textureCoord, 2, 4 * sizeof(float), 2 * sizeof(float));
  // Read from the base vertex on, as the fill's own blocks below are.
  if (inRect)
    pointAttribute(p->textureRect, 4, 4 * sizeof(float),
                   base + boundsAt * sizeof(float) - baseVertex * 4 * sizeof(float));
  for (size_t s = 0; s < streamCount; ++s) {
    // Read from the base vertex on, like the others: the pointer sits that many strides
    // before the block (never before the buffer's start, as a block's stride is at most
    // an interleaved vertex's).
    const size_t stride = static_cast<size_t>(streams[s].size) * sizeof(float);
    pointAttribute(streams[s].location, streams[s].size, static_cast<GLsizei>(stride),
                   base + streams[s].offset * sizeof(float) - baseVertex * stride);
  }

  const ColorTransform* ct = context.colorTransform;
  const bool kitColorTransform = draw.kitColorTransform;
  const double alpha = context.alpha * (ct ? ct->alphaMultiplier : 1.0);
  setConstant(p->alpha, float(alpha), 0, 0, 1);
  setConstant(p->colorMultiplier, ct ? float(ct->redMultiplier) : 1, ct ? float(ct->greenMultiplier) : 1,
              ct ? float(ct->blueMultiplier) : 1, 1);
  setConstant(p->colorOffset, ct ? float(ct->redOffset) : 0, ct ? float(ct->greenOffset) : 0,
              ct ? float(ct->blueOffset) : 0, ct ? float(ct->alphaOffset) : 0);
  const int32_t reach = applyViewport(context, p->wideViewport);
  if (p->matrix >= 0) {
    float matrix[16];
    clipMatrix(context.matrix, context.targetWidth, context.targetHeight, context.flipY, reach, matrix);
    if (p->changed(p->matrix, matrix, 16)) glUniformMatrix4fv(p->matrix, 1, GL_FALSE, matrix);
  }
  if (p->hasColorTransform >= 0) {
    const float on = kitColorTransform ? 1.0f : 0.0f;
    if (p->changed(p->hasColorTransform, &on, 1)) glUniform1i(p->hasColorTransform, kitColorTransform ? 1 : 0);
  }

  // Textures: the kit's draws sample one; a fill samples each of its inputs.
  const Texture* tex = draw.texture;
  const Texture* bitmapTexture = tex ? tex : blank_.get();
  if (fill) {
    GLuint unit = 0;
    for (const auto& in : fill->inputs) {
      const GLint loc = p->uniform(in.name);
      if (loc < 0) continue;
      const bool isBitmap = in.name == bitmapName();
      const Texture* t = isBitmap && tex ? tex : in.bitmap ? texture(*in.bitmap) : blank_.get();
      if (isBitmap) bitmapTexture = t;
      bindTexture(unit, t->id);
      bindSampler(unit, in.linear, in.repeat);
      const float u = float(unit);
      if (p->changed(loc, &u, 1)) glUniform1i(loc, static_cast<GLint>(unit));
      ++unit;
    }
    std::vector<float>& scratch = uniformScratch_;
    for (const auto& param : fill->parameters) {
      if (!param.isUniform || param.kitName) continue;
      const GLint loc = p->uniform(param.name);
      if (loc >= 0) uploadUniform(*p, loc, param, scratch);
    }
    // Attributes the variant made uniforms take the value every vertex shares.
    for (size_t j = 0; j < fam->attributes.size(); ++j) {
      if (!((key >> (48 + j)) & 1)) continue;
      const auto* param = parameter(draw.attributeParameters[j]);
      const GLint loc = param ? p->uniform(param->name) : -1;
      if (loc < 0) continue;
      const GLsizei size = static_cast<GLsizei>(std::clamp(param->length, 1, 4));
      const float* v = param->values.data();
      if (!p->changed(loc, v, static_cast<size_t>(size))) continue;
      switch (size) {
        case 1: glUniform1fv(loc, 1, v); break;
        case 2: glUniform2fv(loc, 1, v); break;
        case 3: glUniform3fv(loc, 1, v); break;
        default: glUniform4fv(loc, 1, v); break;
      }
    }
  } else {
    bindTexture(0, bitmapTexture->id);
    bindSampler(0, draw.linear, draw.repeat);
    if (p->bitmap >= 0) {
      const float zero = 0;
      if (p->changed(p->bitmap, &zero, 1)) glUniform1i(p->bitmap, 0);
    }
  }
  if (p->textureSize >= 0) {
    const float size[2] = {float(bitmapTexture->width), float(bitmapTexture->height)};
    if (p->changed(p->textureSize, size, 2)) glUniform2f(p->textureSize, size[0], size[1]);
  }

  // Parts drawn as one are all quads.
  const Vertices& vertices = *parts[0].vertices;
  ++drawCalls_;
  if (vertices.quads) {
    const size_t quads = count / 4;
    bindQuadIndices(quads);
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr,
                             static_cast<GLint>(baseVertex));
  } else if (vertices.indices.empty()) {
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(baseVertex), static_cast<GLsizei>(count));
  } else {
    size_t at = 0;
    void* dst = beginStream(vertices.indices.size() * sizeof(uint32_t), at);
    if (!dst) return;
    std::memcpy(dst, vertices.indices.data(), vertices.indices.size() * sizeof(uint32_t));
    endStream();
    bindElementBuffer(streams_[currentStream_].id);
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(vertices.indices.size()), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(at), static_cast<GLint>(baseVertex));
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
  useProgram(solid_->id);
  applyBlend(blend ? *blend : context.blendMode);
  applyScissor(context);
  size_t base = 0;
  void* out = beginStream(triangles.size() * sizeof(float), base);
  if (!out) return;
  std::memcpy(out, triangles.data(), triangles.size() * sizeof(float));
  endStream();
  enableArrays(solid_->position >= 0 ? 1u << solid_->position : 0);
  pointAttribute(solid_->position, 2, 2 * sizeof(float), 0);
  setConstant(solid_->color, float(r * a), float(g * a), float(b * a), float(a));
  const int32_t reach = applyViewport(context, solid_->wideViewport);
  float matrix[16];
  clipMatrix(context.matrix, context.targetWidth, context.targetHeight, context.flipY, reach, matrix);
  if (solid_->matrix >= 0 && solid_->changed(solid_->matrix, matrix, 16)) {
    glUniformMatrix4fv(solid_->matrix, 1, GL_FALSE, matrix);
  }
  ++drawCalls_;
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(base / (2 * sizeof(float))), static_cast<GLsizei>(triangles.size() / 2));
}

}  // namespace prism::gl
