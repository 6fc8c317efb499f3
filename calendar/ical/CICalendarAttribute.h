// iCal::CICalendarAttribute: one parameter of a content line, NAME=value,value,...
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cdstring.h"

namespace iCal {

class CICalendarAttribute {
 public:
  CICalendarAttribute() = default;
  CICalendarAttribute(const cdstring& name, const cdstring& value) : mName(name), mValues{value} {}
  CICalendarAttribute(const CICalendarAttribute&) = default;
  CICalendarAttribute(CICalendarAttribute&&) noexcept = default;
  CICalendarAttribute& operator=(const CICalendarAttribute&) = default;
  CICalendarAttribute& operator=(CICalendarAttribute&&) noexcept = default;
  virtual ~CICalendarAttribute() = default;

  const cdstring& GetName() const { return mName; }
  void SetName(const cdstring& name) { mName = name; }
  const std::vector<cdstring>& GetValues() const { return mValues; }
  // The first value; the empty text when there is none.
  const cdstring& GetFirstValue() const { return mValues.empty() ? cdstring::sEmpty : mValues.front(); }
  void AddValue(const cdstring& value) { mValues.push_back(value); }

  // NAME=v1,v2; a value holding ":", ";", "," or a backslash goes between double quotes, and
  // a double quote or a line feed inside a value is written as RFC 6868 writes it (see
  // DecodeValue).
  void Generate(std::ostream& os) const;
  // The text that Generate writes, appended to out.
  void AppendText(std::string& out) const;

  // Undoes RFC 6868's escapes in the length bytes at text, where they stand: ^' is a double
  // quote, ^n a line feed, ^^ a caret; a caret before anything else stays as it is. Answers
  // the new length.
  static size_t DecodeValue(char* text, size_t length);

 private:
  cdstring mName;
  std::vector<cdstring> mValues;
};

}  // namespace iCal
