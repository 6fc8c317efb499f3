// Pango set-up, family lookup through fontconfig, design metrics and text layout.
#include "text_engine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace tkgdip::detail {
namespace {

constexpr double kDesignEm = 2048;
constexpr double kMaxWorldSize = 100000;

// One font map and two contexts (aliased and anti-aliased text) for the process. Hinting is off
// so that metrics scale exactly with the size and do not depend on the transform.
struct TextEngine {
  PangoFontMap* map = nullptr;
  PangoContext* smooth = nullptr;
  PangoContext* aliased = nullptr;
  std::map<std::string, bool> known;
  std::map<std::pair<std::string, int>, DesignMetrics> metrics;
};

PangoContext* NewContext(PangoFontMap* map, cairo_antialias_t antialias) {
  PangoContext* context = pango_font_map_create_context(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, antialias);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

TextEngine* gEngine = nullptr;

// At exit the font map and its caches are let go, so that leak checkers see only what the
// program itself kept.
void ReleaseEngine() {
  g_object_unref(gEngine->smooth);
  g_object_unref(gEngine->aliased);
  g_object_unref(gEngine->map);
  delete gEngine;
  gEngine = nullptr;
}

TextEngine& Engine() {
  if (gEngine == nullptr) {
    gEngine = new TextEngine;  // lives as long as the process, as the platform's font cache does
    gEngine->map = pango_cairo_font_map_new();
    gEngine->smooth = NewContext(gEngine->map, CAIRO_ANTIALIAS_GRAY);
    gEngine->aliased = NewContext(gEngine->map, CAIRO_ANTIALIAS_NONE);
    std::atexit(ReleaseEngine);
  }
  return *gEngine;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Families(FcPattern* pattern) {
  std::vector<std::string> out;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    out.push_back(Lower(reinterpret_cast<const char*>(value)));
  }
  return out;
}

// The families of the font that fontconfig picks for a name, and the name's substituted list.
void Resolve(const std::string& name, std::vector<std::string>& asked, std::vector<std::string>& matched) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  asked = Families(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  matched.clear();
  if (match != nullptr) {
    matched = Families(match);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

PangoFontDescription* Describe(const std::string& family, double size, int style) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
  pango_font_description_set_weight(d, (style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, (style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

UINT16 DesignUnits(double v) { return static_cast<UINT16>(std::clamp(std::lround(v), 0L, 65535L)); }

bool IsTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool FamilyKnown(const std::string& name) {
  if (name.empty()) return false;
  TextEngine& engine = Engine();
  std::string key = Lower(name);
  auto it = engine.known.find(key);
  if (it != engine.known.end()) return it->second;
  std::vector<std::string> asked, matched, fallbackAsked, fallback;
  Resolve(name, asked, matched);
  Resolve("tk-no-such-family", fallbackAsked, fallback);
  // Known when the font found is the family itself, a family the configuration prefers to it
  // (listed before it), or anything other than what an unknown name falls back to.
  bool known = false;
  auto position = std::find(asked.begin(), asked.end(), key);
  for (auto i = asked.begin(); i != asked.end() && i <= position; ++i) {
    if (Contains(matched, *i)) known = true;
  }
  if (!matched.empty() && !fallback.empty() && matched.front() != fallback.front()) known = true;
  engine.known.emplace(key, known);
  return known;
}

const DesignMetrics& FamilyMetrics(const std::string& family, int style) {
  TextEngine& engine = Engine();
  auto key = std::make_pair(Lower(family), style & FontStyleBoldItalic);
  auto it = engine.metrics.find(key);
  if (it != engine.metrics.end()) return it->second;
  DesignMetrics m;
  PangoFontDescription* d = Describe(family, kDesignEm, style);
  PangoFont* font = pango_font_map_load_font(engine.map, engine.smooth, d);
  if (font != nullptr) {
    PangoFontMetrics* fm = pango_font_get_metrics(font, nullptr);
    double ascent = double(pango_font_metrics_get_ascent(fm)) / PANGO_SCALE;
    double descent = double(pango_font_metrics_get_descent(fm)) / PANGO_SCALE;
    double height = double(pango_font_metrics_get_height(fm)) / PANGO_SCALE;
    m.ascent = DesignUnits(ascent);
    m.descent = DesignUnits(descent);
    m.lineSpacing = DesignUnits(std::max(height, ascent + descent));
    pango_font_metrics_unref(fm);
    g_object_unref(font);
  }
  pango_font_description_free(d);
  return engine.metrics.emplace(key, m).first->second;
}

double FontWorldSize(const GpGraphics& g, const GpFont& font) {
  double size = font.size;
  if (font.unit != UnitWorld) {
    double pagePixels = UnitToPixels(g.settings.pageUnit, g.dpiY) * g.settings.pageScale;
    size = font.size * UnitToPixels(font.unit, g.dpiY) / pagePixels;
  }
  return std::isfinite(size) && size > 0 && size <= kMaxWorldSize ? size : 0;
}

struct LaidOutText {
  LaidOutText() = default;
  LaidOutText(const LaidOutText&) = delete;
  LaidOutText& operator=(const LaidOutText&) = delete;
  ~LaidOutText() {
    if (layout != nullptr) g_object_unref(layout);
  }
  PangoLayout* layout = nullptr;
  std::vector<TextLine> lines;  // x and baseline are left 0: they depend on the rectangle
};

namespace {

// Laid-out texts by everything their layout depends on. Bounded: when full it is emptied (texts
// still in use live on in their blocks), which keeps the cost of a miss the cost of a layout.
constexpr size_t kMaxCachedTexts = 4096;
std::unordered_map<std::string, std::shared_ptr<const LaidOutText>>* gLaidOut = nullptr;

void ReleaseLaidOut() {
  delete gLaidOut;
  gLaidOut = nullptr;
}

template <class T>
void AppendBytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::shared_ptr<const LaidOutText> LayOut(const std::string& family, double size, INT style, bool antialias,
                                          double wrapWidth, bool trimSpaces, const char16_t* text, size_t count) {
  std::string key = family;
  key.push_back('\0');
  AppendBytes(key, size);
  AppendBytes(key, style);
  AppendBytes(key, antialias);
  AppendBytes(key, wrapWidth);
  AppendBytes(key, trimSpaces);
  key.append(reinterpret_cast<const char*>(text), count * sizeof(char16_t));
  if (gLaidOut == nullptr) {
    gLaidOut = new std::unordered_map<std::string, std::shared_ptr<const LaidOutText>>();
    std::atexit(ReleaseLaidOut);
  }
  const auto found = gLaidOut->find(key);
  if (found != gLaidOut->end()) return found->second;

  TextEngine& engine = Engine();
  auto laidOut = std::make_shared<LaidOutText>();
  const std::string utf8 = ToUtf8(text, count);
  PangoLayout* layout = pango_layout_new(antialias ? engine.smooth : engine.aliased);
  laidOut->layout = layout;
  PangoFontDescription* d = Describe(family, size, style);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  if (style & (FontStyleUnderline | FontStyleStrikeout)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (style & FontStyleUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style & FontStyleStrikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  if (wrapWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(std::min<double>(wrapWidth, kMaxWorldSize) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  for (GSList* item = pango_layout_get_lines_readonly(layout); item != nullptr; item = item->next) {
    auto* line = static_cast<PangoLayoutLine*>(item->data);
    TextLine out;
    out.line = line;
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    out.width = double(logical.width) / PANGO_SCALE;
    int start = line->start_index, end = line->start_index + line->length;
    if (trimSpaces) {
      int trimmed = end;
      while (trimmed > start && IsTrailingSpace(utf8[trimmed - 1])) --trimmed;
      if (trimmed == start) {
        out.width = 0;
      } else if (trimmed < end) {
        int x = 0;
        pango_layout_line_index_to_x(line, trimmed, FALSE, &x);
        out.width = double(x) / PANGO_SCALE;
      }
    }
    out.text = ToUtf16(utf8.substr(start, end - start));
    laidOut->lines.push_back(std::move(out));
  }
  if (gLaidOut->size() >= kMaxCachedTexts) gLaidOut->clear();
  gLaidOut->emplace(std::move(key), laidOut);
  return laidOut;
}

}  // namespace

TextBlock::~TextBlock() = default;

GpStatus TextBlock::Build(const GpGraphics& g, const char16_t* text, INT length, const GpFont& font,
                          const GpRectF& rect, const GpStringFormat* format, bool antialias) {
  if (text == nullptr || length < -1 || !Finite({rect.X, rect.Y, rect.Width, rect.Height})) return InvalidParameter;
  std::size_t count = length == -1 ? Length16(text) : static_cast<std::size_t>(length);
  double size = FontWorldSize(g, font);
  if (size <= 0) return InvalidParameter;
  INT flags = format ? format->flags : 0;
  StringAlignment align = format ? format->align : StringAlignmentNear;
  StringAlignment lineAlign = format ? format->lineAlign : StringAlignmentNear;
  const DesignMetrics& dm = FamilyMetrics(font.family.name, font.style);
  double ascent = dm.ascent * size / dm.emHeight;
  double lineSpacing = dm.lineSpacing * size / dm.emHeight;
  box = GpRectF{rect.X, rect.Y, 0, 0};
  lines.clear();
  clipToRect = rect.Width > 0 && rect.Height > 0 && (flags & StringFormatFlagsNoClip) == 0;
  if (count == 0) return Ok;

  const double wrapWidth = rect.Width > 0 && (flags & StringFormatFlagsNoWrap) == 0 ? rect.Width : 0;
  laidOut_ = LayOut(font.family.name, size, font.style, antialias, wrapWidth,
                    (flags & StringFormatFlagsMeasureTrailingSpaces) == 0, text, count);
  double widest = 0, leftmost = HUGE_VAL;
  int index = 0;
  for (const TextLine& laid : laidOut_->lines) {
    TextLine out = laid;
    if (align == StringAlignmentCenter) out.x = (rect.Width - out.width) / 2;
    if (align == StringAlignmentFar) out.x = rect.Width - out.width;
    out.baseline = ascent + index++ * lineSpacing;
    widest = std::max(widest, out.width);
    leftmost = std::min(leftmost, out.x);
    lines.push_back(std::move(out));
  }
  double total = lines.size() * lineSpacing;
  double top = 0;
  if (lineAlign == StringAlignmentCenter) top = (rect.Height - total) / 2;
  if (lineAlign == StringAlignmentFar) top = rect.Height - total;
  for (TextLine& line : lines) line.baseline += top;
  double height = rect.Height > 0 ? std::min<double>(total, rect.Height) : total;
  box = GpRectF{REAL(rect.X + (lines.empty() ? 0 : leftmost)), REAL(rect.Y + std::max(0.0, top)), REAL(widest),
                REAL(height)};
  return Ok;
}

}  // namespace tkgdip::detail
