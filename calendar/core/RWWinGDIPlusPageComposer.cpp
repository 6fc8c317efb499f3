// The GDI+ page composer: targets (device context, window, bitmap), quality settings, clipping,
// saved states, the world transform, the font cache and text runs.
#include "core/RWWinGDIPlusPageComposer.h"

#include <algorithm>
#include <cstdint>

#include "core/RWStyle.h"
#include "gdiplus/gdiplus_flat.h"
#include "portable/WideText.h"
#include "win32/gdi32.h"

// The caller owns the composer. Only the low four bits of mode are passed on; BeginOnDC and
// BeginOnBitmap do nothing unless bit 8 is among them.
RWPageComposer* CreatePageComposer(int mode) { return new RWWinGDIPlusPageComposer(mode & 0xF); }

uint32_t HighlightColour() {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);  // 0x00BBGGRR
  // Swaps red and blue and adds full opacity: 0x00D77800 becomes 0xFF0078D7.
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

namespace {

// A cheap, exact test without locale rules. A false answer costs no more than the ordered lookup,
// but a wrong true would draw with another style's font, so it must compare whatever GetStyleFont
// builds the font from.
bool SameResolvedFont(const RWStyle* a, const RWStyle* b) {
  if (a->GetQDStyle() != b->GetQDStyle() || a->GetSize() != b->GetSize()) return false;
  const char16_t* x = a->GetFont();
  const char16_t* y = b->GetFont();
  if (x == nullptr || y == nullptr) return x == y;
  while (*x && *x == *y) ++x, ++y;
  return *x == *y;
}

}  // namespace

// Orders the cache by what the styles contain, not by address, so a caller's style finds the
// resolved copy stored as the key.
bool RWWinGDIPlusPageComposer::StyleFontLess::operator()(const RWStyle* a, const RWStyle* b) const {
  return RWStyle::FontLess(a, b);
}

RWWinGDIPlusPageComposer::RWWinGDIPlusPageComposer(int32_t mode) : RWWinPageComposer(mode) {
  // The generic typographic format is shared by GDI+, so the extra flag goes on a private clone.
  // Without that flag trailing spaces would measure as nothing, and a word's separator would take
  // no room in the line.
  GpStringFormat* typographic = nullptr;
  if (GdipStringFormatGetGenericTypographic(&typographic) == Ok &&
      GdipCloneStringFormat(typographic, &mMeasureFormat) == Ok) {
    INT flags = 0;
    GdipGetStringFormatFlags(mMeasureFormat, &flags);
    GdipSetStringFormatFlags(mMeasureFormat, flags | StringFormatFlagsMeasureTrailingSpaces);
  }
}

RWWinGDIPlusPageComposer::~RWWinGDIPlusPageComposer() {
  EndTarget();
  // Null stands for the whole cache.
  ReleaseStyleFont(nullptr);
  if (mMeasureFormat) GdipDeleteStringFormat(mMeasureFormat);
}

// ---- Targets -------------------------------------------------------------------------------

void RWWinGDIPlusPageComposer::ApplyQuality() {
  const bool screen = Mode() == kComposerScreen;
  if (screen) {
    Check(GdipSetTextContrast(mGraphics, 2));
  } else {
    // Coordinates off the screen are in points. GetStyleFont picks its font unit by the same mode
    // test, so the two must change together.
    Check(GdipSetPageUnit(mGraphics, UnitPoint));
  }
  Check(GdipSetTextRenderingHint(mGraphics, TextRenderingHintClearTypeGridFit));
  Check(GdipSetSmoothingMode(mGraphics, screen ? SmoothingModeDefault : SmoothingModeAntiAlias));
  Check(GdipSetCompositingQuality(mGraphics, CompositingQualityHighQuality));
}

// Takes over the graphics, which EndTarget or the next BeginOnDC deletes. The status is cleared so
// that an error from the previous target is not carried over.
void RWWinGDIPlusPageComposer::Adopt(GpGraphics* graphics) {
  mGraphics = graphics;
  mLastStatus = Ok;
  if (mGraphics) ApplyQuality();
}

void RWWinGDIPlusPageComposer::EndTarget() {
  if (mGraphics) {
    // Only a device context borrowed from the graphics is given back, and this must happen before
    // the graphics is deleted. One passed to BeginOnDC stays with the caller.
    if (mDCFromGraphics && mDC) GdipReleaseDC(mGraphics, mDC);
    GdipFlush(mGraphics, FlushIntentionSync);
    GdipDeleteGraphics(mGraphics);
    mGraphics = nullptr;
  }
  mDC = nullptr;
  mDCFromGraphics = false;
}

