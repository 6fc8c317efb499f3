// Styled text laid out once and drawn any number of times: the plain text of a box cut into words
// (TFWord), each with its own style and measured size, grouped into lines (TFLine) with positions,
// metrics and horizontal alignment. All sizes come from the page composer's MeasureString; drawing
// can resume on the next box where the previous one stopped.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "core/RWArray.h"
#include "core/RWPageComposer.h"
#include "core/RWStyle.h"
#include "core/TFMarkup.h"

// How far past its line a word or piece of a word may reach and still count as fitting it: the
// layout splits long words with it and drawing takes such a line as fitting, without an ellipsis.
constexpr double kLineFitTolerance = 0.001;

// Characters a word ends after, and before (built at load, freed at unload).
extern const XF::UString gBreakAfterChars;
extern const XF::UString gBreakBeforeChars;

class TFWord {
 public:
  TFWord(int32_t start, int32_t length, RWStyle* paragraphStyle);
  TFWord(const TFWord&) = delete;
  TFWord& operator=(const TFWord&) = delete;
  virtual ~TFWord() = default;

  // Measures the visible characters; answers the height.
  double Measure(RWPageComposer* composer, const char16_t* plainText);
  // How many characters to drop from the end so that the rest fits maxWidth. Neither search parts
  // a character: a surrogate pair, or a letter and the marks and joined characters that follow it
  // (TFWordClusters.h).
  int32_t FitFromEnd(RWPageComposer* composer, const char16_t* plainText, double maxWidth);
  // How many characters to drop from the start so that the rest fits *room; *room then holds the
  // width of the dropped part.
  int32_t FitFromFront(RWPageComposer* composer, const char16_t* plainText, double* room);
  // The width of U+2026 in the word's style.
  double EllipsisWidth(RWPageComposer* composer);
  // Sets properties of the word's own style for a markup tag (TFMarkup.h codes).
  void ApplyTag(int code, double size, int sign, int styleBits, const uint32_t* colour, const XF::UString* fontName);

  // Width of the first n visible characters in the word's style, horizontal scale applied.
  double PrefixWidth(RWPageComposer* composer, const char16_t* plainText, int32_t n);
  double SuffixWidth(RWPageComposer* composer, const char16_t* plainText, int32_t from);

  int32_t start;
  int32_t length;         // characters of the word, separator included
  int32_t visibleLength;  // the characters drawn (without a trailing line break)
  double width = 0;
  double height = 0;
  double ascent = 0;  // from the word's top to its baseline, baseline shift included
  double x = 0;       // position in the line
  uint8_t glued = 0;  // the word ends where a markup tag stood
  uint8_t space = 0;
  uint8_t tab = 0;
  uint8_t lineBreak = 0;
  RWStyle style;
  // Set when width was derived from a longer word's measured width instead of measured (the rest
  // of a split word that is certain to be split again); BreakLines measures it before it keeps it.
  uint8_t widthEstimated = 0;
  // The last prefix measured by FitFromEnd (its length, -1 for none, and width): the part a split
  // keeps was measured there already.
  int32_t lastPrefixLength = -1;
  double lastPrefixWidth = 0;
};

struct TFLine {
  int32_t firstWord = 0;
  int32_t wordCount = 0;
  int32_t justifyFrom = 0;  // first word after the line's last tab or line break word
  int32_t spaceCount = 0;   // space words from justifyFrom on
  double advance = 0;       // distance to the next line's top
  double width = 0;         // sum of the word widths
  double baseline = 0;      // from the text's top
  double height = 0;
  virtual ~TFLine() = default;
};

class RWPrintText {
 public:
  explicit RWPrintText(RWStyle* style) : mStyle(style) {}
  RWPrintText(const RWPrintText&) = delete;
  RWPrintText& operator=(const RWPrintText&) = delete;
  virtual ~RWPrintText();
  // Draws the text again from its first line.
  virtual void ResetDrawing() = 0;

  RWStyle* Style() const { return mStyle; }
  const char16_t* Text() const { return mText; }

 protected:
  RWStyle* mStyle;            // paragraph style, not owned
  char16_t* mText = nullptr;  // plain text, owned (malloc'd)
};

class RWTFPrintText : public RWPrintText {
 public:
  explicit RWTFPrintText(RWStyle* style) : RWPrintText(style) {}
  ~RWTFPrintText() override;
  void ResetDrawing() override {
    consumedHeight = 0;
    nextLine = 0;
  }

  // Lays the text out for the box and sets the box to the text's extent.
  void Layout(RWPageComposer* composer, const char16_t* text, RWRect& box, bool wrap, bool markup);
  // Measures the words and builds the lines.
  void BreakLines(RWPageComposer* composer, bool wrap);
  // Applies the tags of the pairs from, from + 2, ... below to.
  void ApplyTags(const char16_t* markup, const TagMap* map, int from, int to);
  // Draws (draw set) or measures from nextLine on; answers the new nextLine.
  int Draw(RWPageComposer* composer, RWRect& box, bool stopBeforePartialLine, bool draw, int ellipsisMode);
  void DrawLine(RWPageComposer* composer, const RWRect& box, int line, int ellipsisMode);

  int32_t WordCount() const { return static_cast<int32_t>(mWords.Count()); }
  int32_t LineCount() const { return static_cast<int32_t>(mLines.Count()); }
  TFWord* Word(int32_t i) const { return mWords.At(static_cast<size_t>(i)); }
  TFLine* Line(int32_t i) const { return mLines.At(static_cast<size_t>(i)); }

  float boxWidth = 0;
  // The extent the last Layout gave an unrotated box: right = left + laidOutWidth and
  // bottom = top + totalHeight (both 0 for no text).
  double laidOutWidth = 0;
  float totalHeight = 0;
  float consumedHeight = 0;
  int32_t lineCount = -1;
  int32_t nextLine = 0;

 private:
  void Clear();
  void CutWords(const TagMap* map);
  void AddWord(int32_t start, int32_t length, bool glued);
  void AddLine(int32_t first, int32_t last);
  void ComputeLineMetrics();
  void AlignLines();
  void SplitWord(RWPageComposer* composer, int32_t n, int32_t keep);
  void DrawWord(RWPageComposer* composer, const TFWord* w, double x, double y, int32_t from = 0);

  RWArray<TFWord> mWords;
  RWArray<TFLine> mLines;
};

// The rotation about the box's centre, and the box turned into the inner box of the rotated text.
void RotationMatrix(float m[6], RWRect& box, float angle);
// The box's size turned into the size of its rotated bounding box.
void RotatedBounds(RWRect& box, float angle);
