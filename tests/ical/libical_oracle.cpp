#include "libical_oracle.h"

#include <libical/ical.h>

namespace icaltest {

std::vector<std::string> LibicalExpand(const std::string& rule, const std::string& start, const std::string& end) {
  std::vector<std::string> out;
  struct icalrecurrencetype recur = icalrecurrencetype_from_string(rule.c_str());
  const struct icaltimetype dtstart = icaltime_from_string(start.c_str());
  const struct icaltimetype until = icaltime_from_string(end.c_str());
  icalrecur_iterator* it = icalrecur_iterator_new(recur, dtstart);
  if (it == nullptr) return out;
  for (struct icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
       t = icalrecur_iterator_next(it)) {
    if (icaltime_compare(t, until) >= 0) break;
    out.emplace_back(icaltime_as_ical_string(t));
    if (out.size() > 100000) break;
  }
  icalrecur_iterator_free(it);
  return out;
}

}  // namespace icaltest
