// PSObject: base properties, and XML saving and loading driven by the property table.
#include "core/PSObject.h"

#include <tinyxml.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/NumberText.h"
#include "core/XMLDocument.h"
#include "portable/Time.h"

const char* const kPSKindNames[] = {"VN",    "Style", "User",  "Day",   "Calendar",
                                    "Event", "ToDo",  "Page",  "Frame", "TextBox",
                                    "Image", "Shape", "Group", nullptr};

const char* const kPSPicturePlacements[] = {"Normal", "Centered", "ScaledToFit", "ScaledProp",
                                            "ScaledPropCentered", nullptr};

namespace {

// The ' oid' letter of each kind; kinds beyond the list take the last letter.
const char kOidLetters[14] = {'A', 'S', 'U', 'D', 'C', 'E', 'e', 'P', 'F', 'T', 'I', 'H', 'G', 'o'};

constexpr int32_t kCodeOid = PSCode(" oid");
constexpr int32_t kCodeKind = PSCode("kind");
constexpr int32_t kCodeXml = PSCode(" xml");
constexpr int32_t kCodeVersion = PSCode("vers");

int32_t NameCount(const char* const* names) {
  int32_t n = 0;
  while (names != nullptr && names[n] != nullptr) ++n;
  return n;
}

// XML text as a malloc'd UTF-16 text, or null when it decodes to nothing. The framework's
// decoder takes a surrogate written as UTF-8 on its own as it comes; a half without its partner
// cannot be written as UTF-8 again (saving would drop or garble it), so it becomes U+FFFD here,
// and what loads saves and loads back the same.
char16_t* NewUTF16FromXMLText(const char* utf8, int32_t length) {
  XF::UString decoded;
  decoded.SetUTF8(utf8, length);
  char16_t* text = nullptr;
  XF::DuplicateUTF16(decoded.Data(), &text);
  for (char16_t* p = text; p != nullptr && *p != 0; ++p) {
    const bool high = *p >= 0xD800 && *p <= 0xDBFF;
    if (high && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      ++p;  // a pair
    } else if (high || (*p >= 0xDC00 && *p <= 0xDFFF)) {
      *p = 0xFFFD;
    }
  }
  return text;
}

const PSPropertyInfo* FindDescriptor(const PSPropertyInfo* table, int32_t code) {
  for (const PSPropertyInfo* d = table; d->code != 0 || d->name != nullptr; ++d) {
    if (d->code == code) return d;
  }
  return nullptr;
}

void SetFormattedAttribute(TiXmlElement* element, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void SetFormattedAttribute(TiXmlElement* element, const char* name, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  element->SetAttribute(name, text);
}

// The years a saved day may have: four digits, as the attribute writes them.
constexpr int kFirstDayYear = 1;
constexpr int kLastDayYear = 9999;

// The value of a UTC calendar time read from XML: its seconds since 1970 as a date-time, or, where
// 32-bit seconds cannot carry it, its calendar day as a packed date: a time outside 1901-12-13 to
// 2038-01-19, and the instant 0, which a date-time turns into "no date" when it becomes a day.
// An object that keeps a day then keeps the day that was saved; one that keeps seconds converts
// the packed date as it converted the seconds (0 for the instant 0; out of range, no value).
// False for a year outside 1 to 9999.
bool UtcTimeValue(int year, int month, int day, int hour, int minute, int second, RWValue& out) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  const time_t seconds = tkport::TimeGm(&parts);  // the fields normalised into parts
  if (seconds != 0 && seconds >= INT32_MIN && seconds <= INT32_MAX) {
    out.SetDateTime(static_cast<int32_t>(seconds));
    return true;
  }
  const int normalisedYear = parts.tm_year + 1900;
  if (normalisedYear < kFirstDayYear || normalisedYear > kLastDayYear) return false;
  out.SetDate(parts.tm_mday, parts.tm_mon + 1, normalisedYear);
  return true;
}

// The attribute text of a packed date: midnight UTC of its day, taken from its own fields (a
// packed date reaches days that 32-bit seconds do not); false for a year outside 1 to 9999.
bool PackedDateText(int32_t packed, char* text, size_t size) {
  std::tm parts{};
  parts.tm_mday = packed & 0x1F;
  parts.tm_mon = ((packed >> 5) & 0xF) - 1;
  parts.tm_year = (packed >> 9) - 1900;
  tkport::TimeGm(&parts);  // a day 0 or month 0 carries into the one before, as a date-time did
  const int year = parts.tm_year + 1900;
  if (year < kFirstDayYear || year > kLastDayYear) return false;
  std::snprintf(text, size, "%04d-%02d-%02dT00:00:00Z", year, parts.tm_mon + 1, parts.tm_mday);
  return true;
}

// One number read as "%li" reads it (a leading "0x" means hexadecimal, a leading 0 octal), in 64
// bits on every system: a long has only 32 on Windows, where 0x80000001 would stop at LONG_MAX.
bool ScanNumber(const char* text, int64_t& out) { return std::sscanf(text, "%" SCNi64, &out) == 1; }

void AppendElementText(const TiXmlElement* element, std::string& out) {
  for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
    if (const TiXmlText* text = child->ToText()) {
      out += text->Value();
    } else if (const TiXmlElement* e = child->ToElement()) {
      if (CompareASCIINoCase(e->Value(), "Data") == 0) {
        AppendElementText(e, out);
      } else if (std::strcmp(e->Value(), "NL") == 0 || std::strcmp(e->Value(), "BR") == 0) {
        out += '\r';
      }
    }
  }
}

}  // namespace

