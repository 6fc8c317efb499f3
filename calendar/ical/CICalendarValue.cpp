#include "CICalendarValue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "strappend.h"

namespace iCal {

void CICalendarValue::AppendText(std::string& out) const {
  StringAppendBuf buffer(out);
  std::ostream os(&buffer);
  Generate(os);
}

void CICalendarValue::WriteAppendedText(std::ostream& os) const {
  std::string text;
  AppendText(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

CICalendarValue* CICalendarValue::CreateValue(int32_t type) {
  switch (type) {
    case eValueType_CalAddress: return new CICalendarCalAddressValue;
    case eValueType_Date:
    case eValueType_DateTime: return new CICalendarDateTimeValue;
    case eValueType_Duration: return new CICalendarDurationValue;
    case eValueType_Integer: return new CICalendarIntegerValue;
    case eValueType_Period: return new CICalendarPeriodValue;
    case eValueType_Recur: return new CICalendarRecurrenceValue;
    case eValueType_Text: return new CICalendarTextValue;
    case eValueType_URI: return new CICalendarURIValue;
    case eValueType_UTC_Offset: return new CICalendarUTCOffsetValue;
    default: return new CICalendarDummyValue(type);
  }
}

void CICalendarDateTimeValue::Parse(const cdstring& text) {
  if (text.length() > 7) mValue.Parse(text);
}

void CICalendarIntegerValue::Parse(const cdstring& text) {
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) mValue = INT32_MAX;
  else if (v < INT32_MIN) mValue = INT32_MIN;
  else mValue = static_cast<int32_t>(v);
}

void CICalendarIntegerValue::AppendText(std::string& out) const { AppendDecimal(out, mValue); }

CICalendarMultiValue::CICalendarMultiValue(const CICalendarMultiValue& other)
    : CICalendarValue(other), mType(other.mType) {
  mValues.reserve(other.mValues.size());
  for (const CICalendarValue* v : other.mValues) mValues.push_back(v->clone());
}

CICalendarMultiValue::~CICalendarMultiValue() {
  for (CICalendarValue* v : mValues) delete v;
}

void CICalendarMultiValue::Parse(const cdstring& text) {
  const char* s = text.c_str();
  for (;;) {
    const char* comma = std::strchr(s, ',');
    cdstring piece;
    piece.assign(s, comma != nullptr ? static_cast<uint64_t>(comma - s) : cdstring::npos);
    CICalendarValue* value = CreateValue(mType);
    value->Parse(piece);
    mValues.push_back(value);
    if (comma == nullptr) break;
    s = comma + 1;
  }
}

void CICalendarMultiValue::AppendText(std::string& out) const {
  bool first = true;
  for (const CICalendarValue* v : mValues) {
    if (!first) out.push_back(',');
    first = false;
    v->AppendText(out);
  }
}

void CICalendarTextValue::Parse(const cdstring& text) { mValue = UnescapeText(text); }

void CICalendarTextValue::AppendText(std::string& out) const { AppendTextEscaped(out, mValue); }

namespace {

int32_t TwoDigits(const char* p) {
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
  return digit(p[0]) * 10 + digit(p[1]);
}

void AppendTwoDigits(std::string& out, int64_t v) {
  if (v < 10) out.push_back('0');
  AppendDecimal(out, v);
}

}  // namespace

void CICalendarUTCOffsetValue::Parse(const cdstring& text) {
  const uint64_t len = text.length();
  if (len != 5 && len != 7) {
    mValue = 0;
    return;
  }
  const char* s = text.c_str();
  int32_t v = TwoDigits(s + 1) * 3600 + TwoDigits(s + 3) * 60 + (len == 7 ? TwoDigits(s + 5) : 0);
  if (s[0] != '+') v = -v;
  mValue = v;
}

void CICalendarUTCOffsetValue::AppendText(std::string& out) const {
  int64_t magnitude = mValue;
  if (magnitude < 0) {
    out.push_back('-');
    magnitude = -magnitude;
  } else {
    out.push_back('+');
  }
  AppendTwoDigits(out, magnitude / 3600);
  AppendTwoDigits(out, (magnitude / 60) % 60);
  if (magnitude % 60 != 0) AppendTwoDigits(out, magnitude % 60);
}

void WriteTextEscaped(std::ostream& os, const cdstring& text) {
  std::string escaped;
  AppendTextEscaped(escaped, text);
  os.write(escaped.data(), static_cast<std::streamsize>(escaped.size()));
}

void AppendTextEscaped(std::string& out, const cdstring& text) {
  const char* s = text.c_str();
  for (;;) {
    const size_t run = std::strcspn(s, "\r\n;\\,");
    out.append(s, run);
    s += run;
    switch (*s) {
      case 0: return;
      case '\r': out.append("\\r"); break;
      case '\n': out.append("\\n"); break;
      default: out.push_back('\\'); out.push_back(*s); break;
    }
    ++s;
  }
}

cdstring UnescapeText(const cdstring& text) {
  const char* s = text.c_str();
  if (std::strchr(s, '\\') == nullptr) return text;
  std::string out;
  out.reserve(std::strlen(s));
  for (; *s != 0; ++s) {
    if (*s != '\\') {
      out.push_back(*s);
      continue;
    }
    ++s;
    switch (*s) {
      case 0: return cdstring(out.c_str());
      case ',': case ';': case '\\': out.push_back(*s); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      default: break;  // unknown pairs are removed
    }
  }
  return cdstring(out.c_str());
}

}  // namespace iCal
