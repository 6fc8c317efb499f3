// RRULE text of a recurrence rule: reading and writing.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CICalendarRecurrence.h"
#include "CICalendarUtils.h"
#include "cstringutils.h"
#include "strappend.h"

namespace iCal {

namespace {

constexpr const char* kFrequencies[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY",
                                        nullptr};
constexpr const char* kWeekdays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA", nullptr};
const char* const kFreqPart[] = {"FREQ=", nullptr};
constexpr char kFreqName[] = "FREQ=";

// Producers write blanks around list items ("BYDAY=MO, TU") and rule parts: they are skipped.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

enum Part { eUntil, eCount, eInterval, eBySecond, eByMinute, eByHour, eByDay, eByMonthDay, eByYearDay, eByWeekNo,
            eByMonth, eBySetPos, eWkst };
constexpr const char* kParts[] = {"UNTIL=",     "COUNT=",     "INTERVAL=", "BYSECOND=", "BYMINUTE=",
                                  "BYHOUR=",    "BYDAY=",     "BYMONTHDAY=", "BYYEARDAY=", "BYWEEKNO=",
                                  "BYMONTH=",   "BYSETPOS=",  "WKST=",     nullptr};

// A list of names with their lengths, looked up in two ways that answer alike: byte for byte,
// which finds a name written as the list writes it (upper case, as producers write rules), and
// then, for any other text, without regard to case as strlistindex compares. No two names of
// a list are equal without regard to case, so the name a text equals byte for byte is also the
// first that it equals without regard to case.
template <size_t N>
struct NameList {
  const char* const* mNames;  // N names and the null that ends the list
  uint8_t mLengths[N] = {};