const char* PSKindName(int32_t kind) {
  return (kind >= 0 && kind < kPSKindCount) ? kPSKindNames[kind] : nullptr;
}

bool PSObject::GetProperty(int32_t code, RWValue& out, int flags) {
  if (code == kCodeOid) {
    const char letter = kOidLetters[(mKind >= 0 && mKind < 14) ? mKind : 13];
    char text[64];
    std::snprintf(text, sizeof text, "%c%p", letter, static_cast<void*>(this));
    out.SetTextCopy(text);
    return true;
  }
  if (code == kCodeKind) {
    const char* name = PSKindName(mKind);
    if (name == nullptr) return false;
    out.SetText(name, false);
    return true;
  }
  if (code == kCodeXml) {
    TiXmlDocument doc;
    SaveXML(&doc, nullptr, flags);
    out.SetTextCopy(PrintXML(doc).c_str());
    return true;
  }
  return false;
}

bool PSObject::SetProperty(int32_t code, const RWValue& value) {
  if (code != kCodeXml) return false;
  RWValue text;
  text.Assign(value);
  if (!text.ConvertTo(kRWText)) return false;
  TiXmlDocument doc;
  std::string error;
  if (!ParseXMLText(doc, text.Text(), error)) {
    std::printf("PSObject::SetProperty:: Could not load XML. Error='%s'.\n", error.c_str());
    return false;
  }
  if (const TiXmlElement* root = doc.FirstChildElement()) LoadXML(root, nullptr);
  return true;
}

bool PSObject::GetChildObjects(int32_t, RWArray<PSObject>*&, int) { return false; }

RWArray<PSObject>* PSObject::CopyChildObjects(int32_t, int) { return nullptr; }

void PSObject::LoadChildElement(const PSPropertyInfo*, const TiXmlElement*) {}

bool PSObject::SaveChildElement(const PSPropertyInfo*, TiXmlElement*) { return true; }

