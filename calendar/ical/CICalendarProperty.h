// iCal::CICalendarProperty: one content line NAME;PARAM=value:value with its parameters and its
// typed value, and the tables that choose the value type by property name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "CICalendarAttribute.h"
#include "CICalendarDateTime.h"
#include "CICalendarMemory.h"
#include "CICalendarPropertyNames.h"
#include "CICalendarValue.h"
#include "cdstring.h"

namespace iCal {

class CICalendarProperty {
 public:
  using AttributeMap = std::multimap<cdstring, CICalendarAttribute, cdstring_less,
                                     CICalendarMemory::Allocator<std::pair<const cdstring, CICalendarAttribute>>>;

  // Default value type by property name, and the names whose value is a list.
  static std::map<cdstring, int32_t> sDefaultValueTypes;
  static std::set<cdstring> sMultiValues;
  // Builds the type tables (each the first time it is found empty).
  static void InitValueTypeMaps();

  CICalendarProperty() = default;
  // A property holding a text, integer or date-time value, with its VALUE (and TZID) set up.
  CICalendarProperty(const cdstring& name, const cdstring& text);
  CICalendarProperty(const cdstring& name, int32_t number);
  CICalendarProperty(const cdstring& name, const CICalendarDateTime& dt);
  CICalendarProperty(const CICalendarProperty& other);
  CICalendarProperty(CICalendarProperty&& other) noexcept;
  CICalendarProperty& operator=(const CICalendarProperty& other);
  virtual ~CICalendarProperty();

  // Reads one unfolded content line; true when the property got a value. Malformed parameters
  // (text after a closing quote, an unterminated quote, a name without "=") reject the line.
  bool Parse(const cdstring& line);
  // The same reading of a 0-terminated line held by the caller, which it may change: parameter
  // values are unquoted and decoded (CICalendarAttribute::DecodeValue) where they stand. The
  // document parser reads this way.
  bool ParseInPlace(char* line);
  // The two halves of ParseInPlace, for a reader that makes the property where it stays; the
  // line runs to end, where its 0 is (no 0 comes before). ReadLineName reads the name at the
  // start of line and answers where its parameters or value begin, or null for a line refused
  // by its name; ParseAfterName reads the rest of the line, from cursor on, into the property,
  // which takes the name (the text of the name read, or the interned name of known).
  struct LineName {
    const char* mText = nullptr;
    size_t mLength = 0;
    const KnownPropertyName* mKnown = nullptr;  // null: a name the engine does not know
    // The name as the property keeps it: the interned text of a known name.
    cdstring Text() const {
      if (mKnown != nullptr) return mKnown->mName;
      cdstring text;
      text.assign(mText, mLength);
      return text;
    }
  };
  static char* ReadLineName(char* line, const char* end, LineName& name);
  bool ParseAfterName(const cdstring& name, const KnownPropertyName* known, char* cursor, const char* end);
  // Replaces the value by one of the property's type read from text.
  void ParseValue(const char* text);
  // Makes the VALUE parameter agree with the value's type: VALUE names the type when it is not
  // the name's default (TEXT for a name without one), and is removed when it is, unless it
  // names a type the engine does not know.
  void SetupValueAttribute();
  // Writes the folded line with its CRLF.
  void Generate(std::ostream& os);
  // The text that Generate writes, appended to out (the VALUE parameter is set up the same way).
  void AppendLine(std::string& out);

  const cdstring& GetName() const { return mName; }
  void SetName(const cdstring& name) {
    mName = name;
    mDefaultType = kDefaultTypeUnknown;
  }
  const AttributeMap& GetAttributes() const { return mAttributes != nullptr ? *mAttributes : NoAttributes(); }
  // The look-ups by name take a cdstring or a plain C string (no copy of the name is made).
  bool HasAttribute(const cdstring& name) const { return HasAttribute(name.c_str()); }
  bool HasAttribute(const char* name) const { return mAttributes != nullptr && mAttributes->find(name) != mAttributes->end(); }
  // First value of the first parameter of that name (the empty text when there is none).
  const cdstring& GetAttributeValue(const cdstring& name) const { return GetAttributeValue(name.c_str()); }
  const cdstring& GetAttributeValue(const char* name) const;
  void AddAttribute(const CICalendarAttribute& attr) { Attributes().emplace(attr.GetName(), attr); }
  void RemoveAttributes(const cdstring& name) { RemoveAttributes(name.c_str()); }
  void RemoveAttributes(const char* name) {
    if (mAttributes == nullptr) return;
    const auto range = mAttributes->equal_range(name);
    mAttributes->erase(range.first, range.second);
  }

  CICalendarValue* GetValue() const { return mValue; }
  // Takes ownership of value (the old one is deleted).
  void SetValue(CICalendarValue* value);

 private:
  static constexpr int32_t kDefaultTypeUnknown = -2;
  static constexpr int32_t kNoDefaultType = -1;

  // ParseValue of the length bytes at text, which a 0 follows.
  void ParseValueText(const char* text, size_t length);
  // The default value type of the name (kNoDefaultType when the table has none), looked up
  // once per name with whether its value is a list: writing a calendar asks it for every
  // property.
  int32_t DefaultType() const;
  // With a type: VALUE=type replaces the VALUE parameters (a property that already has just
  // that parameter is left alone). Without: the VALUE parameters naming known types go.
  void SetValueAttribute(const cdstring* type);
  // The same where the property has VALUE parameters, first to last.
  void ReplaceValueAttributes(AttributeMap::iterator first, AttributeMap::iterator last, const cdstring* type);

  // The parameters are held apart, made when the first is added: most properties have none,
  // and a property without them stays small (writing a calendar reads every property).
  struct AttributeMapDeleter {
    void operator()(AttributeMap* map) const noexcept;
  };
  using AttributeMapPtr = std::unique_ptr<AttributeMap, AttributeMapDeleter>;
  // A new empty map, and a copy of a property's map (null for none).
  static AttributeMapPtr NewAttributeMap();
  static AttributeMapPtr CopyAttributeMap(const AttributeMapPtr& map);
  static const AttributeMap& NoAttributes();
  AttributeMap& Attributes() {
    if (mAttributes == nullptr) mAttributes = NewAttributeMap();
    return *mAttributes;
  }

  cdstring mName;
  AttributeMapPtr mAttributes;
  CICalendarValue* mValue = nullptr;
  mutable int32_t mDefaultType = kDefaultTypeUnknown;
  mutable bool mMultiValued = false;  // known once mDefaultType is
};

}  // namespace iCal