void RWWinGDIPlusPageComposer::BeginOnDC(HDC dc) {
  if (!(mMode & 8)) return;
  // A borrowed device context goes back first. Setting mDC to null also makes the next test drop
  // the graphics it came from.
  if (mGraphics && mDCFromGraphics && mDC) {
    GdipReleaseDC(mGraphics, mDC);
    mDC = nullptr;
  }
  mDCFromGraphics = false;
  // Beginning again on the same device context keeps the graphics and its saved states.
  if (mGraphics && (dc != mDC || dc == nullptr)) {
    GdipFlush(mGraphics, FlushIntentionSync);
    GdipDeleteGraphics(mGraphics);
    mGraphics = nullptr;
  }
  mDC = dc;
  // A null dc just ends the old target. If no graphics can be created, mDC is still set and GetDC
  // still answers it.
  if (dc && !mGraphics) {
    GpGraphics* g = nullptr;
    if (GdipCreateFromHDC(dc, &g) == Ok) Adopt(g);
  }
}

void RWWinGDIPlusPageComposer::BeginOnBitmap(GpImage* image) {
  if (!(mMode & 8)) return;
  // The old target is ended even when image is null, which leaves the composer without a graphics.
  EndTarget();
  if (image == nullptr) return;
  GpGraphics* g = nullptr;
  if (GdipGetImageGraphicsContext(image, &g) == Ok) Adopt(g);
}

void RWWinGDIPlusPageComposer::BeginOnWindow(HWND window) {
  if (Mode() != kComposerScreen) return;
  EndTarget();
  if (window == nullptr) return;
  GpGraphics* g = nullptr;
  if (GdipCreateFromHWND(window, &g) == Ok) Adopt(g);  // the screen column: contrast 2, no page unit
}

// Answers the context the target was begun on or one already borrowed; otherwise a screen composer
// borrows one from its graphics. GDI+ refuses to draw on that graphics until ReleaseDC is called,
// so the two calls must be paired.
HDC RWWinGDIPlusPageComposer::GetDC() {
  if (mDC) return mDC;
  if (Mode() == kComposerScreen && mGraphics) {
    HDC dc = nullptr;
    Check(GdipGetDC(mGraphics, &dc));
    mDC = dc;
    mDCFromGraphics = dc != nullptr;
    return dc;
  }
  return nullptr;
}

void RWWinGDIPlusPageComposer::ReleaseDC() {
  // A context supplied by the caller fails the mDCFromGraphics test and stays in use.
  if (Mode() == kComposerScreen && mDCFromGraphics && mDC) {
    Check(GdipReleaseDC(mGraphics, mDC));
    mDC = nullptr;
    mDCFromGraphics = false;
  }
}

// ---- Clip, state, transform ----------------------------------------------------------------

void RWWinGDIPlusPageComposer::SaveState(RWStateToken& token) {
  // 0 means that nothing was saved, and RestoreState ignores it, so callers can pair the two calls
  // without checking for failure.
  token = 0;
  if (!mGraphics) return;
  GraphicsState state = 0;
  if (Check(GdipSaveGraphics(mGraphics, &state)) == Ok) token = state;
}

void RWWinGDIPlusPageComposer::RestoreState(RWStateToken& token) {
  if (mGraphics && token != 0) Check(GdipRestoreGraphics(mGraphics, static_cast<GraphicsState>(token)));
  // Clearing the token makes a second restore with it harmless.
  token = 0;
}

// The answer must go to RestoreState to lift the clip. Nested clips are undone innermost first,
// because restoring an outer state discards those saved after it.
RWStateToken RWWinGDIPlusPageComposer::PushClip(const RWRect& clip) {
  if (!mGraphics) return 0;
  RWStateToken token = 0;
  SaveState(token);
  // A rectangle whose right or bottom lies before its left or top encloses nothing. Passed on
  // with a negative width or height it would stand for the rectangle on the other side of its
  // corner, and a box too small for its insets would show its text outside itself.
  const double width = std::max(0.0, clip.right - clip.left), height = std::max(0.0, clip.bottom - clip.top);
  // Intersecting means a nested clip can narrow the visible area but not widen it.
  Check(GdipSetClipRect(mGraphics, static_cast<REAL>(clip.left), static_cast<REAL>(clip.top),
                        static_cast<REAL>(width), static_cast<REAL>(height), CombineModeIntersect));
  return token;
}

