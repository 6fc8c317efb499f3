#include "CICalendarComponentBase.h"

#include <cstring>

namespace iCal {

const CICalendarProperty* CICalendarComponentBase::FindProperty(const char* name) const {
  const auto found = mProperties.find(name);
  return found != mProperties.end() ? &found->second : nullptr;
}

const CICalendarValue* CICalendarComponentBase::FirstValue(const char* name) const {
  const CICalendarProperty* p = FindProperty(name);
  return p != nullptr ? p->GetValue() : nullptr;
}

bool CICalendarComponentBase::LoadValue(const char* name, CICalendarPeriod& out) const {
  const auto* v = ValueAs<CICalendarPeriodValue>(FirstValue(name));
  if (v == nullptr) return false;
  out = v->GetValue();
  return true;
}

bool CICalendarComponentBase::LoadValue(const char* name, CICalendarDuration& out) const {
  const auto* v = ValueAs<CICalendarDurationValue>(FirstValue(name));
  if (v == nullptr) return false;
  out = v->GetValue();
  return true;
}

bool CICalendarComponentBase::LoadValue(const char* name, CICalendarDateTime& out) const {
  const auto* v = ValueAs<CICalendarDateTimeValue>(FirstValue(name));
  if (v == nullptr) return false;
  out = v->GetValue();
  return true;
}

bool CICalendarComponentBase::LoadValue(const char* name, cdstring& out) const {
  const auto* v = ValueAs<CICalendarPlainTextValue>(FirstValue(name));
  if (v == nullptr) return false;
  out = v->GetValue();
  return true;
}

bool CICalendarComponentBase::LoadValue(const char* name, int32_t& out, int32_t type) const {
  const CICalendarValue* value = FirstValue(name);
  if (type == CICalendarValue::eValueType_Integer) {
    const auto* v = ValueAs<CICalendarIntegerValue>(value);
    if (v == nullptr) return false;
    out = v->GetValue();
    return true;
  }
  if (type == CICalendarValue::eValueType_UTC_Offset) {
    const auto* v = ValueAs<CICalendarUTCOffsetValue>(value);
    if (v == nullptr) return false;
    out = v->GetValue();
    return true;
  }
  return false;
}

bool CICalendarComponentBase::LoadValueRRULE(const char* name, CICalendarRecurrenceSet& set, bool add) const {
  const auto range = mProperties.equal_range(name);
  if (range.first == range.second) return false;
  for (auto it = range.first; it != range.second; ++it) {
    const auto* v = ValueAs<CICalendarRecurrenceValue>(it->second.GetValue());
    if (v == nullptr) continue;
    if (add) set.AddRule(v->GetValue());
    else set.AddExrule(v->GetValue());
  }
  return true;
}

bool CICalendarComponentBase::LoadValueRDATE(const char* name, CICalendarRecurrenceSet& set, bool add) const {
  const auto range = mProperties.equal_range(name);
  if (range.first == range.second) return false;
  for (auto it = range.first; it != range.second; ++it) {
    const auto* list = ValueAs<CICalendarMultiValue>(it->second.GetValue());
    if (list == nullptr) continue;
    for (const CICalendarValue* element : list->GetValues()) {
      const CICalendarDateTime* dt = nullptr;
      if (const auto* d = ValueAs<CICalendarDateTimeValue>(element)) dt = &d->GetValue();
      else if (const auto* p = ValueAs<CICalendarPeriodValue>(element)) dt = &p->GetValue().GetStart();
      if (dt == nullptr) continue;
      if (add) set.AddDate(*dt);
      else set.AddExdate(*dt);
    }
  }
  return true;
}

void CICalendarComponentBase::WriteProperties(std::ostream& os) {
  std::string text;
  AppendProperties(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void CICalendarComponentBase::WriteTextProperty(std::ostream& os, const cdstring& name, const cdstring& text) {
  CICalendarProperty p(name, text);
  p.Generate(os);
}

void CICalendarComponentBase::AppendProperties(std::string& out) {
  for (auto& entry : mProperties) {
    // The reader keeps begin and end lines it cannot pair (a kind it does not know, a second
    // level of embedding, a stray end line) as properties named BEGIN and END. They are
    // structure, not data: written back they would open or close components when read again.
    const char* name = entry.first.c_str();
    if ((name[0] == 'B' && std::strcmp(name, "BEGIN") == 0) || (name[0] == 'E' && std::strcmp(name, "END") == 0))
      continue;
    entry.second.AppendLine(out);
  }
}

void CICalendarComponentBase::AppendTextProperty(std::string& out, const cdstring& name, const cdstring& text) {
  CICalendarProperty p(name, text);
  p.AppendLine(out);
}

}  // namespace iCal
