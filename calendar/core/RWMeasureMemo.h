// RWMeasureMemo: the text measurements of one layout pass, kept so that a repeated one is
// answered from the first instead of being laid out again. A month of recurring events measures
// the same few texts in the same styles and widths thousands of times.
//
// Every answer is the composer's own to the last bit. An unrotated text box's extent depends
// only on its text, paragraph style, wrapping, markup and, when it wraps, its width
// (RWTFPrintText::Layout reads nothing else of the box; without wrapping only a line break ends
// a line, and the width only aligns the words): the memo keeps the extent that Layout applied
// and applies it to the next box the same way (right = left + width, bottom = top + height).
// Rotated styles, empty texts and wrapping boxes of no finite width other than 0 (0 is
// unbounded) go to the composer every time. A run's width depends on its text and style; a
// font's metrics on the style alone.
//
// The trap: styles are known by their address and read when first measured. A memo is valid only
// while no style, font or composer setting can change, so it lives on the stack of one pass that
// makes no host call (a host call can come back into the plug-in and change or delete a style).
// Never keep one in an object or across passes.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/RWRect.h"

class RWPageComposer;
class RWStyle;

class RWMeasureMemo {
 public:
  explicit RWMeasureMemo(RWPageComposer& composer) : mComposer(composer) {}
  RWMeasureMemo(const RWMeasureMemo&) = delete;
  RWMeasureMemo& operator=(const RWMeasureMemo&) = delete;

  RWPageComposer& Composer() const { return mComposer; }

  // What the composer's MeasureTextBox(text, style, box, wrap, markup, false, nullptr) answers,
  // leaving the same box.
  double MeasureTextBox(const char16_t* text, RWStyle* style, RWRect& box, bool wrap, bool markup);
  // The width the composer's MeasureString answers for the run.
  double StringWidth(const char16_t* text, int length, const RWStyle* style);
  // The ascent, descent and leading the composer's MeasureString gives for the style's font.
  void FontMetrics(const RWStyle* style, double& ascent, double& descent, double& leading);

 private:
  struct Key {
    std::u16string_view text;  // into mTexts
    const RWStyle* style;
    double width;  // a wrapping box's width; 0 for runs and boxes that do not wrap
    bool wrap;
    bool markup;
    bool operator==(const Key& other) const {
      return text == other.text && style == other.style && width == other.width && wrap == other.wrap &&
             markup == other.markup;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Extent {
    bool empty;  // the text had nothing to lay out: the box closes on its top-left corner
    double width;
    float height;
  };
  struct Metrics {
    double ascent, descent, leading;
  };

  // The key with its text copied into the memo, for a new entry.
  Key Kept(const Key& key);

  RWPageComposer& mComposer;
  std::deque<std::u16string> mTexts;  // a deque's elements stay where they are as it grows
  std::unordered_map<Key, Extent, KeyHash> mBoxes;
  std::unordered_map<Key, double, KeyHash> mRuns;
  std::unordered_map<const RWStyle*, Metrics> mFonts;
};