RWStateToken RWWinGDIPlusPageComposer::PushClipExcluding(const RWRect& clip, const RWRect& excluded) {
  const RWStateToken token = PushClip(clip);
  const double w = excluded.right - excluded.left, h = excluded.bottom - excluded.top;
  // An excluded box that is empty, inverted or thinner than 0.00001 takes nothing out, and the
  // clip stays as PushClip set it.
  if (mGraphics && h >= 0.00001 && w >= 0.00001) {
    Check(GdipSetClipRect(mGraphics, static_cast<REAL>(excluded.left), static_cast<REAL>(excluded.top),
                          static_cast<REAL>(w), static_cast<REAL>(h), CombineModeExclude));
  }
  return token;
}

void RWWinGDIPlusPageComposer::MultiplyTransform(const float m[6]) {
  if (!mGraphics) return;
  GpMatrix* matrix = nullptr;
  if (Check(GdipCreateMatrix2(m[0], m[1], m[2], m[3], m[4], m[5], &matrix)) != Ok) return;
  // Prepending applies the new matrix to coordinates before the transform already in place, so m
  // is expressed in the current local coordinates.
  Check(GdipMultiplyWorldTransform(mGraphics, matrix, MatrixOrderPrepend));
  GdipDeleteMatrix(matrix);
}

// ---- Fonts and text ------------------------------------------------------------------------

GpFont* RWWinGDIPlusPageComposer::GetStyleFont(const RWStyle* style, FontRecord& out) {
  // Only the font is cleared here; the metrics in out keep what they held.
  if (style == nullptr) return out.font = nullptr;
  // Runs of one style come one after the other: a style that resolves to exactly the font of the
  // last entry found skips the ordered lookup (whose name comparison follows the user's locale).
  if (mLastFont != mFonts.end() && SameResolvedFont(style, mLastFont->first)) {
    out = mLastFont->second;
    return out.font;
  }
  auto it = mFonts.find(style);
  if (it != mFonts.end()) {
    mLastFont = it;
    out = it->second;
    return out.font;
  }
  // The cache needs a key of its own, since the caller's style may change or go away.
  // ReleaseStyleFont deletes it.
  RWStyle* key = style->NewResolvedCopy();
  FontRecord record;
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(tkport::AsWCHAR(key->GetFont()), nullptr, &family) != Ok) {
    family = nullptr;
    // A family that cannot be created is replaced by Arial. The key keeps the requested name, so
    // the replacement is found under it next time.
    GdipCreateFontFamilyFromName(tkport::AsWCHAR(u"Arial"), nullptr, &family);
  }
  if (family) {
    const GpUnit unit = Mode() == kComposerScreen ? UnitPixel : UnitPoint;
    // In GDI+ font styles 1 is bold and 2 is italic. Underline and strikethrough are masked off
    // because DrawString draws those lines itself.
    if (GdipCreateFont(family, static_cast<REAL>(key->GetSize()), key->GetQDStyle() & 3, unit, &record.font) != Ok) {
      record.font = nullptr;
    }
    GdipDeleteFontFamily(family);
  }
  if (record.font) {
    GpFontFamily* fontFamily = nullptr;
    REAL size = 0;
    INT fontStyle = 0;
    GdipGetFamily(record.font, &fontFamily);
    GdipGetFontSize(record.font, &size);
    GdipGetFontStyle(record.font, &fontStyle);
    UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
    if (fontFamily) {
      GdipGetEmHeight(fontFamily, fontStyle, &em);
      GdipGetCellAscent(fontFamily, fontStyle, &ascent);
      GdipGetCellDescent(fontFamily, fontStyle, &descent);
      GdipGetLineSpacing(fontFamily, fontStyle, &spacing);
      GdipDeleteFontFamily(fontFamily);
    }
    // Converts the family's design units to the font's size: with an em of 2048 and a size of 12,
    // an ascent of 1854 gives about 10.86. Leading is what the line spacing has left after ascent
    // and descent.
    const float scale = em ? size / em : 0.0f;
    record.ascent = ascent * scale;
    record.descent = descent * scale;
    record.leading = spacing * scale - record.ascent - record.descent;
  }
  // A record without a font is stored too, so a style that failed is not tried again until it is
  // released.
  mLastFont = mFonts.emplace(key, record).first;
  out = record;
  return out.font;
}

