#include "LangValue.h"

#include <cmath>
#include <cstdio>

namespace hostsim {

Value Value::Number(double n, bool whole) {
  Value v;
  v.kind = ValueKind::Number;
  v.number = n;
  v.whole = whole && std::floor(n) == n;
  return v;
}

Value Value::Text(std::u16string t) {
  Value v;
  v.kind = ValueKind::Text;
  v.text = std::move(t);
  return v;
}

Value Value::Boolean(bool b) {
  Value v;
  v.kind = ValueKind::Boolean;
  v.boolean = b;
  return v;
}

Value Value::Date(int16_t day, int16_t month, int16_t year) {
  Value v;
  v.kind = ValueKind::Date;
  v.date = PA_VarDate{day, month, year};
  return v;
}

Value Value::Time(int32_t seconds) {
  Value v;
  v.kind = ValueKind::Time;
  v.seconds = seconds;
  return v;
}

Value Value::Array(std::u16string name) {
  Value v;
  v.kind = ValueKind::ArrayName;
  v.text = std::move(name);
  return v;
}

const char* KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Undefined:
      return "undefined";
    case ValueKind::Number:
      return "number";
    case ValueKind::Text:
      return "text";
    case ValueKind::Boolean:
      return "boolean";
    case ValueKind::Date:
      return "date";
    case ValueKind::Time:
      return "time";
    case ValueKind::ArrayName:
      return "array";
  }
  return "?";
}

int64_t DayNumber(const PA_VarDate& date) {
  if (date.day == 0 && date.month == 0 && date.year == 0) return 0;
  // Days from civil, with March as the first month of the computing year.
  int64_t y = date.year;
  const int64_t m = date.month;
  const int64_t d = date.day;
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // day 1 is 1 January of year 1
}

PA_VarDate DateOfDay(int64_t day) {
  if (day <= 0) return PA_VarDate{0, 0, 0};
  const int64_t z = day + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  return PA_VarDate{static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y)};
}

std::u16string ToText(const Value& value) {
  // Room for every digit of a whole number written in full: the largest double has 309 digits
  // before the point, and a sign and the terminator come with them.
  char buffer[320];
  switch (value.kind) {
    case ValueKind::Number:
      if (value.whole ||
          (std::floor(value.number) == value.number && std::fabs(value.number) < 1e15))
        std::snprintf(buffer, sizeof buffer, "%.0f", value.number);
      else
        std::snprintf(buffer, sizeof buffer, "%.15g", value.number);
      break;
    case ValueKind::Text:
    case ValueKind::ArrayName:
      return value.text;
    case ValueKind::Boolean:
      return value.boolean ? u"True" : u"False";
    case ValueKind::Date:
      std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", value.date.day, value.date.month,
                    value.date.year);
      break;
    case ValueKind::Time: {
      const int32_t s = value.seconds;
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
      break;
    }
    default:
      return u"";
  }
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace hostsim
