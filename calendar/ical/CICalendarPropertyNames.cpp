#include "CICalendarPropertyNames.h"

#include <cstring>
#include <iterator>

#include "CICalendarValue.h"

namespace iCal {

namespace {

using V = CICalendarValue;

}  // namespace

const DefaultValueType kDefaultValueTypes[] = {
    {"ATTACH", V::eValueType_URI}, {"CATEGORIES", V::eValueType_Text}, {"CLASS", V::eValueType_Text},
    {"COMMENT", V::eValueType_Text}, {"DESCRIPTION", V::eValueType_Text}, {"GEO", V::eValueType_Geo},
    {"LOCATION", V::eValueType_Text}, {"PERCENT-COMPLETE", V::eValueType_Integer},
    {"PRIORITY", V::eValueType_Integer}, {"RESOURCES", V::eValueType_Text}, {"STATUS", V::eValueType_Text},
    {"SUMMARY", V::eValueType_Text}, {"COMPLETED", V::eValueType_DateTime}, {"DTEND", V::eValueType_DateTime},
    {"DUE", V::eValueType_DateTime}, {"DTSTART", V::eValueType_DateTime}, {"DURATION", V::eValueType_Duration},
    {"FREEBUSY", V::eValueType_Period}, {"TRANSP", V::eValueType_Text}, {"TZID", V::eValueType_Text},
    {"TZNAME", V::eValueType_Text}, {"TZOFFSETFROM", V::eValueType_UTC_Offset},
    {"TZOFFSETTO", V::eValueType_UTC_Offset}, {"TZURL", V::eValueType_URI},
    {"ATTENDEE", V::eValueType_CalAddress}, {"CONTACT", V::eValueType_Text},
    {"ORGANIZER", V::eValueType_CalAddress}, {"RECURRENCE-ID", V::eValueType_DateTime},
    {"RELATED-TO", V::eValueType_Text}, {"URL", V::eValueType_URI}, {"UID", V::eValueType_Text},
    {"EXDATE", V::eValueType_DateTime}, {"EXRULE", V::eValueType_Recur}, {"RDATE", V::eValueType_DateTime},
    {"RRULE", V::eValueType_Recur}, {"ACTION", V::eValueType_Text}, {"REPEAT", V::eValueType_Integer},
    {"TRIGGER", V::eValueType_Duration}, {"CREATED", V::eValueType_DateTime},
    {"DTSTAMP", V::eValueType_DateTime}, {"LAST-MODIFIED", V::eValueType_DateTime},
    {"SEQUENCE", V::eValueType_Integer}, {"X-WR-CALNAME", V::eValueType_Text},
    {"X-WR-CALDESC", V::eValueType_Text}, {"X-KALVERTO-PRIVATE-RURL", V::eValueType_Text},
    {"X-KALVERTO-PRIVATE-ETAG", V::eValueType_Text}, {"X-KALVERTO-SPEAK-TEXT", V::eValueType_Text},
    {"X-KALVERTO-LAST-TRIGGER", V::eValueType_DateTime}, {"X-KALVERTO-ALARM-STATUS", V::eValueType_Text},
};
const size_t kDefaultValueTypeCount = std::size(kDefaultValueTypes);

const char* const kMultiValuedNames[] = {"CATEGORIES", "RESOURCES", "FREEBUSY", "EXDATE", "RDATE"};
const size_t kMultiValuedNameCount = std::size(kMultiValuedNames);

namespace {

// Common names without a default type: their values are read as TEXT and never get a VALUE
// parameter, but they are interned all the same. BEGIN and END are the lines the reader keeps
// as properties when it cannot pair them.
const char* const kOtherNames[] = {"BEGIN", "END", "VERSION", "PRODID", "CALSCALE", "METHOD", "REQUEST-STATUS"};

// Open addressing over a power of two well above the number of names.
constexpr size_t kSlots = 256;

// A name's first and last eight bytes (four, or single ones, when it is shorter), read as
// numbers: with the length they tell apart every name of up to sixteen bytes, so that most
// look-ups compare three numbers and no text.
struct NameWords {
  uint64_t mHead = 0;
  uint64_t mTail = 0;
};

inline NameWords WordsOf(const char* name, size_t length) {
  NameWords w;
  if (length >= 8) {
    std::memcpy(&w.mHead, name, 8);
    std::memcpy(&w.mTail, name + length - 8, 8);
  } else if (length >= 4) {
    uint32_t first;
    uint32_t last;
    std::memcpy(&first, name, 4);
    std::memcpy(&last, name + length - 4, 4);
    w.mHead = uint64_t(first) << 32 | last;
  } else if (length > 0) {
    w.mHead = uint64_t(static_cast<unsigned char>(name[0])) << 16 |
              uint64_t(static_cast<unsigned char>(name[length / 2])) << 8 | static_cast<unsigned char>(name[length - 1]);
  }
  return w;
}

// Names are short, and every content line asks once.
inline size_t Hash(const NameWords& w, size_t length) {
  const uint64_t h = (w.mHead ^ (w.mTail * 0xC2B2AE3D27D4EB4Full) ^ length) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 56) & (kSlots - 1);
}

struct NameEntry {
  NameWords mWords;
  size_t mLength = 0;
  KnownPropertyName mKnown;
};

struct NameTable {
  NameEntry mEntries[std::size(kDefaultValueTypes) + std::size(kOtherNames)];
  uint8_t mSlots[kSlots] = {};  // an entry's index + 1; 0 for a free slot
  size_t mCount = 0;

  void Add(const char* name, int32_t type) {
    bool multi = false;
    for (const char* m : kMultiValuedNames) multi = multi || std::strcmp(m, name) == 0;
    const size_t length = std::strlen(name);
    NameEntry& entry = mEntries[mCount++];
    entry.mWords = WordsOf(name, length);
    entry.mLength = length;
    entry.mKnown = {cdstring::Interned(name), type, multi};
    size_t slot = Hash(entry.mWords, length);
    while (mSlots[slot] != 0) slot = (slot + 1) & (kSlots - 1);
    mSlots[slot] = static_cast<uint8_t>(mCount);
  }

  NameTable() {
    static_assert(std::size(kDefaultValueTypes) + std::size(kOtherNames) < 255, "indexes fit a slot");
    for (const DefaultValueType& d : kDefaultValueTypes) Add(d.mName, d.mType);
    for (const char* name : kOtherNames) Add(name, -1);
  }
};

// Built by the first look-up; kept out of the look-up itself, which stays small.
__attribute__((noinline)) const NameTable& BuildNames() {
  static const NameTable sTable;
  return sTable;
}

// The middle bytes of a name longer than sixteen bytes, which its words leave out.
__attribute__((noinline)) bool SameMiddle(const NameEntry& entry, const char* name, size_t length) {
  return std::memcmp(entry.mKnown.mName.c_str() + 8, name + 8, length - 16) == 0;
}

}  // namespace

const KnownPropertyName* FindKnownPropertyName(const char* name, size_t length) {
  static const NameTable& table = BuildNames();
  const NameWords words = WordsOf(name, length);
  for (size_t slot = Hash(words, length);; slot = (slot + 1) & (kSlots - 1)) {
    const uint8_t index = table.mSlots[slot];
    if (index == 0) return nullptr;
    const NameEntry& entry = table.mEntries[index - 1];
    if (entry.mLength == length && entry.mWords.mHead == words.mHead && entry.mWords.mTail == words.mTail &&
        (length <= 16 || SameMiddle(entry, name, length)))
      return &entry.mKnown;
  }
}

}  // namespace iCal
