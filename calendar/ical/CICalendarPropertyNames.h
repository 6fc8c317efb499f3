// The property names the engine knows, each interned once with what the value-type tables say
// about it, so that reading a content line looks its name up once and copies no name text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cdstring.h"

namespace iCal {

struct KnownPropertyName {
  cdstring mName;         // interned: copies share the text
  int32_t mDefaultType;   // an iCal::CICalendarValue::EValueType, or -1 when the name has none
  bool mMultiValued;      // the value is a list (CATEGORIES, RESOURCES, FREEBUSY, EXDATE, RDATE)
};

// The entry of the length bytes at name (matched byte for byte), or null for a name the engine
// does not know.
const KnownPropertyName* FindKnownPropertyName(const char* name, size_t length);

// Every name with a default value type, in the order of the default type table, then the list
// names; the tables of CICalendarProperty are built from these.
struct DefaultValueType {
  const char* mName;
  int32_t mType;
};
extern const DefaultValueType kDefaultValueTypes[];
extern const size_t kDefaultValueTypeCount;
extern const char* const kMultiValuedNames[];
extern const size_t kMultiValuedNameCount;

}  // namespace iCal
