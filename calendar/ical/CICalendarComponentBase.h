// iCal::CICalendarComponentBase: a holder of properties (every component, and the calendar),
// with the typed loaders that pull values out of its properties by name.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "CICalendarDateTime.h"
#include "CICalendarDuration.h"
#include "CICalendarPeriod.h"
#include "CICalendarProperty.h"
#include "CICalendarPropertyMap.h"
#include "CICalendarRecurrenceSet.h"
#include "cdstring.h"

namespace iCal {

class CICalendarComponentBase {
 public:
  // By name in byte order; properties of one name keep the order they were added in.
  using PropertyMap = CICalendarPropertyMap;

  CICalendarComponentBase() = default;
  CICalendarComponentBase(const CICalendarComponentBase&) = default;
  CICalendarComponentBase& operator=(const CICalendarComponentBase&) = default;
  virtual ~CICalendarComponentBase() = default;

  virtual void Finalise() = 0;
  virtual void Generate(std::ostream& os, bool includePrivate) = 0;

  // Each loader looks at the first property of name only; false (out unchanged) when there is
  // none or its value is of another class.
  virtual bool LoadValue(const char* name, CICalendarPeriod& out) const;
  virtual bool LoadValue(const char* name, CICalendarDuration& out) const;
  virtual bool LoadValue(const char* name, CICalendarDateTime& out) const;
  virtual bool LoadValue(const char* name, cdstring& out) const;
  // type 8 (INTEGER) or 14 (UTC-OFFSET); any other type answers false.
  virtual bool LoadValue(const char* name, int32_t& out, int32_t type) const;
  // Every recurrence value of name into the RRULE list (add) or the EXRULE list.
  virtual bool LoadValueRRULE(const char* name, CICalendarRecurrenceSet& set, bool add) const;
  // Every date-time (or period start) of the lists of name into RDATE (add) or EXDATE.
  virtual bool LoadValueRDATE(const char* name, CICalendarRecurrenceSet& set, bool add) const;

  void AddProperty(const CICalendarProperty& p) { mProperties.emplace(p.GetName(), p); }
  void AddProperty(CICalendarProperty&& p) {
    cdstring name = p.GetName();
    mProperties.emplace(std::move(name), std::move(p));
  }
  // The look-ups by name take a cdstring or a plain C string (no copy of the name is made).
  void RemoveProperties(const cdstring& name) { mProperties.erase(name); }
  void RemoveProperties(const char* name) {
    const auto range = mProperties.equal_range(name);
    mProperties.erase(range.first, range.second);
  }
  bool HasProperty(const cdstring& name) const { return mProperties.find(name) != mProperties.end(); }
  bool HasProperty(const char* name) const { return mProperties.find(name) != mProperties.end(); }
  void RemoveAllProperties() { mProperties.clear(); }
  const PropertyMap& GetProperties() const { return mProperties; }
  PropertyMap& GetProperties() { return mProperties; }
  // The first property of name, or null.
  const CICalendarProperty* FindProperty(const cdstring& name) const { return FindProperty(name.c_str()); }
  const CICalendarProperty* FindProperty(const char* name) const;

  void WriteProperties(std::ostream& os);
  // One TEXT content line, nothing stored.
  static void WriteTextProperty(std::ostream& os, const cdstring& name, const cdstring& text);
  // The texts that the two above write, appended to out.
  void AppendProperties(std::string& out);
  static void AppendTextProperty(std::string& out, const cdstring& name, const cdstring& text);

 protected:
  const CICalendarValue* FirstValue(const char* name) const;

  PropertyMap mProperties;
};

}  // namespace iCal
