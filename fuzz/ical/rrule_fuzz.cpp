// Reads an input as lines: an RRULE text, a start date-time, an EXRULE text, a DURATION text
// and a PERIOD text (each may be missing or malformed); then expands the rule set over a
// short range after the start (at most 15 frequency steps, so that each input stays quick;
// ranges of any length are the robustness tests' job). Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendarDuration.h"
#include "CICalendarPeriod.h"
#include "CICalendarRecurrence.h"
#include "CICalendarRecurrenceSet.h"
#include "cdstring.h"

namespace {

std::vector<cdstring> Lines(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<cdstring> lines;
  cdstring line;
  while (lines.size() < 5 && getline(in, line)) lines.push_back(line);
  lines.resize(5);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<cdstring> lines = Lines(data, size);

  iCal::CICalendarRecurrence rule;
  rule.Parse(lines[0]);
  std::ostringstream generated;
  rule.Generate(generated);
  iCal::CICalendarRecurrence reread;
  reread.Parse(cdstring(generated.str().c_str()));

  iCal::CICalendarDateTime start(2024, 1, 1, 9, 0, 0);
  if (lines[1].length() >= 8) start.Parse(lines[1]);
  (void)start.GetText();
  (void)start.GetPosixTime();

  iCal::CICalendarRecurrence exrule;
  exrule.Parse(lines[2]);

  iCal::CICalendarDuration duration;
  duration.Parse(lines[3]);
  (void)duration.GetText();
  (void)(start + duration);

  iCal::CICalendarPeriod period;
  period.Parse(lines[4]);
  (void)period.GetText();

  // A short range of a few frequency steps, so that one input stays quick to expand.
  static const int64_t kUnit[] = {1, 60, 3600, 86400, 7 * 86400, 31 * 86400, 366 * 86400};
  // The finer frequency of the two rules decides the span.
  int freq = rule.GetFreq() < exrule.GetFreq() ? rule.GetFreq() : exrule.GetFreq();
  if (freq < 0 || freq > 6) freq = 6;
  const int64_t steps = size != 0 ? data[size - 1] % 16 : 3;
  const int64_t interval = rule.GetInterval() < 4 ? rule.GetInterval() : 4;
  const int64_t span = steps * interval * kUnit[freq];
  const iCal::CICalendarDateTime end = start + iCal::CICalendarDuration(span);
  const iCal::CICalendarDateTime further = start + iCal::CICalendarDuration(2 * span);

  iCal::CICalendarRecurrenceSet set;
  set.AddRule(rule);
  set.AddExrule(exrule);
  set.AddDate(period.GetStart());
  set.AddExdate(period.GetEnd());
  iCal::CICalendarDateTimeList out;
  set.Expand(start, iCal::CICalendarPeriod(start, end), out);
  set.Expand(start, iCal::CICalendarPeriod(start, further), out);  // extends the rule caches
  for (const auto& instance : out) (void)instance.GetText();
  return 0;
}
