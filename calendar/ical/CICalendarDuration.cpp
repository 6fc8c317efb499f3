#include "CICalendarDuration.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "CICalendarUtils.h"
#include "strappend.h"

namespace iCal {

namespace {

constexpr int64_t kWeek = 7 * 86400;

// Reads an unsigned decimal like strtoul; false when the number is out of range. A place
// without digits reads as 0 and leaves the cursor where it was.
bool ReadCount(const char*& p, int32_t& out) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (isDigit(*p)) {
    // Up to ten digits, the usual case, read here; a longer number goes to strtoull.
    const char* q = p;
    uint64_t v = 0;
    while (q - p < 10 && isDigit(*q)) v = v * 10 + static_cast<uint64_t>(*q++ - '0');
    if (!isDigit(*q)) {
      if (v > 0x7FFFFFFFull) return false;
      out = static_cast<int32_t>(v);
      p = q;
      return true;
    }
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(p, &end, 10);
  // Counts are 32-bit magnitudes: anything larger (a wrapped minus sign included) is out of range.
  if (errno == ERANGE || v > 0x7FFFFFFFull) return false;
  out = static_cast<int32_t>(v);
  p = end;
  return true;
}

}  // namespace

void CICalendarDuration::SetDuration(int64_t seconds) {
  mForward = seconds >= 0;
  // The magnitude of INT64_MIN does not fit; one second less makes no practical difference.
  const int64_t a = seconds >= 0 ? seconds : (seconds == INT64_MIN ? INT64_MAX : -seconds);
  if (a % kWeek == 0) {
    mWeeks = ClampToInt32(a / kWeek);
    mDays = mHours = mMinutes = mSeconds = 0;
  } else {
    mWeeks = 0;
    mSeconds = static_cast<int32_t>(a % 60);
    mMinutes = static_cast<int32_t>((a / 60) % 60);
    mHours = static_cast<int32_t>((a / 3600) % 24);
    mDays = ClampToInt32(a / 86400);
  }
}

int64_t CICalendarDuration::GetTotalSeconds() const {
  const int64_t total = (((int64_t(mWeeks) * 7 + mDays) * 24 + mHours) * 60 + mMinutes) * 60 + mSeconds;
  return mForward ? total : -total;
}

bool CICalendarDuration::ParseText(const char* p) {
  mForward = true;
  mWeeks = mDays = mHours = mMinutes = mSeconds = 0;
  if (*p == '-') {
    mForward = false;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  if (*p != 'P') return false;
  ++p;
  // Each part is a number and its letter, in the order W, D, then after T: H, M, S. Weeks
  // beside other parts are outside the grammar but written by real producers, and read whole.
  constexpr int kFirstTimePart = 2;  // the parts W, D, H, M, S are numbered 0 to 4
  int next = 0;                      // the first part still allowed
  int parts = 0;
  int partsBeforeTime = -1;  // the parts read when T came; -1 before it
  for (;;) {
    const char c = *p;
    if (c == 'T' && partsBeforeTime < 0) {
      partsBeforeTime = parts;
      next = kFirstTimePart;
      ++p;
      continue;
    }
    if (c < '0' || c > '9') break;
    int32_t n = 0;
    if (!ReadCount(p, n)) return false;
    int at;
    int32_t* count;
    switch (*p) {
      case 'W': at = 0; count = &mWeeks; break;
      case 'D': at = 1; count = &mDays; break;
      case 'H': at = 2; count = &mHours; break;
      case 'M': at = 3; count = &mMinutes; break;
      case 'S': at = 4; count = &mSeconds; break;
      default: return false;
    }
    if (at < next || (at >= kFirstTimePart) != (partsBeforeTime >= 0)) return false;
    *count = n;
    next = at + 1;
    ++parts;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != 0 || parts == 0 || parts == partsBeforeTime) return false;
  if (mWeeks != 0 && parts > 1) {
    // Written back in a form the grammar allows: the weeks as days.
    const int64_t days = int64_t(mWeeks) * 7 + mDays;
    if (days > 0x7FFFFFFF) return false;
    mDays = static_cast<int32_t>(days);
    mWeeks = 0;
  }
  return true;
}

void CICalendarDuration::Generate(std::ostream& os) const {
  std::string text;
  AppendText(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void CICalendarDuration::AppendText(std::string& out) const {
  const auto count = [&out](int32_t n, char unit) {
    AppendDecimal(out, n);
    out.push_back(unit);
  };
  if (!mForward && (mWeeks != 0 || mDays != 0 || mHours != 0 || mMinutes != 0 || mSeconds != 0)) out.push_back('-');
  out.push_back('P');
  if (mWeeks != 0) {
    count(mWeeks, 'W');
    return;
  }
  if (mDays != 0) count(mDays, 'D');
  if (mHours == 0 && mMinutes == 0 && mSeconds == 0) {
    if (mDays == 0) out.append("T0S");
    return;
  }
  out.push_back('T');
  if (mHours != 0) count(mHours, 'H');
  if (mMinutes != 0 || (mHours != 0 && mSeconds != 0)) count(mMinutes, 'M');
  if (mSeconds != 0) count(mSeconds, 'S');
}

cdstring CICalendarDuration::GetText() const {
  std::string text;
  AppendText(text);
  return cdstring(text.c_str());
}

}  // namespace iCal
