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

// From the first and the last bytes (eight, four or single ones, by the length), read as
// numbers, and the length: names are short, and every content line asks once.
size_t Hash(const char* name, size_t length) {
  uint64_t head = 0;
  uint64_t tail = 0;
  if (length >= 8) {
    std::memcpy(&head, name, 8);
    std::memcpy(&tail, name + length - 8, 8);
  } else if (length >= 4) {
    uint32_t first;
    uint32_t last;
    std::memcpy(&first, name, 4);
    std::memcpy(&last, name + length - 4, 4);
    head = first;
    tail = last;
  } else if (length > 0) {
    head = uint64_t(static_cast<unsigned char>(name[0])) << 16 |
           uint64_t(static_cast<unsigned char>(name[length / 2])) << 8 | static_cast<unsigned char>(name[length - 1]);
  }
  const uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ length;
  return static_cast<size_t>((h ^ (h >> 32)) * 0x9E3779B97F4A7C15ull >> 56) & (kSlots - 1);
}

struct NameTable {
  KnownPropertyName mEntries[std::size(kDefaultValueTypes) + std::size(kOtherNames)];
  const KnownPropertyName* mSlots[kSlots] = {};
  size_t mCount = 0;

  void Add(const char* name, int32_t type) {
    bool multi = false;
    for (const char* m : kMultiValuedNames) multi = multi || std::strcmp(m, name) == 0;
    KnownPropertyName& entry = mEntries[mCount++];
    entry = {cdstring::Interned(name), type, multi};
    size_t slot = Hash(name, std::strlen(name));
    while (mSlots[slot] != nullptr) slot = (slot + 1) & (kSlots - 1);
    mSlots[slot] = &entry;
  }

  NameTable() {
    for (const DefaultValueType& d : kDefaultValueTypes) Add(d.mName, d.mType);
    for (const char* name : kOtherNames) Add(name, -1);
  }
};

const NameTable& Names() {
  static const NameTable sTable;
  return sTable;
}

}  // namespace

const KnownPropertyName* FindKnownPropertyName(const char* name, size_t length) {
  const NameTable& table = Names();
  for (size_t slot = Hash(name, length);; slot = (slot + 1) & (kSlots - 1)) {
    const KnownPropertyName* entry = table.mSlots[slot];
    if (entry == nullptr) return nullptr;
    if (entry->mName.length() == length && std::memcmp(entry->mName.c_str(), name, length) == 0) return entry;
  }
}

}  // namespace iCal
