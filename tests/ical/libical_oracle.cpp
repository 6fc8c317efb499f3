#include "libical_oracle.h"

#include <libical/ical.h>

namespace icaltest {

namespace {

constexpr size_t kMostInstances = 100000;

}  // namespace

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
    if (out.size() > kMostInstances) break;
  }
  icalrecur_iterator_free(it);
  return out;
}

ZonedInstances LibicalExpandInZone(const std::string& rule, const std::string& start, const std::string& end,
                                   const std::string& zone, const std::string& exdate) {
  icaltimezone* tz = icaltimezone_get_builtin_timezone(zone.c_str());
  const struct icalrecurrencetype recur = icalrecurrencetype_from_string(rule.c_str());
  struct icaltimetype dtstart = icaltime_from_string(start.c_str());
  dtstart = icaltime_set_timezone(&dtstart, tz);
  struct icaltimetype until = icaltime_from_string(end.c_str());
  until = icaltime_set_timezone(&until, tz);
  ZonedInstances got;
  icalrecur_iterator* it = icalrecur_iterator_new(recur, dtstart);
  if (it == nullptr) return got;
  for (struct icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && got.wall.size() < kMostInstances;
       t = icalrecur_iterator_next(it)) {
    if (icaltime_compare(t, until) >= 0) break;
    const std::string wall = icaltime_as_ical_string(t);
    if (wall == exdate) continue;
    got.wall.push_back(wall);
    got.utc.emplace_back(icaltime_as_ical_string(icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone())));
  }
  icalrecur_iterator_free(it);
  return got;
}

}  // namespace icaltest
