// iCal::CICalendarValue and its classes: the typed value of one property, able to copy itself,
// tell its type code, read the text after a content line's ":" and write it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CICalendarDateTime.h"
#include "CICalendarDuration.h"
#include "CICalendarMemory.h"
#include "CICalendarPeriod.h"
#include "CICalendarRecurrence.h"
#include "cdstring.h"

namespace iCal {

class CICalendarValue {
 public:
  enum EValueType : int32_t {
    eValueType_Binary = 0,
    eValueType_Boolean = 1,
    eValueType_CalAddress = 2,
    eValueType_Date = 3,
    eValueType_DateTime = 4,
    eValueType_Duration = 5,
    eValueType_Float = 6,
    eValueType_Geo = 7,
    eValueType_Integer = 8,
    eValueType_Period = 9,
    eValueType_Recur = 10,
    eValueType_Text = 11,
    eValueType_Time = 12,
    eValueType_URI = 13,
    eValueType_UTC_Offset = 14,
  };

  // The VALUE parameter's names: read (name → code; GEO has none) and written (code → name).
  struct ValueTypeMaps {
    std::map<cdstring, int32_t> mByName;
    std::map<int32_t, cdstring> mByType;
  };
  static ValueTypeMaps sValueTypes;

  CICalendarValue() = default;
  CICalendarValue(const CICalendarValue&) = default;
  CICalendarValue& operator=(const CICalendarValue&) = default;
  virtual ~CICalendarValue() = default;

  // Values the parser makes come from its calendar's pool (CICalendarMemory.h).
  static void* operator new(size_t bytes) { return CICalendarMemory::Allocate(bytes); }
  static void operator delete(void* block) noexcept { CICalendarMemory::Free(block); }

  // The engine's own value classes, which ValueAs (below) tells apart without a dynamic_cast:
  // reading a calendar asks for the class of a value several times per property.
  enum EValueClass : int32_t {
    eClass_Other = 0,  // a class of someone else's: ValueAs falls back to dynamic_cast
    eClass_DateTime,
    eClass_Duration,
    eClass_Integer,
    eClass_Period,
    eClass_Recurrence,
    eClass_Multi,
    eClass_CalAddress,
    eClass_URI,
    eClass_Text,
    eClass_UTCOffset,
    eClass_Dummy,
  };

  virtual CICalendarValue* clone() const = 0;
  virtual int32_t GetType() const = 0;
  // Which of the engine's classes this value is an instance of (of a class derived from it,
  // too); eClass_Other for every other class.
  virtual int32_t GetValueClass() const { return eClass_Other; }
  virtual void Parse(const cdstring& text) = 0;
  virtual void Generate(std::ostream& os) const = 0;
  // Appends the text that Generate writes to out. The engine writes content lines through this,
  // without a stream; each class of this file keeps its text form here and its Generate writes
  // what this appends. The default goes through Generate.
  virtual void AppendText(std::string& out) const;

  // Reads the data from the length bytes at text, which are followed by a 0: what Parse does
  // with that text, without making a cdstring of it first. The engine reads content lines
  // through this; each class of this file keeps its reading here and its Parse calls it. The
  // default goes through Parse.
  virtual void ParseText(const char* text, size_t length);

  // A new empty value of the type (owned by the caller); a dummy value for types without a class.
  static CICalendarValue* CreateValue(int32_t type);
  // A new value of the type read from the length bytes at text, which are followed by a 0
  // (owned by the caller). A DATE or DATE-TIME text that is no date, a DURATION text that is
  // not one as a whole, a PERIOD text that is not a date-time, "/" and a duration or date-time,
  // a RECUR text without a frequency, an INTEGER text that is not a whole 32-bit number, or a
  // UTC-OFFSET text that is not +HHMM[SS] in range, gives a dummy value of the type holding the
  // text as read.
  static CICalendarValue* CreateParsedValue(int32_t type, const char* text, size_t length);

