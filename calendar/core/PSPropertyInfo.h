// PSPropertyInfo: one entry of a property object's static table, which drives property access
// by four-character code and the object's XML. A table ends with an entry whose code is 0 and
// whose name is null.
#pragma once

#include <cstdint>

// A four-character code: the bytes, from the most significant, are the four letters; three-letter
// codes carry a leading blank (" oid"), two-letter codes two ("  id").
constexpr int32_t PSCode(const char (&s)[5]) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24 |
                              static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16 |
                              static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8 |
                              static_cast<uint32_t>(static_cast<unsigned char>(s[3])));
}

// Where a property lives in the object's XML element.
enum PSXMLMode : int32_t {
  kPSXMLNone = 0,          // not in XML
  kPSXMLAttribute = 1,
  kPSXMLOwnText = 2,       // text of the object's own element
  kPSXMLFirstChild = 3,    // first child element of the descriptor's name (also 5)
  kPSXMLEveryChild = 4,    // every child element of the descriptor's name (also 6)
  kPSXMLFirstChildB = 5,
  kPSXMLEveryChildB = 6
};

enum PSPropertyType : int32_t {
  kPSTypeBool = 0,
  kPSTypeInt = 1,
  kPSTypeReal = 2,
  kPSTypeText = 3,    // 8-bit text
  kPSTypeUTF16 = 4,
  kPSTypeText5 = 5,   // 8-bit text
  kPSTypeText6 = 6,   // 8-bit text
  kPSTypeColor = 7,
  kPSTypeEnum = 8,
  kPSTypeElement = 9,
  kPSTypeList = 10,   // list of sub-objects
  kPSTypeNone = 11,
  kPSTypeDateTime = 12
};

struct PSPropertyInfo {
  int32_t code;
  int32_t isPublic;  // 0: XML loading skips the property
  int32_t xmlMode;   // PSXMLMode
  int32_t type;      // PSPropertyType
  const char* name;  // XML attribute or element name
  const char* const* enumNames;  // null-terminated, or null
  double defaultValue;  // XML saving leaves this value out
  double minimum;       // accepted range of int and real text; an enumeration's first value
  double maximum;
  uint8_t notSaved;  // nonzero keeps the property out of XML saving
};
