// How a zone becomes a VTIMEZONE, and why it is read correctly.
//
// The calendar engine finds the offset in force at a local wall-clock time L
// by asking every observance for its latest onset that is not after L (an
// onset equal to L counts only when it is the observance's DTSTART) and
// taking the observance whose onset is the latest of all; a time before every
// onset gets the offset the earliest onset changes from (its TZOFFSETFROM).
// Onsets are compared with L as plain local times, field by field. The zones
// are written so that this rule gives tzdata's offsets:
//
// 1. Every zone starts with an observance at 1601-01-01T00:00:00 holding the
//    offset tzdata gives before its first change (usually local mean time),
//    and changing from that same offset, so that years before 1601 keep it.
// 2. Each change that tzdata lists with a date becomes an onset at the local
//    time in the offset before the change (the usual iCalendar form, the one
//    TZOFFSETFROM describes). Changes with the same kind (STANDARD or
//    DAYLIGHT), offsets and name share one observance: the first is its
//    DTSTART, the others are RDATE values. This keeps the number of
//    observances, which the engine walks on every look-up, small.
// 3. The rule footer of the file, which governs the time after the file's
//    last transition, becomes one observance per change of the rule with an
//    RRULE of FREQ=YEARLY and no UNTIL. (iCalendar wants a UTC UNTIL there,
//    and the engine would compare it field by field with local onsets, off by
//    the offset; none is needed, as the rule runs on.) Listed changes at the
//    end of the data that the rule reproduces exactly are left to the rule,
//    which then starts at the earliest of them, so files that list the rule's
//    changes up to 2037 give the same zones as files that stop early.
// 4. Footer times of day outside 0 to 23 hours move the change to another
//    day; see onset_rule.h. A rule that no set of yearly rules can express is
//    listed as dated changes up to kLastListedYear instead.
// 5. Rules start no earlier than kFirstRuleYear, as the engine's weekdays are
//    exact from 1901 on; changes after kLastWrittenYear are left out.
//
// For every change of tzdata the onsets are strictly increasing in local time
// (checked here, warned about otherwise), so the latest onset not after L is
// the last change before L. At a change to a later offset the skipped local
// times do not exist. At a change to an earlier offset the repeated local
// times read as their first pass, in the offset before the change; so does
// the onset second itself, as any onset but a DTSTART counts only once it is
// past.
#include "zone_description.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "onset_rule.h"
#include "posix_tz.h"

