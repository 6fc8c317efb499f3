// A few recent long texts with where their callers held them, looked up by address and checked
// by their characters.
#include "recent_texts.h"

#include <cstdlib>
#include <string>

namespace tkgdip::detail {
namespace {

struct RecentText {
  std::shared_ptr<const LaidOutText> laidOut;  // its cuts are set
  std::string family;
  double size = 0;
  INT style = 0;
  bool antialias = false;
  const char16_t* at = nullptr;  // where the caller held the text when it was measured last
  std::size_t count = 0;
  uint64_t used = 0;
};

constexpr std::size_t kRecentTexts = 4;

struct RecentTexts {
  RecentText texts[kRecentTexts];
  uint64_t tick = 0;
  TextLayoutCounts counts;
};
RecentTexts* gRecent = nullptr;

void ReleaseRecent() {
  delete gRecent;
  gRecent = nullptr;
}

RecentTexts& Recent() {
  if (gRecent == nullptr) {
    gRecent = new RecentTexts;
    std::atexit(ReleaseRecent);
  }
  return *gRecent;
}

// Whether the widths a layout has depend on nothing that differs (wrapping and trailing spaces
// do not matter: both sides are single lines, and the pieces answered hold no spaces).
bool SameFont(const RecentText& r, const LayoutParams& p) {
  return r.size == p.size && r.style == p.style && r.antialias == p.antialias && r.family == p.family;
}

// Where text starts inside the recent text, by its address from where the caller held that text.
bool OffsetIn(const RecentText& r, const char16_t* text, std::size_t count, std::size_t* from) {
  const auto base = reinterpret_cast<std::uintptr_t>(r.at), at = reinterpret_cast<std::uintptr_t>(text);
  if (r.laidOut == nullptr || at < base || (at - base) % sizeof(char16_t) != 0) return false;
  *from = (at - base) / sizeof(char16_t);
  return *from <= r.count && count <= r.count - *from;
}

}  // namespace

TextLayoutCounts& LayoutCounts() { return Recent().counts; }

bool MeasureInsideRecentText(const LayoutParams& params, const char16_t* text, std::size_t count, int32_t* width) {
  RecentTexts& recent = Recent();
  for (RecentText& r : recent.texts) {
    std::size_t from = 0;
    if (!OffsetIn(r, text, count, &from) || !SameFont(r, params)) continue;
    if (r.laidOut->cuts->AloneWidth(text, from, count, width)) {
      r.used = ++recent.tick;
      ++recent.counts.fromLongerTexts;
      return true;
    }
  }
  return false;
}

void RememberRecentText(const std::shared_ptr<const LaidOutText>& laidOut, const LayoutParams& params,
                        const char16_t* text, std::size_t count) {
  RecentTexts& recent = Recent();
  RecentText* slot = nullptr;
  for (RecentText& r : recent.texts) {
    std::size_t from = 0;
    if (r.laidOut == laidOut) {
      slot = &r;  // the same text again: only where the caller holds it may have changed
      break;
    }
    if (OffsetIn(r, text, count, &from) && SameFont(r, params) &&
        r.laidOut->cuts->Text().compare(from, count, text, count) == 0) {
      return;
    }
  }
  if (slot == nullptr) {
    slot = &recent.texts[0];
    for (RecentText& r : recent.texts) {
      if (r.used < slot->used) slot = &r;
    }
  }
  if (!laidOut->cuts) laidOut->cuts = std::make_unique<TextCuts>(laidOut->layout, std::u16string(text, count));
  slot->laidOut = laidOut;
  slot->family = params.family;
  slot->size = params.size;
  slot->style = params.style;
  slot->antialias = params.antialias;
  slot->at = text;
  slot->count = count;
  slot->used = ++recent.tick;
}

}  // namespace tkgdip::detail

tkgdip::TextLayoutCounts tkgdip::GetTextLayoutCounts() {
  return detail::gRecent ? detail::gRecent->counts : TextLayoutCounts{};
}