TiXmlElement* PSObject::SaveXML(TiXmlNode* parent, const PSPropertyInfo* table, int flags) {
  if (table == nullptr) table = GetPropertyTable();
  const PSPropertyInfo* kindEntry = FindDescriptor(table, kCodeKind);
  TiXmlElement* element = nullptr;
  if (kindEntry == nullptr && parent->ToElement() != nullptr) {
    element = parent->ToElement();
  } else {
    std::string name;
    if (kindEntry != nullptr) {
      const int32_t count = NameCount(kindEntry->enumNames);
      name = (kindEntry->enumNames && mKind >= 0 && mKind < count) ? kindEntry->enumNames[mKind]
                                                                   : kindEntry->name;
    }
    element = new TiXmlElement(name);
    parent->LinkEndChild(element);
  }

  RWValue value;
  for (const PSPropertyInfo* d = table; d->code != 0 || d->name != nullptr; ++d) {
    if (d->xmlMode == kPSXMLNone || d->notSaved || d->code == kCodeOid || d->code == kCodeKind) {
      continue;
    }
    if (d->type != kPSTypeList && !GetProperty(d->code, value, kPSGetForSaving)) continue;
    switch (d->type) {
      case kPSTypeBool:
        if (value.Kind() == kRWBool && value.Long() != (d->defaultValue != 0 ? 1 : 0)) {
          SetFormattedAttribute(element, d->name, "%ld", static_cast<long>(value.Long()));
        }
        break;
      case kPSTypeInt:
        if (value.Kind() != kRWLong) break;
        if (d->code == kCodeVersion) {
          SetFormattedAttribute(element, d->name, "0x%08lx",
                                static_cast<unsigned long>(static_cast<uint32_t>(value.Long())));
        } else if (static_cast<double>(value.Long()) != d->defaultValue) {
          SetFormattedAttribute(element, d->name, "%ld", static_cast<long>(value.Long()));
        }
        break;
      case kPSTypeReal:
        if (value.Kind() == kRWReal && value.Real() != d->defaultValue) {
          char text[64];
          FormatNumberText(text, sizeof text, "%.15g", value.Real());
          element->SetAttribute(d->name, text);
        }
        break;
      case kPSTypeText:
      case kPSTypeUTF16:
        if (!value.ConvertTo(kRWText) || value.Text() == nullptr) break;
        if (d->xmlMode == kPSXMLAttribute) {
          element->SetAttribute(d->name, value.Text());
        } else if (d->xmlMode == kPSXMLOwnText) {
          AppendXMLText(element, value.Text());
        } else {
          auto* child = new TiXmlElement(d->name);
          AppendXMLText(child, value.Text());
          element->LinkEndChild(child);
        }
        break;
      case kPSTypeText5:
      case kPSTypeText6:
      case kPSTypeColor:
        if (value.ConvertTo(kRWText) && value.Text() != nullptr) {
          element->SetAttribute(d->name, value.Text());
        }
        break;
      case kPSTypeEnum:
        if (value.Kind() == kRWLong) {
          const double index = static_cast<double>(value.Long()) - d->minimum;
          if (index >= 0 && index < NameCount(d->enumNames)) {
            element->SetAttribute(d->name, d->enumNames[static_cast<int32_t>(index)]);
          }
        } else if (value.ConvertTo(kRWText) && FindNameInList(value.Text(), d->enumNames) >= 0) {
          element->SetAttribute(d->name, value.Text());
        }
        break;
      case kPSTypeElement: {
        auto* child = new TiXmlElement(d->name);
        if (SaveChildElement(d, child)) {
          element->LinkEndChild(child);
        } else {
          delete child;
        }
        break;
      }
      case kPSTypeList: {
        TiXmlElement* holder = element;
        TiXmlElement* child = nullptr;
        if (d->xmlMode == kPSXMLFirstChildB || d->xmlMode == kPSXMLEveryChildB) {
          child = new TiXmlElement(d->name);
          holder = child;
        }
        if (!SaveChildElement(d, holder)) {
          delete child;
          break;
        }
        if (child != nullptr) element->LinkEndChild(child);
        RWArray<PSObject>* objects = nullptr;
        if (GetChildObjects(d->code, objects, flags) && objects != nullptr) {
          for (PSObject* object : *objects) {
            if (object != nullptr) object->SaveXML(holder, nullptr, flags);
          }
        }
        break;
      }
      case kPSTypeDateTime:
        // An object that keeps a calendar day answers it as a packed date (0 when it has none):
        // it is written as midnight UTC of that day, which loading turns back into the same day.
        if (value.Kind() == kRWDate) {
          char text[64];
          if (value.Long() != 0 && PackedDateText(value.Long(), text, sizeof text)) {
            element->SetAttribute(d->name, text);
          }
        } else if (value.Kind() == kRWDateTime && value.Long() != d->defaultValue) {
          const time_t seconds = value.Long();
          std::tm parts{};
          char text[64];
          if (tkport::GmTime(seconds, &parts) &&
              tkport::FormatTime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", parts)) {
            element->SetAttribute(d->name, text);
          }
        }
        break;
      default:
        break;
    }
    value.Clear();
  }
  return element;
}

