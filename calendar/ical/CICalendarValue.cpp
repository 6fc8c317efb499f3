#include "CICalendarValue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cstringutils.h"
#include "strappend.h"

namespace iCal {

void CICalendarValue::AppendText(std::string& out) const {
  StringAppendBuf buffer(out);
  std::ostream os(&buffer);
  Generate(os);
}

void CICalendarValue::ParseText(const char* text, size_t length) {
  cdstring copy;
  copy.assign(text, length);
  Parse(copy);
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

namespace {

// A value that could not be read as its type: kept as it was read, written back unchanged, and
// never taken for a date or a rule.
CICalendarValue* NewUnreadValue(int32_t type, const char* text, size_t length) {
  CICalendarValue* value = new CICalendarDummyValue(type);
  value->ParseText(text, length);
  return value;
}

// Whether text is a period as CICalendarPeriod reads it: a date-time, "/", then a whole
// duration or a date-time. The period's reader would leave the parts it cannot read at 1970.
bool IsPeriodText(const char* text, size_t length) {
  const char* slash = static_cast<const char*>(std::memchr(text, '/', length));
  if (slash == nullptr || !CICalendarDateTime::IsDateTimeText(text, static_cast<size_t>(slash - text))) return false;
  const char* after = slash + 1;
  const size_t rest = length - static_cast<size_t>(after - text);
  // A period's duration is positive: "+PT2H" is read, "-PT2H" is kept as text.
  if (rest > 0 && (*after == 'P' || (*after == '+' && rest > 1 && after[1] == 'P')))
    return CICalendarDuration().ParseText(after);
  return CICalendarDateTime::IsDateTimeText(after, rest);
}

// Whether text is a whole INTEGER: blanks, an optional sign, digits, blanks, and a number
// that fits 32 bits. The value class reads what strtol reads of any text.
bool IsIntegerText(const char* text, size_t length) {
  const char* p = text;
  const char* const end = text + length;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  if (p == digits) return false;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p != end) return false;
  const long long v = std::strtoll(text, nullptr, 10);  // clamped far beyond 32 bits when longer
  return v >= INT32_MIN && v <= INT32_MAX;
}

// A UTC offset as its value class reads it: "+HHMM" or "-HHMMSS", in range; false for any
// other text.
bool ReadUTCOffset(const char* s, size_t len, int32_t& out) {
  if ((len != 5 && len != 7) || (s[0] != '+' && s[0] != '-')) return false;
  for (size_t i = 1; i < len; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  const auto twoDigits = [s](size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); };
  const int32_t hours = twoDigits(1), minutes = twoDigits(3);
  const int32_t seconds = len == 7 ? twoDigits(5) : 0;
  if (hours > 23 || minutes > 59 || seconds > 59) return false;
  const int32_t v = hours * 3600 + minutes * 60 + seconds;
  out = s[0] == '+' ? v : -v;
  return true;
}

}  // namespace

CICalendarValue* CICalendarValue::CreateParsedValue(int32_t type, const char* text, size_t length) {
  // The types of most values are read by their classes' own readers, named directly.
  switch (type) {
    case eValueType_Text: {
      auto* value = new CICalendarTextValue;
      value->CICalendarTextValue::ParseText(text, length);
      return value;
    }
    case eValueType_Date:
    case eValueType_DateTime: {
      if (!CICalendarDateTime::IsDateTimeText(text, length)) return NewUnreadValue(type, text, length);
      auto* value = new CICalendarDateTimeValue;
      value->CICalendarDateTimeValue::ParseText(text, length);
      return value;
    }
    case eValueType_Duration: {
      auto* value = new CICalendarDurationValue;
      if (value->ParseWhole(text)) return value;
      delete value;
      return NewUnreadValue(type, text, length);
    }
    case eValueType_Period:
      if (!IsPeriodText(text, length)) return NewUnreadValue(type, text, length);
      break;
    case eValueType_Integer:
      // An integer with more after it, or beyond 32 bits, would be written back cut or clamped.
      if (!IsIntegerText(text, length)) return NewUnreadValue(type, text, length);
      break;
    case eValueType_UTC_Offset: {
      // An offset of another form would be written back as +0000.
      int32_t seconds = 0;
      if (!ReadUTCOffset(text, length, seconds)) return NewUnreadValue(type, text, length);
      return new CICalendarUTCOffsetValue(seconds);
    }
    default:
      break;
  }
  CICalendarValue* value = CreateValue(type);
  value->ParseText(text, length);
  bool readable = true;
  if (type == eValueType_Recur)
    readable = static_cast<const CICalendarRecurrenceValue*>(value)->GetValue().IsUsable();  // as CreateValue made it
  if (readable) return value;
  delete value;
  return NewUnreadValue(type, text, length);
}

void CICalendarDateTimeValue::ParseText(const char* text, size_t length) {
  if (length > 7) mValue.ParseText(text, length);
}

void CICalendarIntegerValue::ParseText(const char* text, size_t) {
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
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

namespace {

// Whether the comma at comma, inside the piece that begins at s, is escaped: after an odd number
// of backslashes.
bool EscapedComma(const char* s, const char* comma) {
  const char* run = comma;  // the backslashes just before it (a run never reaches past s)
  while (run > s && run[-1] == '\\') --run;
  return (comma - run) % 2 != 0;
}

}  // namespace

void CICalendarMultiValue::ParseText(const char* text, size_t length) {
  // One copy of the whole text, each separating comma turned into the 0 that ends its piece,
  // as CreateParsedValue wants.
  std::string pieces(text, length);
  char* s = pieces.data();
  char* const end = s + length;
  const bool textList = mType == eValueType_Text;
  mValues.reserve(mValues.size() + 1 + static_cast<size_t>(std::count(s, end, ',')));
  for (;;) {
    char* comma = static_cast<char*>(std::memchr(s, ',', static_cast<size_t>(end - s)));
    // In a TEXT list an escaped comma belongs to its item; other types have no escapes.
    while (textList && comma != nullptr && comma > s && comma[-1] == '\\' && EscapedComma(s, comma))
      comma = static_cast<char*>(std::memchr(comma + 1, ',', static_cast<size_t>(end - comma - 1)));
    char* pieceEnd = comma != nullptr ? comma : end;
    *pieceEnd = 0;
    mValues.push_back(CreateParsedValue(mType, s, static_cast<size_t>(pieceEnd - s)));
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

namespace {

// The text of UnescapeText written to out, which has room for length bytes (the text never
// grows); answers how many bytes were written.
size_t Unescape(char* out, const char* s, size_t length) {
  const char* const end = s + length;
  char* w = out;
  const char* slash = static_cast<const char*>(std::memchr(s, '\\', length));
  while (slash != nullptr) {
    std::memcpy(w, s, static_cast<size_t>(slash - s));
    w += slash - s;
    s = slash + 1;
    switch (*s) {
      case 0: return static_cast<size_t>(w - out);  // a final backslash is dropped
      case ',': case ';': case '\\': *w++ = *s; break;
      case 'n': case 'N': *w++ = '\n'; break;
      case 'r': *w++ = '\r'; break;
      default: *w++ = *s; break;  // an unknown pair keeps its character, as in \"
    }
    ++s;
    slash = static_cast<const char*>(std::memchr(s, '\\', static_cast<size_t>(end - s)));
  }
  std::memcpy(w, s, static_cast<size_t>(end - s));
  w += end - s;
  return static_cast<size_t>(w - out);
}

}  // namespace

void CICalendarTextValue::ParseText(const char* text, size_t length) {
  if (std::memchr(text, '\\', length) == nullptr)
    mValue.assign(text, length);
  else
    mValue.assign_filled(length, [text, length](char* out) { return Unescape(out, text, length); });
}

void CICalendarTextValue::AppendText(std::string& out) const { AppendTextEscaped(out, mValue); }

namespace {

void AppendTwoDigits(std::string& out, int64_t v) {
  if (v < 10) out.push_back('0');
  AppendDecimal(out, v);
}

}  // namespace

void CICalendarUTCOffsetValue::ParseText(const char* s, size_t len) {
  // "+HHMM" or "-HHMMSS" and nothing else; any other text is refused and reads as 0.
  mValue = 0;
  ReadUTCOffset(s, len, mValue);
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
  const char* const end = s + text.length();
  for (;;) {
    const char* special = strfindany<'\r', '\n', ';', '\\', ','>(s, static_cast<size_t>(end - s));
    out.append(s, static_cast<size_t>(special - s));
    if (special == end) return;
    out.push_back('\\');
    out.push_back(*special == '\r' ? 'r' : *special == '\n' ? 'n' : *special);
    s = special + 1;
  }
}

cdstring UnescapeText(const cdstring& text) {
  const size_t length = static_cast<size_t>(text.length());
  if (std::memchr(text.c_str(), '\\', length) == nullptr) return text;
  cdstring out;
  out.assign_filled(length, [&text, length](char* room) { return Unescape(room, text.c_str(), length); });
  return out;
}

}  // namespace iCal
