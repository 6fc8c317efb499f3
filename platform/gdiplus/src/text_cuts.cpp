// The cut table of a laid-out one-line text: pen positions, runs, free and ordinary characters,
// scripts, and the cuts HarfBuzz calls safe.
#include "text_cuts.h"

#include <hb-glib.h>
#include <hb.h>

#include <cstring>

namespace tkgdip::detail {
namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The character at text[u] and how many units it takes; an unpaired surrogate and a 0 are read as
// U+FFFD, as the conversion to UTF-8 writes them.
char32_t CharAt(const std::u16string& text, std::size_t u, std::size_t* units) {
  const char16_t c = text[u];
  *units = 1;
  if (IsHigh(c) && u + 1 < text.size() && IsLow(text[u + 1])) {
    *units = 2;
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[u + 1]) - 0xDC00);
  }
  if (c == 0 || IsHigh(c) || IsLow(c)) return 0xFFFD;
  return c;
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// A visible character that Pango itemizes like any other: no space, control, format character,
// mark, symbol (emoji take runs and fonts of their own) or replacement character (which may
// stand for text the caller holds otherwise).
bool Ordinary(char32_t c) {
  return c != 0xFFFD && g_unichar_isgraph(c) && !g_unichar_ismark(c) && g_unichar_type(c) != G_UNICODE_OTHER_SYMBOL;
}

// The glyph is the font's own glyph for the character, at the font's own advance, unmoved.
bool OwnGlyph(hb_font_t* font, const PangoGlyphInfo& glyph, char32_t c) {
  if (font == nullptr || (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || glyph.geometry.x_offset != 0 ||
      glyph.geometry.y_offset != 0) {
    return false;
  }
  hb_codepoint_t own = 0;
  if (!hb_font_get_nominal_glyph(font, c, &own) || own != glyph.glyph) return false;
  return hb_font_get_glyph_h_advance(font, own) == glyph.geometry.width;
}

hb_font_t* RunFont(const PangoItem* item) {
  return item->analysis.font ? pango_font_get_hb_font(item->analysis.font) : nullptr;
}

}  // namespace

bool TextCuts::Boundary(std::size_t unit) const {
  return unit == 0 || unit >= text_.size() || !(IsLow(text_[unit]) && IsHigh(text_[unit - 1]));
}

// The unit at which each character's bytes start in Pango's UTF-8 copy of the text, which is
// bytes long (-1 elsewhere); empty when the lengths do not agree.
std::vector<int32_t> TextCuts::UnitsAtBytes(std::size_t bytes) const {
  std::vector<int32_t> unitAt(bytes + 1, -1);
  std::size_t b = 0;
  for (std::size_t u = 0, n = 0; u < text_.size() && b < bytes; u += n) {
    unitAt[b] = static_cast<int32_t>(u);
    b += Utf8Length(CharAt(text_, u, &n));
  }
  if (b != bytes) return {};
  unitAt[bytes] = static_cast<int32_t>(text_.size());
  return unitAt;
}

void TextCuts::Build() {
  built_ = true;
  const std::size_t units = text_.size();
  pen_.assign(units, 0);
  penAfter_.assign(units, 0);
  run_.assign(units, -1);
  std::vector<uint8_t> freeAt(units, 0);

  const char* utf8 = pango_layout_get_text(layout_);
  const std::size_t bytes = std::strlen(utf8);
  const std::vector<int32_t> unitAt = UnitsAtBytes(bytes);
  PangoLayoutLine* line =
      !unitAt.empty() && pango_layout_get_line_count(layout_) == 1 ? pango_layout_get_line_readonly(layout_, 0) : nullptr;
  int32_t pen = 0;
  bool consistent = true;
  for (GSList* item = line ? line->runs : nullptr; item != nullptr; item = item->next) {
    const auto* glyphItem = static_cast<const PangoGlyphItem*>(item->data);
    const PangoItem* pangoItem = glyphItem->item;
    const PangoGlyphString* glyphs = glyphItem->glyphs;
    const int itemEnd = pangoItem->offset + pangoItem->length;
    if (pangoItem->offset < 0 || itemEnd > static_cast<int>(bytes) || unitAt[pangoItem->offset] < 0 ||
        unitAt[itemEnd] < 0) {
      consistent = false;
      break;
    }
    const auto runIndex = static_cast<int32_t>(runs_.size());
    Run run;
    run.firstUnit = static_cast<std::size_t>(unitAt[pangoItem->offset]);
    run.endUnit = static_cast<std::size_t>(unitAt[itemEnd]);
    run.glyphs = glyphItem;
    run.usable = pangoItem->analysis.level == 0;
    runs_.push_back(run);
    runNeedsOwnScript_.push_back(pangoItem->analysis.script != PANGO_SCRIPT_COMMON);
    hb_font_t* font = RunFont(pangoItem);
    for (std::size_t u = run.firstUnit; u < run.endUnit; ++u) run_[u] = runIndex;
    // Glyphs of one cluster are side by side; in a left-to-right run clusters follow the text.
    for (int g = 0; g < glyphs->num_glyphs;) {
      const int cluster = glyphs->log_clusters[g];
      int end = g + 1;
      int32_t width = glyphs->glyphs[g].geometry.width;
      while (end < glyphs->num_glyphs && glyphs->log_clusters[end] == cluster) width += glyphs->glyphs[end++].geometry.width;
      const int first = pangoItem->offset + cluster;
      const int last = end < glyphs->num_glyphs ? pangoItem->offset + glyphs->log_clusters[end] : itemEnd;
      Run& current = runs_[static_cast<std::size_t>(runIndex)];
      // A cluster out of text order leaves the run unusable.
      if (current.usable && (first < pangoItem->offset || first >= itemEnd || last > itemEnd || unitAt[first] < 0 ||
                             unitAt[last] <= unitAt[first])) {
        current.usable = false;
      }
      if (current.usable) {
        const auto u0 = static_cast<std::size_t>(unitAt[first]), u1 = static_cast<std::size_t>(unitAt[last]);
        for (std::size_t u = u0; u < u1; ++u) {
          pen_[u] = pen;
          penAfter_[u] = pen + width;
        }
        std::size_t n = 0;
        const char32_t c = CharAt(text_, u0, &n);
        freeAt[u0] = end == g + 1 && u1 - u0 == n && Ordinary(c) && OwnGlyph(font, glyphs->glyphs[g], c);
      }
      pen += width;
      g = end;
    }
  }

  if (!consistent) {  // Pango's runs do not match the text: nothing can be cut out
    runs_.clear();
    runNeedsOwnScript_.clear();
    run_.assign(units, -1);
  }

  tiedBefore_.assign(units + 1, 0);
  unusualBefore_.assign(units + 1, 0);
  ownScriptBefore_.assign(units + 1, 0);
  for (std::size_t u = 0; u < units; ++u) {
    std::size_t n = 0;
    const char32_t c = CharAt(text_, u, &n);
    const bool starts = Boundary(u);
    const int32_t run = run_[u];
    const bool ownScript =
        starts && run >= 0 &&
        g_unichar_get_script(c) ==
            static_cast<GUnicodeScript>(runs_[static_cast<std::size_t>(run)].glyphs->item->analysis.script);
    tiedBefore_[u + 1] = tiedBefore_[u] + (starts && !freeAt[u] ? 1 : 0);
    unusualBefore_[u + 1] = unusualBefore_[u] + (starts && !Ordinary(c) ? 1 : 0);
    ownScriptBefore_[u + 1] = ownScriptBefore_[u] + (ownScript ? 1 : 0);
  }
}