namespace zonegen {
namespace {

struct Change {
  int64_t at = 0;  // UTC seconds
  LocalTimeType from;
  LocalTimeType to;
};

bool SameType(const LocalTimeType& a, const LocalTimeType& b) {
  return a.utcOffset == b.utcOffset && a.isDst == b.isDst && a.abbreviation == b.abbreviation;
}

int64_t YearOf(int64_t utcSeconds) { return CivilFromSeconds(utcSeconds).year; }

CivilTime Onset(const Change& c) { return CivilFromSeconds(c.at + c.from.utcOffset); }

struct FooterRules {
  LocalTimeType standard;
  LocalTimeType daylight;
  RuleDate start;  // standard to daylight
  RuleDate end;    // daylight to standard
};

// The changes that a footer rule makes in the given years, ascending.
std::vector<Change> RuleChangesIn(const FooterRules& r, int64_t firstYear, int64_t lastYear) {
  std::vector<Change> out;
  for (int64_t y = firstYear; y <= lastYear; ++y) {
    out.push_back(Change{RuleInstant(r.start, y, r.standard.utcOffset), r.standard, r.daylight});
    out.push_back(Change{RuleInstant(r.end, y, r.daylight.utcOffset), r.daylight, r.standard});
  }
  std::sort(out.begin(), out.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
  return out;
}

// The index of the first listed change from which all listed changes are the
// footer rule's own changes, one after the other; changes.size() when none are.
size_t FirstRuleMadeChange(const std::vector<Change>& changes, const FooterRules& rules) {
  if (changes.empty()) return 0;
  const int64_t firstYear = std::max(kFirstRuleYear, YearOf(changes.front().at) - 1);
  const int64_t lastYear = YearOf(changes.back().at) + 1;
  if (lastYear < firstYear) return changes.size();
  const std::vector<Change> made = RuleChangesIn(rules, firstYear, lastYear);
  auto position = [&](const Change& c) -> std::ptrdiff_t {
    auto it = std::lower_bound(made.begin(), made.end(), c.at,
                               [](const Change& m, int64_t at) { return m.at < at; });
    if (it == made.end() || it->at != c.at || !SameType(it->from, c.from) || !SameType(it->to, c.to)) {
      return -1;
    }
    return it - made.begin();
  };
  size_t k = changes.size();
  std::ptrdiff_t nextPosition = -1;
  while (k > 0) {
    const Change& c = changes[k - 1];
    if (YearOf(c.at) < kFirstRuleYear) break;
    const std::ptrdiff_t p = position(c);
    if (p < 0 || (nextPosition >= 0 && p + 1 != nextPosition)) break;
    nextPosition = p;
    --k;
  }
  return k;
}

struct RuleObservances {
  std::vector<Observance> observances;
  std::vector<Change> listed;  // changes of rules that no yearly rule expresses
};

// Observances for one change of the footer rule from the instant ruleStart on.
void AddRuleChange(const RuleDate& date, const LocalTimeType& from, const LocalTimeType& to,
                   int64_t ruleStart, RuleObservances& out) {
  const int64_t firstYear = YearOf(ruleStart) - 1;
  RewrittenRule rewritten;
  if (!RewriteRuleDate(date, rewritten)) {
    for (int64_t y = firstYear; y <= kLastListedYear; ++y) {
      const int64_t at = RuleInstant(date, y, from.utcOffset);
      if (at >= ruleStart) out.listed.push_back(Change{at, from, to});
    }
    return;
  }
  for (const YearlyRule& rule : rewritten.rules) {
    // The first onset of this rule at or after the start; a rule of a month
    // pair may first fire some years later.
    for (int64_t y = firstYear; y <= firstYear + 400; ++y) {
      const int64_t at = RuleInstant(date, y, from.utcOffset);
      const int64_t local = at + from.utcOffset;
      if (at < ruleStart || !rule.Matches(FloorDiv(local, 86400))) continue;
      if (CivilFromSeconds(local).year > kLastWrittenYear) break;
      Observance o;
      o.daylight = to.isDst;
      o.offsetFrom = from.utcOffset;
      o.offsetTo = to.utcOffset;
      o.name = to.abbreviation;
      o.start = CivilFromSeconds(local);
      o.rrule = rule.Text();
      out.observances.push_back(o);
      break;
    }
  }
}

void AddListedChanges(const std::vector<Change>& changes, std::vector<Observance>& out) {
  using Key = std::tuple<bool, int32_t, int32_t, std::string>;
  std::map<Key, size_t> observanceOf;
  for (const Change& c : changes) {
    const Key key{c.to.isDst, c.from.utcOffset, c.to.utcOffset, c.to.abbreviation};
    auto found = observanceOf.find(key);
    if (found != observanceOf.end()) {
      out[found->second].moreOnsets.push_back(Onset(c));
      continue;
    }
    Observance o;
    o.daylight = c.to.isDst;
    o.offsetFrom = c.from.utcOffset;
    o.offsetTo = c.to.utcOffset;
    o.name = c.to.abbreviation;
    o.start = Onset(c);
    observanceOf.emplace(key, out.size());
    out.push_back(o);
  }
}

}  // namespace

bool DescribeZone(const std::string& tzid, const TzifData& data, ZoneDescription& out,
                  std::string& error) {
  out = ZoneDescription();
  out.tzid = tzid;
  if (data.types.empty()) {
    error = "zone has no local time types";
    return false;
  }
  for (const LocalTimeType& t : data.types) {
    if (t.utcOffset > kLargestOffset || t.utcOffset < -kLargestOffset) {
      error = "UTC offset " + std::to_string(t.utcOffset) + " does not fit two digits of hours";
      return false;
    }
  }
  PosixTz footer;
  if (!data.footer.empty() && !ParsePosixTz(data.footer, footer, error)) return false;

  // The listed changes, without those that change nothing, and without those
  // before the first onset (which then fix the initial offset).
  const int64_t firstLocal = DaysFromCivil(kFirstOnsetYear, 1, 1) * 86400;
  const int64_t endLocal = DaysFromCivil(kLastWrittenYear + 1, 1, 1) * 86400;
  LocalTimeType initial = data.types[0];
  LocalTimeType current = initial;
  std::vector<Change> changes;
  for (size_t i = 0; i < data.transitionTimes.size(); ++i) {
    const LocalTimeType& next = data.types[data.transitionTypes[i]];
    if (SameType(next, current)) continue;
    // Far-off times (some files mark the beginning of time with -2^59) are
    // clamped so that adding an offset cannot overflow.
    const int64_t at = std::max(std::min(data.transitionTimes[i], endLocal), firstLocal - 8 * 86400);
    if (at + current.utcOffset >= endLocal) {
      out.warnings.push_back("changes after the year " + std::to_string(kLastWrittenYear) + " left out");
      break;
    }
    const Change c{at, current, next};
    current = next;
    if (c.at + c.from.utcOffset < firstLocal) {
      initial = next;
      continue;
    }
    changes.push_back(c);
  }

  RuleObservances rules;
  if (footer.hasDst && !IsPermanentDst(footer)) {
    const FooterRules r{LocalTimeType{footer.stdOffset, false, footer.stdName},
                        LocalTimeType{footer.dstOffset, true, footer.dstName}, footer.dstStart,
                        footer.dstEnd};
    // The rule governs the time after the file's last transition, even when
    // that transition changes nothing (zic writes such ones).
    int64_t ruleStart;
    if (data.transitionTimes.empty()) {
      // The rule governs all time; before its first year the zone keeps
      // standard time.
      initial = r.standard;
      ruleStart = DaysFromCivil(kFirstRuleYear, 1, 1) * 86400;
    } else {
      const size_t k = FirstRuleMadeChange(changes, r);
      ruleStart = k < changes.size() ? changes[k].at
                                     : std::min(data.transitionTimes.back(), endLocal) + 1;
      changes.resize(k);
    }
    ruleStart = std::max(ruleStart, DaysFromCivil(kFirstRuleYear, 1, 1) * 86400);
    AddRuleChange(r.start, r.standard, r.daylight, ruleStart, rules);
    AddRuleChange(r.end, r.daylight, r.standard, ruleStart, rules);
    std::sort(rules.listed.begin(), rules.listed.end(),
              [](const Change& a, const Change& b) { return a.at < b.at; });
    changes.insert(changes.end(), rules.listed.begin(), rules.listed.end());
  }

  for (size_t i = 1; i < changes.size(); ++i) {
    if (SecondsFromCivil(Onset(changes[i])) <= SecondsFromCivil(Onset(changes[i - 1]))) {
      out.warnings.push_back("local onsets out of order near UTC second " + std::to_string(changes[i].at));
    }
  }

  Observance first;
  first.daylight = initial.isDst;
  first.offsetFrom = initial.utcOffset;
  first.offsetTo = initial.utcOffset;
  first.name = initial.abbreviation;
  first.start = CivilFromSeconds(firstLocal);
  out.observances.push_back(first);
  AddListedChanges(changes, out.observances);
  out.observances.insert(out.observances.end(), rules.observances.begin(), rules.observances.end());
  std::stable_sort(out.observances.begin(), out.observances.end(),
                   [](const Observance& a, const Observance& b) {
                     return SecondsFromCivil(a.start) < SecondsFromCivil(b.start);
                   });
  return true;
}

}  // namespace zonegen