void RWWinGDIPlusPageComposer::ReleaseStyleFont(const RWStyle* style) {
  if (style == nullptr) {
    for (auto& entry : mFonts) {
      // Deleting the keys while they are still in the map is fine only because clear() does not
      // compare them.
      delete entry.first;
      if (entry.second.font) GdipDeleteFont(entry.second.font);
    }
    mFonts.clear();
    mLastFont = mFonts.end();
    return;
  }
  auto it = mFonts.find(style);
  if (it == mFonts.end()) return;
  // Must come before the erase, or mLastFont would point at a removed entry and the next
  // GetStyleFont would read it.
  if (it == mLastFont) mLastFont = mFonts.end();
  const RWStyle* key = it->first;
  if (it->second.font) GdipDeleteFont(it->second.font);
  // Erasing by iterator needs no comparison. The key is deleted afterwards, so the map does not
  // hold a dead key in between.
  mFonts.erase(it);
  delete key;
}

double RWWinGDIPlusPageComposer::MeasureString(const char16_t* text, int length, const RWStyle* style,
                                               double* ascent, double* descent, double* leading) {
  if (!mGraphics) return 0;
  FontRecord record;
  GetStyleFont(style, record);
  // The metrics are filled in before the empty text test, so a run without characters still gets
  // its line height. Without a graphics they are left untouched.
  if (ascent) *ascent = record.ascent;
  if (descent) *descent = record.descent;
  if (leading) *leading = record.leading;
  if (record.font == nullptr || text == nullptr || length == 0) return 0;
  // A layout of zero width and height sets no limit, so the text is neither wrapped nor cut.
  const GpRectF layout{0, 0, 0, 0};
  GpRectF box{0, 0, 0, 0};
  Check(GdipMeasureString(mGraphics, tkport::AsWCHAR(text), length, record.font, &layout,
                          mMeasureFormat, &box, nullptr, nullptr));
  // The style's horizontal scale is not included; callers have to apply it.
  return box.Width;
}

double RWWinGDIPlusPageComposer::GetFontMetrics(const RWStyle* style) {
  if (!mGraphics) return 0;
  FontRecord record;
  GetStyleFont(style, record);
  // Answers the ascent alone.
  return record.ascent;
}

void RWWinGDIPlusPageComposer::DrawString(const char16_t* text, int length, float x, float baselineY,
                                          const RWStyle* style) {
  if (!mGraphics || style == nullptr || text == nullptr || length == 0) return;
  FontRecord record;
  if (GetStyleFont(style, record) == nullptr) return;
  uint32_t colour = style->GetTextColor();
  GpSolidFill* brush = nullptr;
  if (Check(GdipCreateSolidFill(colour, &brush)) != Ok) return;
  // GDI+ places text by the top of its cell, so the baseline is moved up by the ascent.
  const GpRectF layout{x, static_cast<REAL>(baselineY - record.ascent), 0, 0};
  RWStateToken saved = 0;
  const double scale = style->GetHScale();
  if (scale != 1) {
    SaveState(saved);
    // Scales about x so that the run's left edge stays put: with scale 0.5 and x = 100 the offset
    // is 50, so 100 maps to 100 and 120 to 110.
    const float m[6] = {static_cast<float>(scale), 0, 0, 1, static_cast<float>((1 - scale) * x), 0};
    MultiplyTransform(m);
  }
  GpStringFormat* typographic = nullptr;
  GdipStringFormatGetGenericTypographic(&typographic);
  Check(GdipDrawString(mGraphics, tkport::AsWCHAR(text), length, record.font, &layout, typographic,
                       brush));
  const int32_t bits = style->GetQDStyle();
  if (bits & (kQDUnderline | kQDStrikethrough)) {
    double a = 0, d = 0, l = 0;
    // The unscaled width is right here, because the lines are drawn under the same scaling
    // transform as the text. It includes trailing spaces, so the lines run on beneath them.
    const float width = static_cast<float>(MeasureString(text, length, style, &a, &d, &l));
    if (bits & kQDUnderline) {
      GpPen* pen = nullptr;
      if (Check(GdipCreatePen1(colour, 1, UnitWorld, &pen)) == Ok) {
        Check(GdipDrawLine(mGraphics, pen, x, baselineY + 2, x + width, baselineY + 2));
        GdipDeletePen(pen);
      }
    }
    if (bits & kQDStrikethrough) {
      GpPen* pen = nullptr;
      // A third of the ascent above the baseline: 4 units up for an ascent of 12.
      const float y = static_cast<float>(baselineY - record.ascent / 3);
      if (Check(GdipCreatePen1(colour, 0.5f, UnitWorld, &pen)) == Ok) {
        Check(GdipDrawLine(mGraphics, pen, x, y, x + width, y));
        GdipDeletePen(pen);
      }
    }
  }
  // Comes after the lines so that they are scaled with the text. Without scaling saved is still 0
  // and nothing happens.
  RestoreState(saved);
  GdipDeleteBrush(brush);
}
