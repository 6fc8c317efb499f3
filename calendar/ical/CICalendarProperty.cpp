#include "CICalendarProperty.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>


#include "CICalendarContentLine.h"
#include "CICalendarPropertyNames.h"
#include "cstringutils.h"

namespace iCal {

// The type tables are defined in CICalendar.cpp, before the time-zone calendar that uses them.

void CICalendarProperty::InitValueTypeMaps() {
  using V = CICalendarValue;
  if (sDefaultValueTypes.empty()) {
    for (size_t i = 0; i < kDefaultValueTypeCount; ++i)
      sDefaultValueTypes.emplace(kDefaultValueTypes[i].mName, kDefaultValueTypes[i].mType);
  }
  if (sMultiValues.empty()) {
    for (size_t i = 0; i < kMultiValuedNameCount; ++i) sMultiValues.emplace(kMultiValuedNames[i]);
  }
  auto& byName = CICalendarValue::sValueTypes.mByName;
  auto& byType = CICalendarValue::sValueTypes.mByType;
  static const char* const kNames[] = {"BINARY", "BOOLEAN", "CAL-ADDRESS", "DATE", "DATE-TIME",
                                       "DURATION", "FLOAT", "FLOAT", "INTEGER", "PERIOD",
                                       "RECUR", "TEXT", "TIME", "URI", "UTC-OFFSET"};
  if (byName.empty()) {
    for (int32_t t = 0; t < 15; ++t)
      if (t != V::eValueType_Geo) byName.emplace(kNames[t], t);
  }
  if (byType.empty()) {
    for (int32_t t = 0; t < 15; ++t) byType.emplace(t, kNames[t]);
  }
}

CICalendarProperty::CICalendarProperty(const cdstring& name, const cdstring& text)
    : mName(name), mValue(new CICalendarTextValue(text)) {
  SetupValueAttribute();
}

CICalendarProperty::CICalendarProperty(const cdstring& name, int32_t number)
    : mName(name), mValue(new CICalendarIntegerValue(number)) {
  SetupValueAttribute();
}

CICalendarProperty::CICalendarProperty(const cdstring& name, const CICalendarDateTime& dt)
    : mName(name), mValue(new CICalendarDateTimeValue(dt)) {
  SetupValueAttribute();
  if (!dt.IsDateOnly() && !dt.IsUTC() && !dt.GetTimezoneID().empty()) {
    RemoveAttributes("TZID");
    AddAttribute(CICalendarAttribute("TZID", dt.GetTimezoneID()));
  }
}

CICalendarProperty::CICalendarProperty(const CICalendarProperty& other)
    : mName(other.mName), mAttributes(CopyAttributeMap(other.mAttributes)),
      mValue(other.mValue != nullptr ? other.mValue->clone() : nullptr), mDefaultType(other.mDefaultType),
      mMultiValued(other.mMultiValued) {}

CICalendarProperty::CICalendarProperty(CICalendarProperty&& other) noexcept
    : mName(std::move(other.mName)), mAttributes(std::move(other.mAttributes)), mValue(other.mValue),
      mDefaultType(other.mDefaultType), mMultiValued(other.mMultiValued) {
  other.mValue = nullptr;
  other.mDefaultType = kDefaultTypeUnknown;
}

CICalendarProperty& CICalendarProperty::operator=(const CICalendarProperty& other) {
  if (this == &other) return *this;
  SetValue(other.mValue != nullptr ? other.mValue->clone() : nullptr);
  mName = other.mName;
  mAttributes = CopyAttributeMap(other.mAttributes);
  mDefaultType = other.mDefaultType;
  mMultiValued = other.mMultiValued;
  return *this;
}

CICalendarProperty::~CICalendarProperty() { delete mValue; }

void CICalendarProperty::SetValue(CICalendarValue* value) {
  if (value == mValue) return;
  delete mValue;
  mValue = value;
}

void CICalendarProperty::AttributeMapDeleter::operator()(AttributeMap* map) const noexcept {
  map->~AttributeMap();
  CICalendarMemory::Free(map);
}

CICalendarProperty::AttributeMapPtr CICalendarProperty::NewAttributeMap() {
  return AttributeMapPtr(new (CICalendarMemory::Allocate(sizeof(AttributeMap))) AttributeMap);
}

CICalendarProperty::AttributeMapPtr CICalendarProperty::CopyAttributeMap(const AttributeMapPtr& map) {
  if (map == nullptr) return nullptr;
  void* block = CICalendarMemory::Allocate(sizeof(AttributeMap));
  try {
    return AttributeMapPtr(new (block) AttributeMap(*map));
  } catch (...) {
    CICalendarMemory::Free(block);
    throw;
  }
}

const CICalendarProperty::AttributeMap& CICalendarProperty::NoAttributes() {
  static const AttributeMap sNone;
  return sNone;
}

const cdstring& CICalendarProperty::GetAttributeValue(const char* name) const {
  if (mAttributes == nullptr) return cdstring::sEmpty;
  const auto found = mAttributes->find(name);
  return found != mAttributes->end() ? found->second.GetFirstValue() : cdstring::sEmpty;
}

bool CICalendarProperty::Parse(const cdstring& line) {
  // The reader unquotes in place, so it works on its own copy.
  std::string buffer(line.c_str());
  return ParseInPlace(buffer.data());
}

bool CICalendarProperty::ParseInPlace(char* line) {
  const char* end = line + std::strlen(line);
  LineName name;
  char* rest = ReadLineName(line, end, name);
  if (rest == nullptr) return false;
  return ParseAfterName(name.Text(), name.mKnown, rest, end);
}

char* CICalendarProperty::ReadLineName(char* line, const char* end, LineName& name) {
  char* cursor = line;
  char* token = line;
  size_t length = 0;
  if (*cursor != ' ' && *cursor != '"') {
    // A bare name, the usual line: it runs to the first ";" or ":", as strquotedspan reads it,
    // and so holds neither.
    cursor = strfindany<';', ':'>(cursor, static_cast<size_t>(end - cursor));
    length = static_cast<size_t>(cursor - token);
    if (length == 0 || cursor == end || token[0] == '\t' || token[0] == '\v' || token[0] == '\f') return nullptr;
  } else {
    if (!strquotedspan(&cursor, ";:", &token, &length) || *cursor == 0) return nullptr;
    // A name is written bare, so a quoted name that could not be read back from that is
    // refused: one beginning with white space (it would read as the continuation of the line
    // before, taking that property with it) or a double quote, or one holding a delimiter.
    if (std::strchr(" \t\v\f\"", token[0]) != nullptr || std::memchr(token, ':', length) != nullptr ||
        std::memchr(token, ';', length) != nullptr)
      return nullptr;
  }
  name.mText = token;
  name.mLength = length;
  name.mKnown = FindKnownPropertyName(token, length);
  return cursor;
}

namespace {

void SetPeriodZone(CICalendarPeriodValue& value, const cdstring& tzid) {
  // The period is read again into date-times that already carry the TZID (reading a date-time
  // keeps its zone and sets only the UTC flag), so that an end given as a duration is counted
  // from the zoned start and the duration stays as the text gave it.
  const CICalendarPeriod& read = value.GetValue();
  CICalendarDateTime zoned(read.GetStart());
  zoned.SetTimezoneID(tzid);
  CICalendarPeriod period(zoned, zoned);
  period.Parse(read.GetText());
  value.SetValue(period);
}

// strquotedspan(&cursor, delimiters, &token, &length) over a line that runs to end, where its 0
// is: a token that starts at once and is not quoted, the usual one, is found by one search
// inline (for the delimiters and a 0, where strquotedspan stops too).
// Whether the text is the name, byte for byte.
template <size_t N>
bool IsName(const cdstring& text, const char (&name)[N]) {
  return text.length() == N - 1 && std::memcmp(text.c_str(), name, N - 1) == 0;
}

template <char... Delimiters>
bool ReadSpan(char*& cursor, const char* end, const char* delimiters, char*& token, size_t& length) {
  if (*cursor != ' ' && *cursor != '"') {
    char* stop = strfindany<Delimiters..., 0>(cursor, static_cast<size_t>(end - cursor));
    token = cursor;
    length = static_cast<size_t>(stop - cursor);
    cursor = stop;
    return length != 0;
  }
  return strquotedspan(&cursor, delimiters, &token, &length);
}

// A parameter value as ReadSpan<':', ';', ','> reads it, except that in a bare value a comma
// after an odd number of backslashes belongs to the value. Producers escape the comma of a
// single value as TEXT escapes it (CN=Doe\, Jane); split there, the name would become two
// values, one ending in a backslash, which libical then reads as escaping the closing quote
// of the value as written. Kept whole, the value is written quoted, and libical and
// python3-icalendar read it as they read the producer's text.
bool ReadParameterValue(char*& cursor, const char* end, char*& token, size_t& length) {
  if (*cursor == ' ' || *cursor == '"') return strquotedspan(&cursor, ":;,", &token, &length);
  char* stop = cursor;
  for (;;) {
    stop = strfindany<':', ';', ',', 0>(stop, static_cast<size_t>(end - stop));
    if (*stop != ',') break;
    const char* run = stop;
    while (run > cursor && run[-1] == '\\') --run;
    if ((stop - run) % 2 == 0) break;
    ++stop;
  }
  token = cursor;
  length = static_cast<size_t>(stop - cursor);
  cursor = stop;
  return length != 0;
}

}  // namespace

bool CICalendarProperty::ParseAfterName(const cdstring& name, const KnownPropertyName* known, char* cursor,
                                        const char* end) {
  // A name the engine knows shares its interned text and brings its value type along.
  mName = name;
  if (known != nullptr) {
    mDefaultType = known->mDefaultType >= 0 ? known->mDefaultType : kNoDefaultType;
    mMultiValued = known->mMultiValued;
  } else {
    mDefaultType = kNoDefaultType;
    mMultiValued = false;
  }
  char* token = nullptr;
  size_t length = 0;
  for (;;) {
    switch (*cursor) {
      case 0: return mValue != nullptr;
      case ':': ParseValueText(cursor + 1, static_cast<size_t>(end - (cursor + 1))); return true;
      case ';': break;
      default: return false;  // text after a closing quote, or an unterminated quote
    }
    ++cursor;
    const bool quotedName = *cursor == ' ' || *cursor == '"';
    if (!ReadSpan<'='>(cursor, end, "=", token, length) || *cursor != '=') return false;
    // A parameter name is written bare, so a quoted one that could not be read back from that
    // is refused, as quoted line names are: one beginning with a space (the reader skips it)
    // or a double quote, or one holding an equals sign (where the bare name would end).
    if (quotedName && (std::strchr(" \"", token[0]) != nullptr || std::memchr(token, '=', length) != nullptr))
      return false;
    cdstring name;
    name.assign(token, length);
    ++cursor;
    cdstring first;
    if (ReadParameterValue(cursor, end, token, length))
      first.assign(token, CICalendarAttribute::DecodeValue(token, length));
    CICalendarAttribute attr(name, first);
    while (*cursor == ',') {
      ++cursor;
      if (ReadParameterValue(cursor, end, token, length)) {
        cdstring more;
        more.assign(token, CICalendarAttribute::DecodeValue(token, length));
        attr.AddValue(more);
      }
    }
    Attributes().emplace(std::move(name), std::move(attr));
  }
}

void CICalendarProperty::ParseValue(const char* text) { ParseValueText(text, std::strlen(text)); }

void CICalendarProperty::ParseValueText(const char* text, size_t length) {
  if (mValue != nullptr) SetValue(nullptr);  // a property read afresh has none
  // The tables are built once; asking them empty inline spares a call per property.
  if (sDefaultValueTypes.empty() || sMultiValues.empty() || CICalendarValue::sValueTypes.mByName.empty() ||
      CICalendarValue::sValueTypes.mByType.empty())
    InitValueTypeMaps();
  const int32_t defaultType = mDefaultType != kDefaultTypeUnknown ? mDefaultType : DefaultType();
  int32_t type = defaultType != kNoDefaultType ? defaultType : int32_t{CICalendarValue::eValueType_Text};
  // Most properties have no parameters: no look-up is needed to know that VALUE and TZID are
  // absent. Those that have some have few: one pass over them finds the first of each name, the
  // one a look-up by name finds.
  const CICalendarAttribute* valueParam = nullptr;
  const CICalendarAttribute* tzidParam = nullptr;
  if (mAttributes != nullptr) {
    for (const auto& entry : *mAttributes) {
      if (valueParam == nullptr && IsName(entry.first, "VALUE"))
        valueParam = &entry.second;
      else if (tzidParam == nullptr && IsName(entry.first, "TZID"))
        tzidParam = &entry.second;
    }
  }
  bool unknownType = false;
  if (valueParam != nullptr) {
    const auto named = CICalendarValue::sValueTypes.mByName.find(valueParam->GetFirstValue());
    if (named != CICalendarValue::sValueTypes.mByName.end())
      type = named->second;
    else
      unknownType = true;
  }
  // REQUEST-STATUS holds a status code, a description and optional data, separated by bare
  // semicolons, with TEXT escapes inside the description and the data (RFC 5545 3.8.8.3): read
  // as one TEXT, its separators would be written back escaped and merge the parts into the code.
  const bool structured = defaultType == kNoDefaultType && IsName(mName, "REQUEST-STATUS");
  CICalendarValue* value;
  if ((unknownType || structured) && type == CICalendarValue::eValueType_Text && !mMultiValued &&
      strfindany<'\\', ';', ',', '\r', '\n'>(text, length) != text + length) {
    // A value of a type the engine does not know is not TEXT: its backslashes, semicolons and
    // commas are not escapes. One that holds any is kept as it was read and written back
    // unchanged (RFC 5545 asks this of unrecognised value types); VALUE stays with it. Any
    // other text reads and writes the same either way, and is read as TEXT. A structured
    // REQUEST-STATUS is kept the same way.
    value = new CICalendarDummyValue(type);
    value->ParseText(text, length);
  } else if (mMultiValued) {
    value = new CICalendarMultiValue(type);
    value->ParseText(text, length);
  } else {
    value = CICalendarValue::CreateParsedValue(type, text, length);
  }
  mValue = value;
  if (type == CICalendarValue::eValueType_Period) {
    // A period's start and end are local times of the TZID too (RDATE;VALUE=PERIOD;TZID=...).
    if (tzidParam == nullptr) return;
    const cdstring& tzid = tzidParam->GetFirstValue();
    if (auto* period = ValueAs<CICalendarPeriodValue>(value)) {
      SetPeriodZone(*period, tzid);
    } else if (auto* list = ValueAs<CICalendarMultiValue>(value)) {
      for (CICalendarValue* element : list->GetValues())
        if (auto* eperiod = ValueAs<CICalendarPeriodValue>(element)) SetPeriodZone(*eperiod, tzid);
    }
    return;
  }
  if (type != CICalendarValue::eValueType_DateTime && type != CICalendarValue::eValueType_Time) return;
  const cdstring& tzid = tzidParam != nullptr ? tzidParam->GetFirstValue() : cdstring::sEmpty;
  if (auto* dt = ValueAs<CICalendarDateTimeValue>(value)) {
    dt->GetValue().SetTimezoneID(tzid);
  } else if (auto* list = ValueAs<CICalendarMultiValue>(value)) {
    for (CICalendarValue* element : list->GetValues())
      if (auto* edt = ValueAs<CICalendarDateTimeValue>(element)) edt->GetValue().SetTimezoneID(tzid);
  }
}

int32_t CICalendarProperty::DefaultType() const {
  if (mDefaultType == kDefaultTypeUnknown) {
    InitValueTypeMaps();
    const KnownPropertyName* known = FindKnownPropertyName(mName.c_str(), static_cast<size_t>(mName.length()));
    mDefaultType = known != nullptr && known->mDefaultType >= 0 ? known->mDefaultType : kNoDefaultType;
    mMultiValued = known != nullptr && known->mMultiValued;
  }
  return mDefaultType;
}

void CICalendarProperty::SetupValueAttribute() {
  const cdstring* typeName = nullptr;
  if (mValue != nullptr) {
    // A name without a default type is read as TEXT unless VALUE says otherwise, so it keeps
    // VALUE for every other type.
    const int32_t def = DefaultType();
    const int32_t type = mValue->GetType();
    if (type != (def != kNoDefaultType ? def : int32_t{CICalendarValue::eValueType_Text})) {
      const auto name = CICalendarValue::sValueTypes.mByType.find(type);
      if (name != CICalendarValue::sValueTypes.mByType.end()) typeName = &name->second;  // else outside the table
    }
  }
  SetValueAttribute(typeName);
}

void CICalendarProperty::SetValueAttribute(const cdstring* type) {
  if (type == nullptr && (mAttributes == nullptr || mAttributes->empty())) return;  // nothing to remove or add
  const auto range = Attributes().equal_range("VALUE");
  if (range.first == range.second) {  // the usual case: nothing to remove
    if (type != nullptr) AddAttribute(CICalendarAttribute("VALUE", *type));
    return;
  }
  ReplaceValueAttributes(range.first, range.second, type);
}

void CICalendarProperty::ReplaceValueAttributes(AttributeMap::iterator first, AttributeMap::iterator last,
                                                const cdstring* type) {
  if (type != nullptr && std::next(first) == last) {
    const std::vector<cdstring>& values = first->second.GetValues();
    if (values.size() == 1 && values.front() == *type && first->second.GetName() == "VALUE") return;
  }
  if (type == nullptr) {
    // A VALUE naming a type the engine does not know (the value was read with the default
    // type) stays as it was read: it is part of the property's meaning to other readers.
    const auto& known = CICalendarValue::sValueTypes.mByName;
    if (known.empty()) InitValueTypeMaps();
    while (first != last)
      first = known.count(first->second.GetFirstValue()) != 0 ? mAttributes->erase(first) : std::next(first);
    return;
  }
  mAttributes->erase(first, last);
  AddAttribute(CICalendarAttribute("VALUE", *type));
}

void CICalendarProperty::Generate(std::ostream& os) {
  std::string text;
  AppendLine(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void CICalendarProperty::AppendLine(std::string& out) {
  SetupValueAttribute();
  // The line is composed where it goes, and the rare line too long for one piece folded there.
  const size_t start = out.size();
  out.append(mName.c_str(), static_cast<size_t>(mName.length()));
  if (mAttributes != nullptr) {
    for (const auto& entry : *mAttributes) {
      out.push_back(';');
      entry.second.AppendText(out);
    }
  }
  out.push_back(':');
  if (mValue != nullptr) mValue->AppendText(out);
  FoldLineInPlace(out, start);
}

}  // namespace iCal