 protected:
  // Generate for the classes whose text form is AppendText.
  void WriteAppendedText(std::ostream& os) const;
};

class CICalendarDateTimeValue : public CICalendarValue {
 public:
  CICalendarDateTimeValue() = default;
  explicit CICalendarDateTimeValue(const CICalendarDateTime& dt) : mValue(dt) {}
  CICalendarValue* clone() const override { return new CICalendarDateTimeValue(*this); }
  int32_t GetValueClass() const override { return eClass_DateTime; }
  int32_t GetType() const override { return mValue.IsDateOnly() ? eValueType_Date : eValueType_DateTime; }
  // Texts of 7 characters or less change nothing.
  void Parse(const cdstring& text) override { ParseText(text.c_str(), text.length()); }
  void ParseText(const char* text, size_t length) override;
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override { mValue.AppendText(out); }
  const CICalendarDateTime& GetValue() const { return mValue; }
  CICalendarDateTime& GetValue() { return mValue; }
  void SetValue(const CICalendarDateTime& dt) { mValue = dt; }

 private:
  CICalendarDateTime mValue;
};

class CICalendarDurationValue : public CICalendarValue {
 public:
  CICalendarDurationValue() = default;
  explicit CICalendarDurationValue(const CICalendarDuration& d) : mValue(d) {}
  CICalendarValue* clone() const override { return new CICalendarDurationValue(*this); }
  int32_t GetValueClass() const override { return eClass_Duration; }
  int32_t GetType() const override { return eValueType_Duration; }
  void Parse(const cdstring& text) override { mValue.Parse(text); }
  void ParseText(const char* text, size_t) override { mValue.ParseText(text); }
  // The same, answering whether the whole text was a duration.
  bool ParseWhole(const char* text) { return mValue.ParseText(text); }
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override { mValue.AppendText(out); }
  const CICalendarDuration& GetValue() const { return mValue; }
  void SetValue(const CICalendarDuration& d) { mValue = d; }

 private:
  CICalendarDuration mValue;
};

class CICalendarIntegerValue : public CICalendarValue {
 public:
  CICalendarIntegerValue() = default;
  explicit CICalendarIntegerValue(int32_t v) : mValue(v) {}
  CICalendarValue* clone() const override { return new CICalendarIntegerValue(*this); }
  int32_t GetValueClass() const override { return eClass_Integer; }
  int32_t GetType() const override { return eValueType_Integer; }
  // Decimal as strtol reads it; no digits give 0, numbers beyond 32 bits are clamped.
  void Parse(const cdstring& text) override { ParseText(text.c_str(), text.length()); }
  void ParseText(const char* text, size_t length) override;
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override;
  int32_t GetValue() const { return mValue; }
  void SetValue(int32_t v) { mValue = v; }

 private:
  int32_t mValue = 0;
};

class CICalendarPeriodValue : public CICalendarValue {
 public:
  CICalendarPeriodValue() = default;
  explicit CICalendarPeriodValue(const CICalendarPeriod& p) : mValue(p) {}
  CICalendarValue* clone() const override { return new CICalendarPeriodValue(*this); }
  int32_t GetValueClass() const override { return eClass_Period; }
  int32_t GetType() const override { return eValueType_Period; }
  void Parse(const cdstring& text) override { mValue.Parse(text); }
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override { mValue.AppendText(out); }
  const CICalendarPeriod& GetValue() const { return mValue; }
  void SetValue(const CICalendarPeriod& p) { mValue = p; }

 private:
  CICalendarPeriod mValue;
};

class CICalendarRecurrenceValue : public CICalendarValue {
 public:
  CICalendarRecurrenceValue() = default;
  explicit CICalendarRecurrenceValue(const CICalendarRecurrence& r) : mValue(r) {}
  CICalendarValue* clone() const override { return new CICalendarRecurrenceValue(*this); }
  int32_t GetValueClass() const override { return eClass_Recurrence; }
  int32_t GetType() const override { return eValueType_Recur; }
  void Parse(const cdstring& text) override { mValue.Parse(text); }
  void ParseText(const char* text, size_t length) override { mValue.ParseText(text, length); }
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override { mValue.AppendText(out); }
  const CICalendarRecurrence& GetValue() const { return mValue; }
  CICalendarRecurrence& GetValue() { return mValue; }