void PSObject::LoadXML(const TiXmlElement* element, const PSPropertyInfo* table) {
  if (element == nullptr) return;
  if (table == nullptr) table = GetPropertyTable();
  if (table->code == 0) return;

  RWValue value;
  auto setText = [&](const PSPropertyInfo* d, const TiXmlElement* source) {
    char16_t* text = GetXMLElementText(source);
    if (text == nullptr) return;
    value.SetUTF16(text, true);
    SetProperty(d->code, value);
    value.Clear();
  };

  for (const PSPropertyInfo* d = table; d->code != 0 && d->name != nullptr; ++d) {
    if (!d->isPublic || d->xmlMode == kPSXMLNone) continue;
    switch (d->xmlMode) {
      case kPSXMLAttribute: {
        const char* text = element->Attribute(d->name);
        if (text != nullptr && text[0] != 0) SetPropertyFromText(d, text);
        break;
      }
      case kPSXMLFirstChild:
      case kPSXMLFirstChildB: {
        const TiXmlElement* child = element->FirstChildElement(d->name);
        if (child == nullptr) break;
        if (d->type == kPSTypeElement || d->type == kPSTypeList) {
          LoadChildElement(d, child);
        } else {
          setText(d, child);
        }
        break;
      }
      case kPSXMLOwnText:
        setText(d, element);
        break;
      case kPSXMLEveryChild:
        if (d->type != kPSTypeList) setText(d, element);
        break;
      default:
        break;
    }
  }

  // Lists of sub-objects: every child element goes to the first descriptor of its name.
  for (const TiXmlElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    for (const PSPropertyInfo* d = table; d->code != 0 && d->name != nullptr; ++d) {
      if (CompareASCIINoCase(d->name, child->Value()) != 0) continue;
      if (d->type == kPSTypeList &&
          (d->xmlMode == kPSXMLEveryChild || d->xmlMode == kPSXMLEveryChildB)) {
        LoadChildElement(d, child);
      }
      break;
    }
  }
}

void PSObject::SetPropertyFromText(const PSPropertyInfo* d, const char* text) {
  RWValue value;
  switch (d->type) {
    case kPSTypeBool: {
      int64_t number = 0;
      if (!ScanNumber(text, number)) number = 0;
      value.SetBool(number != 0);
      break;
    }
    case kPSTypeInt: {
      int64_t number = 0;
      if (!ScanNumber(text, number)) number = 0;
      if (static_cast<double>(number) < d->minimum || static_cast<double>(number) > d->maximum) return;
      value.SetLong(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(number))));
      break;
    }
    case kPSTypeReal: {
      double number = 0.0;
      if (ScanNumberText(text, "%lg", &number) != 1) number = 0.0;
      if (!(number >= d->minimum && number <= d->maximum)) return;
      value.SetReal(number);
      break;
    }
    case kPSTypeText:
    case kPSTypeText5:
    case kPSTypeText6:
    case kPSTypeColor:
      value.SetText(text, false);
      break;
    case kPSTypeUTF16:
      value.SetUTF16(NewUTF16FromXMLText(text, -1), true);
      break;
    case kPSTypeEnum: {
      const int32_t count = NameCount(d->enumNames);
      int32_t index = FindNameInList(text, d->enumNames);
      if (index < 0) {
        int64_t number = -1;
        if (!ScanNumber(text, number) || number < 0 || number >= count) return;
        index = static_cast<int32_t>(number);
      }
      value.SetLong(static_cast<int32_t>(d->minimum) + index);
      break;
    }
    case kPSTypeDateTime: {
      int year, month, day, hour, minute;
      double second;
      if (std::sscanf(text, "%04d-%02d-%02dT%02d:%02d:%lfZ", &year, &month, &day, &hour, &minute,
                      &second) != 6 &&
          std::sscanf(text, "%04d%02d%02dT%02d%02d%lfZ", &year, &month, &day, &hour, &minute,
                      &second) != 6) {
        return;
      }
      if (!(second > -1e9 && second < 1e9)) return;
      if (!UtcTimeValue(year, month, day, hour, minute, static_cast<int>(second), value)) return;
      break;
    }
    default:
      return;
  }
  SetProperty(d->code, value);
}

char16_t* GetXMLElementText(const TiXmlElement* element) {
  if (element == nullptr) return nullptr;
  std::string utf8;
  AppendElementText(element, utf8);
  if (utf8.empty()) return nullptr;
  return NewUTF16FromXMLText(utf8.data(),
                             static_cast<int32_t>(utf8.size() > INT32_MAX ? INT32_MAX : utf8.size()));
}

void AppendXMLText(TiXmlElement* element, const char* text) {
  if (element == nullptr || text == nullptr || text[0] == 0) return;
  element->LinkEndChild(new TiXmlText(text));
}