  constexpr explicit NameList(const char* const (&names)[N + 1]) : mNames(names) {
    for (size_t i = 0; i < N; ++i)
      while (names[i][mLengths[i]] != 0) ++mLengths[i];
  }
  // The index of the name equal to the length bytes at text, or -1.
  int32_t Find(const char* text, size_t length) const {
    for (size_t i = 0; i < N; ++i)
      if (mLengths[i] == length && std::memcmp(text, mNames[i], length) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  // strlistindex(text, list) for the 0-terminated text.
  int32_t Index(const char* text) const {
    const int32_t exact = Find(text, std::strlen(text));
    return exact >= 0 ? exact : strlistindex(text, mNames);
  }
};
template <size_t M>
NameList(const char* const (&)[M]) -> NameList<M - 1>;

constexpr NameList kFrequencyNames(kFrequencies);
constexpr NameList kWeekdayNames(kWeekdays);
constexpr NameList kPartNames(kParts);

// strlistprefixindex(token, kParts). Every part name ends with its only "=", so the name that
// begins a token is as long as the token up to its first "=": a token whose name is written
// as the list writes it is found by comparing those bytes.
int32_t PartIndex(const char* token) {
  if (const char* equals = std::strchr(token, '=')) {
    const int32_t exact = kPartNames.Find(token, static_cast<size_t>(equals - token) + 1);
    if (exact >= 0) return exact;
  }
  return strlistprefixindex(token, kParts);
}

// A decimal like strtol; false when it lies outside 32 bits. No digits read as 0.
bool ReadNumber(const char*& p, int32_t& out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  p = end;
  return true;
}

// COUNT and INTERVAL: a number below 1 becomes 1; one beyond 32 bits is the largest count.
int32_t ReadPositive(const char* p) {
  errno = 0;
  const long v = std::strtol(p, nullptr, 10);
  if (v > INT32_MAX || (errno == ERANGE && v > 0)) return INT32_MAX;
  return v < 1 ? 1 : static_cast<int32_t>(v);
}

// Room for as many items as the list text has pieces, at once.
template <typename T>
void ReserveItems(const char* p, std::vector<T>& list) {
  size_t pieces = 1;
  for (const char* comma = std::strchr(p, ','); comma != nullptr; comma = std::strchr(comma + 1, ',')) ++pieces;
  list.reserve(list.size() + pieces);
}

void ReadNumberList(const char* p, std::vector<int32_t>& list) {
  ReserveItems(p, list);
  while (true) {
    int32_t n = 0;
    if (!ReadNumber(p, n)) return;
    list.push_back(n);
    p = SkipBlanks(p);
    if (*p != ',') return;
    ++p;
  }
}

void ReadWeekdayList(const char* p, std::vector<CICalendarRecurrence::WeekdayNum>& list) {
  ReserveItems(p, list);
  while (true) {
    int32_t ordinal = 0;
    p = SkipBlanks(p);
    if ((*p >= '0' && *p <= '9') || *p == '+' || *p == '-') {
      if (!ReadNumber(p, ordinal)) return;
    }
    if (p[0] == 0 || p[1] == 0) return;
    const char code[3] = {p[0], p[1], 0};
    const int32_t weekday = kWeekdayNames.Index(code);
    if (weekday < 0) return;
    list.emplace_back(ordinal, static_cast<RecurrenceWeekday>(weekday));
    p = SkipBlanks(p + 2);
    if (*p != ',') return;
    ++p;
  }
}

void AppendList(std::string& out, const char* name, const std::vector<int32_t>& list) {
  if (list.empty()) return;
  out.push_back(';');
  out.append(name);
  for (size_t i = 0; i < list.size(); ++i) {
    if (i != 0) out.push_back(',');
    AppendDecimal(out, list[i]);
  }
}

}  // namespace

void CICalendarRecurrence::Clear() {
  mFreq = eRecurrence_YEARLY;
  mUsable = true;
  mUseCount = false;
  mCount = 0;
  mUseUntil = false;
  mInterval = 1;
  mBySeconds.clear();
  mByMinutes.clear();
  mByHours.clear();
  mByDay.clear();
  mByMonthDay.clear();
  mByYearDay.clear();
  mByWeekNo.clear();
  mByMonth.clear();
  mBySetPos.clear();
  mWeekstart = eRecurrence_WEEKDAY_MO;
  ClearCache();
}

void CICalendarRecurrence::ParseText(const char* text, size_t length) {
  Clear();
  // The parts are cut apart in place, in a copy of the text: on the stack when it is short, as
  // rules are.
  char onStack[128];
  std::unique_ptr<char[]> onHeap;
  char* cursor = onStack;
  if (length >= sizeof onStack) {
    onHeap = std::make_unique<char[]>(length + 1);
    cursor = onHeap.get();
  }
  std::memcpy(cursor, text, length);
  cursor[length] = 0;

  // The next part up to ";" as a 0-terminated text in the buffer, without the blanks at its
  // end, or null when there is none.
  auto next = [&cursor]() -> const char* {
    char* start = nullptr;
    size_t partLength = 0;
    if (!strquotedspan(&cursor, ";", &start, &partLength)) return nullptr;
    const bool more = *cursor == ';';
    while (partLength > 0 && IsBlank(start[partLength - 1])) --partLength;
    start[partLength] = 0;  // the ";" after an unquoted part, or the end of a quoted one
    if (more) ++cursor;
    return start;
  };

  // Without a frequency it knows, the rule is unusable rather than yearly: a broken rule must
  // not start recurring.
  mUsable = false;
  const char* first = next();
  if (first == nullptr) return;
  if (std::strncmp(first, kFreqName, sizeof kFreqName - 1) != 0 && strlistprefixindex(first, kFreqPart) != 0) return;
  const int32_t freq = kFrequencyNames.Index(SkipBlanks(first + 5));
  if (freq < 0) return;
  mFreq = static_cast<RecurrenceFrequency>(freq);
  mUsable = true;

  while (true) {
    const char* token = next();
    if (token == nullptr) return;
    const int32_t part = PartIndex(token);
    if (part < 0) return;
    const char* value = SkipBlanks(std::strchr(token, '=') + 1);
    auto numberList = [&](std::vector<int32_t>& list) {
      if (!list.empty()) return false;  // a BY part given twice ends the reading
      ReadNumberList(value, list);
      return true;
    };
    bool goOn = true;
    switch (part) {
      case eUntil:
        if (mUseCount) return;
        mUseUntil = true;
        if (std::strlen(value) >= 8) mUntil.Parse(cdstring(value));
        break;
      case eCount:
        if (mUseUntil) return;
        mUseCount = true;
        mCount = ReadPositive(value);
        break;
      case eInterval:
        mInterval = ReadPositive(value);
        break;
      case eBySecond: goOn = numberList(mBySeconds); break;
      case eByMinute: goOn = numberList(mByMinutes); break;
      case eByHour: goOn = numberList(mByHours); break;
      case eByMonthDay: goOn = numberList(mByMonthDay); break;
      case eByYearDay: goOn = numberList(mByYearDay); break;
      case eByWeekNo: goOn = numberList(mByWeekNo); break;
      case eByMonth: goOn = numberList(mByMonth); break;
      case eBySetPos: goOn = numberList(mBySetPos); break;
      case eByDay:
        if (!mByDay.empty()) return;
        ReadWeekdayList(value, mByDay);
        break;
      case eWkst: {
        const int32_t weekday = kWeekdayNames.Index(value);
        if (weekday < 0) return;
        mWeekstart = static_cast<RecurrenceWeekday>(weekday);
        break;
      }
      default:
        return;
    }
    if (!goOn) return;
  }
}

void CICalendarRecurrence::Generate(std::ostream& os) const {
  std::string text;
  AppendText(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void CICalendarRecurrence::AppendText(std::string& out) const {
  if (!mUsable) return;
  out.append("FREQ=");
  out.append(kFrequencies[(mFreq >= eRecurrence_SECONDLY && mFreq <= eRecurrence_YEARLY) ? mFreq : eRecurrence_YEARLY]);
  if (mUseCount) {
    out.append(";COUNT=");
    AppendDecimal(out, mCount);
  } else if (mUseUntil) {
    out.append(";UNTIL=");
    mUntil.AppendText(out);
  }
  if (mInterval > 1) {
    out.append(";INTERVAL=");
    AppendDecimal(out, mInterval);
  }
  AppendList(out, "BYSECOND=", mBySeconds);
  AppendList(out, "BYMINUTE=", mByMinutes);
  AppendList(out, "BYHOUR=", mByHours);
  if (!mByDay.empty()) {
    out.append(";BYDAY=");
    for (size_t i = 0; i < mByDay.size(); ++i) {
      if (i != 0) out.push_back(',');
      if (mByDay[i].first != 0) AppendDecimal(out, mByDay[i].first);
      out.append(kWeekdays[FloorMod(mByDay[i].second, 7)]);
    }
  }
  AppendList(out, "BYMONTHDAY=", mByMonthDay);
  AppendList(out, "BYYEARDAY=", mByYearDay);
  AppendList(out, "BYWEEKNO=", mByWeekNo);
  AppendList(out, "BYMONTH=", mByMonth);
  AppendList(out, "BYSETPOS=", mBySetPos);
  if (mWeekstart != eRecurrence_WEEKDAY_MO) {
    out.append(";WKST=");
    out.append(kWeekdays[FloorMod(mWeekstart, 7)]);
  }
}

cdstring CICalendarRecurrence::GetText() const {
  std::string text;
  AppendText(text);
  return cdstring(text.c_str());
}

bool CICalendarRecurrence::IsSimpleRule() const {
  return mBySeconds.empty() && mByMinutes.empty() && mByHours.empty() && mByDay.empty() && mByMonthDay.empty() &&
         mByYearDay.empty() && mByWeekNo.empty() && mByMonth.empty() && mBySetPos.empty();
}

}  // namespace iCal
