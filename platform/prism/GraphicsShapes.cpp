// Graphics: outlines, gradient fills, and curves and round shapes as straight segments.
#include <algorithm>
#include <cmath>

#include "platform/prism/Graphics.h"
#include "runtime/Num.h"

namespace prism {

namespace {

// Segments for an arc of the given radius and sweep, so that no chord strays more than
// a twentieth of a pixel from the curve.
int32_t arcSegments(double radius, double sweep) {
  radius = std::abs(radius);
  if (!(radius > 0.05) || !std::isfinite(radius)) return 1;
  double step = 2 * std::acos(1 - 0.05 / radius);
  return std::clamp(rt::clampToInt(std::ceil(std::abs(sweep) / step)), 2, 1024);
}

}  // namespace

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting, const rt::String& scaleMode,
                         const rt::String& caps, const rt::String& joints, double miterLimit) {
  Command& c = record(Kind::LineStyle);
  if (!std::isnan(thickness)) {
    auto style = std::make_shared<GraphicsLineStyle>();
    style->thickness = std::clamp(thickness, 0.0, 255.0);
    style->color = color & 0xFFFFFFu;
    style->alpha = std::clamp(alpha, 0.0, 1.0);
    style->pixelHinting = pixelHinting;
    style->scaleMode = scaleMode;
    style->caps = caps;
    style->joints = joints;
    style->miterLimit = miterLimit;
    c.line = std::move(style);
  }
}

void Graphics::beginGradientFill(const rt::String& type, const std::vector<uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const rt::Ref<Matrix>& matrix, const rt::String& spreadMethod,
                                 const rt::String& interpolationMethod, double focalPointRatio) {
  auto g = std::make_shared<GraphicsGradientFill>();
  g->radial = type == "radial";
  // One stop per colour that has an alpha and a ratio.
  const size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
  for (size_t i = 0; i < n; ++i) {
    g->colors.push_back(colors[i] & 0xFFFFFFu);
    g->alphas.push_back(std::clamp(alphas[i], 0.0, 1.0));
    g->ratios.push_back(std::clamp(ratios[i], 0.0, 255.0));
  }
  if (matrix) g->matrix = Affine::of(*matrix);
  g->spreadMethod = spreadMethod.isNull() ? rt::String("pad") : spreadMethod;
  g->linearRGB = interpolationMethod == "linearRGB";
  g->focalPointRatio = std::clamp(focalPointRatio, -1.0, 1.0);
  record(Kind::BeginGradientFill).gradient = std::move(g);
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
  // Where the pen is: the end of the last command that moved it.
  double penX = 0, penY = 0;
  const auto given = live();
  for (auto it = given.rbegin(); it != given.rend(); ++it) {
    if (it->kind == Kind::MoveTo || it->kind == Kind::LineTo || it->kind == Kind::DrawRect) {
      penX = it->x;
      penY = it->y;
      break;
    }
  }
  double length = std::hypot(controlX - penX, controlY - penY) + std::hypot(anchorX - controlX, anchorY - controlY);
  int32_t n = std::isfinite(length) ? std::clamp(rt::clampToInt(std::ceil(length / 2)), 4, 256) : 1;
  for (int32_t i = 1; i < n; ++i) {
    double t = static_cast<double>(i) / n, u = 1 - t;
    lineTo(u * u * penX + 2 * u * t * controlX + t * t * anchorX, u * u * penY + 2 * u * t * controlY + t * t * anchorY);
  }
  lineTo(anchorX, anchorY);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
  double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry;
  int32_t n = std::max(8, arcSegments(std::max(std::abs(rx), std::abs(ry)), 2 * M_PI));
  moveTo(cx + rx, cy);
  for (int32_t i = 1; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    lineTo(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  lineTo(cx + rx, cy);
}

void Graphics::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, radius * 2, radius * 2); }

namespace {

// A rectangle with elliptical corners, clockwise from the top edge; radii are
// {top-left, top-right, bottom-right, bottom-left}, each limited to half its sides.
void roundRectPath(Graphics& g, double x, double y, double w, double h, const double (&rx)[4], const double (&ry)[4]) {
  double cx[4], cy[4];
  for (int i = 0; i < 4; ++i) {
    cx[i] = std::isfinite(rx[i]) ? std::clamp(rx[i], 0.0, std::abs(w) / 2) : 0.0;
    cy[i] = std::isfinite(ry[i]) ? std::clamp(ry[i], 0.0, std::abs(h) / 2) : 0.0;
  }
  // Each corner's centre, and the angle its quarter arc starts at.
  const double centres[4][3] = {{x + cx[0], y + cy[0], M_PI},
                                {x + w - cx[1], y + cy[1], -M_PI / 2},
                                {x + w - cx[2], y + h - cy[2], 0},
                                {x + cx[3], y + h - cy[3], M_PI / 2}};
  // A corner flat on either axis is square: the path runs through the corner itself.
  const double corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  g.moveTo(x + cx[0], y);
  for (int k = 1; k <= 4; ++k) {
    const int i = k % 4;  // top-right, bottom-right, bottom-left, then back to top-left
    if (cx[i] <= 0 || cy[i] <= 0) {
      g.lineTo(corners[i][0], corners[i][1]);
      continue;
    }
    const int32_t n = arcSegments(std::max(cx[i], cy[i]), M_PI / 2);
    for (int32_t s = 0; s <= n; ++s) {
      double a = centres[i][2] + (M_PI / 2) * s / n;
      g.lineTo(centres[i][0] + cx[i] * std::cos(a), centres[i][1] + cy[i] * std::sin(a));
    }
  }
  g.lineTo(x + cx[0], y);
}

}  // namespace

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth, double ellipseHeight) {
  if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
  const double rx = ellipseWidth / 2, ry = ellipseHeight / 2;
  roundRectPath(*this, x, y, width, height, {rx, rx, rx, rx}, {ry, ry, ry, ry});
}

void Graphics::drawRoundRectComplex(double x, double y, double width, double height, double topLeftRadius,
                                    double topRightRadius, double bottomLeftRadius, double bottomRightRadius) {
  const double r[4] = {topLeftRadius, topRightRadius, bottomRightRadius, bottomLeftRadius};
  roundRectPath(*this, x, y, width, height, r, r);
}

}  // namespace prism
