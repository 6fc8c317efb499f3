// The measurements of one layout pass: text boxes, runs and font metrics answered once per key.
#include "core/RWMeasureMemo.h"

#include <cmath>
#include <functional>
#include <memory>

#include "core/RWPageComposer.h"
#include "core/RWStyle.h"
#include "core/RWTFPrintText.h"

size_t RWMeasureMemo::KeyHash::operator()(const Key& key) const {
  size_t h = std::hash<std::u16string_view>()(key.text);
  auto mix = [&h](size_t value) { h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(std::hash<const RWStyle*>()(key.style));
  mix(std::hash<double>()(key.width));
  mix((key.wrap ? 1u : 0u) | (key.markup ? 2u : 0u));
  return h;
}

// A lookup key views the caller's text, which may be gone by the next call, so a stored key must
// view the memo's own copy. Only new entries pay for that copy.
RWMeasureMemo::Key RWMeasureMemo::Kept(const Key& key) {
  mTexts.emplace_back(key.text);
  Key kept = key;
  kept.text = mTexts.back();
  return kept;
}

double RWMeasureMemo::MeasureTextBox(const char16_t* text, RWStyle* style, RWRect& box, bool wrap, bool markup) {
  const double width = box.right - box.left;
  // A null style is tested before its rotation is read. A wrapping width of NaN must stay out: it
  // never equals itself, so its entry could not be found again.
  const bool kept = text != nullptr && text[0] != 0 && (style == nullptr || style->GetRotation() == 0) &&
                    (!wrap || (width != 0 && std::isfinite(width)));
  if (!kept) return mComposer.MeasureTextBox(text, style, box, wrap, markup, false, nullptr);

  // Without wrapping the width is stored as 0, so boxes 100 and 200 wide share one entry for the
  // same text and style.
  const Key key{std::u16string_view(text), style, wrap ? width : 0, wrap, markup};
  const auto found = mBoxes.find(key);
  if (found == mBoxes.end()) {
    // Laid out in a cache cell of our own, to read the extent Layout applied.
    RWTFPrintText* cell = nullptr;
    const double answer = mComposer.MeasureTextBox(text, style, box, wrap, markup, false, &cell);
    const std::unique_ptr<RWTFPrintText> laidOut(cell);
    // When the composer hands back no cell there is no extent to keep; the answer still goes out
    // and the next call measures again.
    if (laidOut != nullptr) {
      const bool empty = laidOut->Text() == nullptr || laidOut->Text()[0] == 0;
      mBoxes.emplace(Kept(key), Extent{empty, laidOut->laidOutWidth, laidOut->totalHeight});
    }
    return answer;
  }
  const Extent& extent = found->second;
  if (extent.empty) {
    box.bottom = box.top;
    box.right = box.left;
  } else {
    box.right = box.left + extent.width;
    box.bottom = box.top + extent.height;
  }
  return box.right - box.left;
}

double RWMeasureMemo::StringWidth(const char16_t* text, int length, const RWStyle* style) {
  double ascent = 0, descent = 0, leading = 0;
  // A null text or a length of 0 or less makes no key: a negative length would turn into a huge
  // size_t.
  if (text == nullptr || length <= 0) return mComposer.MeasureString(text, length, style, &ascent, &descent, &leading);
  const Key key{std::u16string_view(text, static_cast<size_t>(length)), style, 0, false, false};
  const auto found = mRuns.find(key);
  if (found != mRuns.end()) return found->second;
  const double width = mComposer.MeasureString(text, length, style, &ascent, &descent, &leading);
  mRuns.emplace(Kept(key), width);
  return width;
}

void RWMeasureMemo::FontMetrics(const RWStyle* style, double& ascent, double& descent, double& leading) {
  auto found = mFonts.find(style);
  if (found == mFonts.end()) {
    Metrics metrics{0, 0, 0};
    // An empty run is enough, as only the metrics are wanted; later calls for the style copy them
    // from the map.
    mComposer.MeasureString(u"", 0, style, &metrics.ascent, &metrics.descent, &metrics.leading);
    found = mFonts.emplace(style, metrics).first;
  }
  ascent = found->second.ascent;
  descent = found->second.descent;
  leading = found->second.leading;
}