void TextCuts::FindSafeCuts() {
  safeCutsFound_ = true;
  const std::size_t units = text_.size();
  safeCut_.assign(units + 1, 0);
  // The text's own ends: a piece that starts or ends there has the same nothing beside it alone.
  safeCut_[0] = 1;
  safeCut_[units] = 1;
  const char* utf8 = pango_layout_get_text(layout_);
  const std::size_t bytes = std::strlen(utf8);
  const std::vector<int32_t> unitAt = UnitsAtBytes(bytes);
  if (unitAt.empty()) return;
  for (const Run& run : runs_) {
    if (run.usable) MarkSafeCuts(run, utf8, static_cast<int>(bytes), unitAt);
  }
}

// Shapes the run again as Pango does, for HarfBuzz's break flags. They are used only when this
// shaping gives exactly Pango's glyphs, advances, offsets and clusters. A run's own start is no
// safe cut: the run before it was context there.
void TextCuts::MarkSafeCuts(const Run& run, const char* utf8, int bytes, const std::vector<int32_t>& unitAt) {
  const PangoItem* item = run.glyphs->item;
  const PangoGlyphString* glyphs = run.glyphs->glyphs;
  hb_font_t* font = RunFont(item);
  if (font == nullptr) return;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, hb_glib_script_to_script(static_cast<GUnicodeScript>(item->analysis.script)));
  hb_buffer_set_language(buffer, hb_language_from_string(pango_language_to_string(item->analysis.language), -1));
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  if (item->offset == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (item->offset + item->length == bytes) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
  hb_buffer_add_utf8(buffer, utf8, bytes, static_cast<unsigned>(item->offset), item->length);
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, nullptr);
  bool same = static_cast<int>(count) == glyphs->num_glyphs;
  for (unsigned i = 0; same && i < count; ++i) {
    const PangoGlyphInfo& g = glyphs->glyphs[i];
    same = info[i].codepoint == g.glyph && position[i].x_advance == g.geometry.width &&
           position[i].x_offset == g.geometry.x_offset && -position[i].y_offset == g.geometry.y_offset &&
           static_cast<int>(info[i].cluster) - item->offset == glyphs->log_clusters[i];
  }
  for (unsigned i = 0; same && i < count;) {
    unsigned end = i + 1;
    bool unsafe = hb_glyph_info_get_glyph_flags(&info[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK;
    for (; end < count && info[end].cluster == info[i].cluster; ++end) {
      unsafe = unsafe || (hb_glyph_info_get_glyph_flags(&info[end]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK);
    }
    const int32_t unit = unitAt[info[i].cluster];
    if (!unsafe && unit > static_cast<int32_t>(run.firstUnit)) safeCut_[static_cast<std::size_t>(unit)] = 1;
    i = end;
  }
  hb_buffer_destroy(buffer);
}

bool TextCuts::AloneWidth(const char16_t* chars, std::size_t from, std::size_t count, int32_t* width) {
  if (count == 0 || from > text_.size() || count > text_.size() - from) return false;
  if (!built_) Build();
  const std::size_t to = from + count;
  if (!Boundary(from) || !Boundary(to)) return false;
  const int32_t run = run_[from];
  if (run < 0 || run_[to - 1] != run || !runs_[static_cast<std::size_t>(run)].usable) return false;
  if (unusualBefore_[to] != unusualBefore_[from]) return false;
  if (runNeedsOwnScript_[static_cast<std::size_t>(run)] && ownScriptBefore_[to] == ownScriptBefore_[from]) return false;
  if (tiedBefore_[to] != tiedBefore_[from]) {
    if (!safeCutsFound_) FindSafeCuts();
    if (!safeCut_[from] || !safeCut_[to]) return false;
  }
  if (std::memcmp(chars, text_.data() + from, count * sizeof(char16_t)) != 0) return false;
  *width = penAfter_[to - 1] - pen_[from];
  return true;
}

}  // namespace tkgdip::detail
