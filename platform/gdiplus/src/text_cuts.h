// Where a laid-out one-line text can be cut without shaping the pieces again, and the width a
// stretch of it has when it is measured alone.
//
// Shaping a stretch alone can give other glyphs than the same stretch inside a longer text:
// kerning moves a glyph by the one after it, ligatures and joining scripts change glyphs by their
// neighbours, marks sit on the character before them, a stretch of digits alone is shaped under
// another script than inside a word, and Pango gives spaces, controls, format characters and
// symbols fonts and runs of their own. So a stretch is answered from the text's layout only when
// it lies in one left-to-right run (level 0), holds only ordinary visible characters, at least
// one of them of the run's own script, and either
//   1. every character in it is "free": a cluster with one glyph of its own, which is the font's
//      own glyph for the character at the font's own advance, unmoved. Nothing fired on these
//      glyphs inside the text, so nothing fires on them alone either (every rule that could match
//      them alone would have matched them there); or
//   2. both of its ends are cuts HarfBuzz calls safe: the run shaped again by HarfBuzz (which
//      must give exactly Pango's glyphs) flags the clusters before which breaking the text and
//      shaping the two sides apart would give other glyphs. This costs one more shaping of the
//      text, so it is done only when a question cannot be answered by the first rule.
// Its width alone is then the distance from the pen position where its first cluster starts to
// where its last one ends. Anything else is left to a layout of its own.
#pragma once

#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tkgdip::detail {

class TextCuts {
 public:
  // layout: the text's one-line layout, which must outlive this object; text: its characters.
  TextCuts(PangoLayout* layout, std::u16string text) : layout_(layout), text_(std::move(text)) {}

  const std::u16string& Text() const { return text_; }
  // The width in Pango units that chars[0, count) has when laid out alone, when the text holds
  // exactly these characters from `from` on and they can be cut out there; false otherwise.
  bool AloneWidth(const char16_t* chars, std::size_t from, std::size_t count, int32_t* width);

 private:
  // A run of the layout's line: its units and its glyphs (borrowed from the layout).
  struct Run {
    std::size_t firstUnit = 0;
    std::size_t endUnit = 0;
    const PangoGlyphItem* glyphs = nullptr;
    bool usable = false;  // left to right, level 0
  };

  void Build();
  void FindSafeCuts();
  void MarkSafeCuts(const Run& run, const char* utf8, int bytes, const std::vector<int32_t>& unitAt);
  std::vector<int32_t> UnitsAtBytes(std::size_t bytes) const;
  bool Boundary(std::size_t unit) const;

  PangoLayout* layout_;
  std::u16string text_;
  bool built_ = false;
  bool safeCutsFound_ = false;
  std::vector<Run> runs_;
  std::vector<int32_t> pen_;              // pen position where each unit's cluster starts, Pango units
  std::vector<int32_t> penAfter_;         // and where it ends
  std::vector<int32_t> run_;              // the run of each unit (-1: none)
  std::vector<int32_t> tiedBefore_;       // characters before each unit that are not free
  std::vector<int32_t> unusualBefore_;    // characters before each unit that are not ordinary
  std::vector<int32_t> ownScriptBefore_;  // characters of their run's script before each unit
  std::vector<uint8_t> runNeedsOwnScript_;
  std::vector<uint8_t> safeCut_;  // per unit: a cluster starts there and HarfBuzz may break before it
};

}  // namespace tkgdip::detail