 private:
  CICalendarRecurrence mValue;
};

// The value of a multi-valued property: a list of values of one element type.
class CICalendarMultiValue : public CICalendarValue {
 public:
  using ValueList = std::vector<CICalendarValue*>;

  explicit CICalendarMultiValue(int32_t elementType) : mType(elementType) {}
  CICalendarMultiValue(const CICalendarMultiValue& other);
  CICalendarMultiValue& operator=(const CICalendarMultiValue&) = delete;
  ~CICalendarMultiValue() override;
  CICalendarValue* clone() const override { return new CICalendarMultiValue(*this); }
  int32_t GetValueClass() const override { return eClass_Multi; }
  int32_t GetType() const override { return mType; }
  // Appends one element per comma-separated piece (empty pieces included), each read by
  // CreateParsedValue. In a TEXT list a comma escaped by a backslash belongs to its item,
  // whose writing escapes it again.
  void Parse(const cdstring& text) override { ParseText(text.c_str(), text.length()); }
  void ParseText(const char* text, size_t length) override;
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override;
  const ValueList& GetValues() const { return mValues; }
  ValueList& GetValues() { return mValues; }
  // Takes ownership of value.
  void AddValue(CICalendarValue* value) { mValues.push_back(value); }

 private:
  int32_t mType;
  ValueList mValues;
};

// Text stored and written as it stands; its subclasses give the type.
class CICalendarPlainTextValue : public CICalendarValue {
 public:
  CICalendarPlainTextValue() = default;
  explicit CICalendarPlainTextValue(const cdstring& text) : mValue(text) {}
  void Parse(const cdstring& text) override { mValue = text; }
  void ParseText(const char* text, size_t length) override { mValue.assign(text, length); }
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override { out.append(mValue.c_str()); }
  const cdstring& GetValue() const { return mValue; }
  void SetValue(const cdstring& text) { mValue = text; }

 protected:
  cdstring mValue;
};

class CICalendarCalAddressValue : public CICalendarPlainTextValue {
 public:
  using CICalendarPlainTextValue::CICalendarPlainTextValue;
  CICalendarValue* clone() const override { return new CICalendarCalAddressValue(*this); }
  int32_t GetValueClass() const override { return eClass_CalAddress; }
  int32_t GetType() const override { return eValueType_CalAddress; }
};

class CICalendarURIValue : public CICalendarPlainTextValue {
 public:
  using CICalendarPlainTextValue::CICalendarPlainTextValue;
  CICalendarValue* clone() const override { return new CICalendarURIValue(*this); }
  int32_t GetValueClass() const override { return eClass_URI; }
  int32_t GetType() const override { return eValueType_URI; }
};

// TEXT: holds the unescaped text; reads and writes the backslash-escaped form.
class CICalendarTextValue : public CICalendarPlainTextValue {
 public:
  using CICalendarPlainTextValue::CICalendarPlainTextValue;
  CICalendarValue* clone() const override { return new CICalendarTextValue(*this); }
  int32_t GetValueClass() const override { return eClass_Text; }
  int32_t GetType() const override { return eValueType_Text; }
  void Parse(const cdstring& text) override { ParseText(text.c_str(), text.length()); }
  void ParseText(const char* text, size_t length) override;
  void AppendText(std::string& out) const override;
};

// Seconds east of UTC, written as +HHMM or +HHMMSS.
class CICalendarUTCOffsetValue : public CICalendarValue {
 public:
  CICalendarUTCOffsetValue() = default;
  explicit CICalendarUTCOffsetValue(int32_t seconds) : mValue(seconds) {}
  CICalendarValue* clone() const override { return new CICalendarUTCOffsetValue(*this); }
  int32_t GetValueClass() const override { return eClass_UTCOffset; }
  int32_t GetType() const override { return eValueType_UTC_Offset; }
  void Parse(const cdstring& text) override { ParseText(text.c_str(), text.length()); }
  void ParseText(const char* text, size_t length) override;
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override;
  int32_t GetValue() const { return mValue; }
  void SetValue(int32_t seconds) { mValue = seconds; }

