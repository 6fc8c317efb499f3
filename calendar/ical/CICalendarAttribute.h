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

  // NAME=v1,v2; a value holding ":", ";" or "," goes between double quotes.
  void Generate(std::ostream& os) const;
  // The text that Generate writes, appended to out.
  void AppendText(std::string& out) const;

 private:
  cdstring mName;
  std::vector<cdstring> mValues;
};

}  // namespace iCal