 private:
  int32_t mValue = 0;
};

// Every type without a class of its own, and a value whose text could not be read as its type:
// remembers its type and carries the text unchanged.
class CICalendarDummyValue : public CICalendarValue {
 public:
  explicit CICalendarDummyValue(int32_t type) : mType(type) {}
  CICalendarValue* clone() const override { return new CICalendarDummyValue(*this); }
  int32_t GetValueClass() const override { return eClass_Dummy; }
  int32_t GetType() const override { return mType; }
  void Parse(const cdstring& text) override { mValue = text; }
  void ParseText(const char* text, size_t length) override { mValue.assign(text, length); }
  void Generate(std::ostream& os) const override { WriteAppendedText(os); }
  void AppendText(std::string& out) const override { out.append(mValue.c_str()); }
  const cdstring& GetValue() const { return mValue; }

 private:
  int32_t mType;
  cdstring mValue;
};

// value as a T (one of the engine's value classes, or CICalendarPlainTextValue), or null: what
// dynamic_cast answers, for the engine's classes without its search through the class tree.
template <typename T>
bool ValueClassIs(int32_t valueClass);
template <>
inline bool ValueClassIs<CICalendarPlainTextValue>(int32_t c) {
  return c == CICalendarValue::eClass_CalAddress || c == CICalendarValue::eClass_URI ||
         c == CICalendarValue::eClass_Text;
}
#define TK_ICAL_VALUE_CLASS(T, CLASS) \
  template <>                          \
  inline bool ValueClassIs<T>(int32_t c) { return c == CICalendarValue::CLASS; }
TK_ICAL_VALUE_CLASS(CICalendarDateTimeValue, eClass_DateTime)
TK_ICAL_VALUE_CLASS(CICalendarDurationValue, eClass_Duration)
TK_ICAL_VALUE_CLASS(CICalendarIntegerValue, eClass_Integer)
TK_ICAL_VALUE_CLASS(CICalendarPeriodValue, eClass_Period)
TK_ICAL_VALUE_CLASS(CICalendarRecurrenceValue, eClass_Recurrence)
TK_ICAL_VALUE_CLASS(CICalendarMultiValue, eClass_Multi)
TK_ICAL_VALUE_CLASS(CICalendarCalAddressValue, eClass_CalAddress)
TK_ICAL_VALUE_CLASS(CICalendarURIValue, eClass_URI)
TK_ICAL_VALUE_CLASS(CICalendarTextValue, eClass_Text)
TK_ICAL_VALUE_CLASS(CICalendarUTCOffsetValue, eClass_UTCOffset)
TK_ICAL_VALUE_CLASS(CICalendarDummyValue, eClass_Dummy)
#undef TK_ICAL_VALUE_CLASS

template <typename T>
const T* ValueAs(const CICalendarValue* value) {
  if (value == nullptr) return nullptr;
  const int32_t valueClass = value->GetValueClass();
  if (valueClass == CICalendarValue::eClass_Other) return dynamic_cast<const T*>(value);
  return ValueClassIs<T>(valueClass) ? static_cast<const T*>(value) : nullptr;
}
template <typename T>
T* ValueAs(CICalendarValue* value) {
  return const_cast<T*>(ValueAs<T>(static_cast<const CICalendarValue*>(value)));
}

// TEXT escaping: CR, LF, ";", "\" and "," go out as backslash pairs.
void WriteTextEscaped(std::ostream& os, const cdstring& text);
void AppendTextEscaped(std::string& out, const cdstring& text);
// Undoes the escaping: \n and \N are a line feed, \r a carriage return, and any other pair
// its second character; a final lone backslash is dropped.
cdstring UnescapeText(const cdstring& text);

}  // namespace iCal
