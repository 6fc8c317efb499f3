// Reads the machine's own zdump: the offsets of zones and their changes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zonegen_test {

struct ZdumpZone {
  int32_t initialOffset = 0;  // at the start of the first year
  bool hasInitial = false;
  // (UTC second of a change, offset from that second on), ascending.
  std::vector<std::pair<int64_t, int32_t>> changes;

  // The offset at a UTC second inside the years asked for.
  int32_t OffsetAt(int64_t utc) const;
  // The UTC seconds worth checking in [from, to): the second before and the second of each
  // change, the midpoints between changes, and both ends.
  std::vector<int64_t> Instants(int64_t from, int64_t to) const;
  // Every offset that names the local time (UTC seconds + offset) at some instant: one for an
  // ordinary local time, two for a repeated one; a skipped one gets none.
  std::set<int32_t> OffsetsOfLocal(int64_t local) const;
};

// Runs "zdump -v" and "zdump -i" over the years [firstYear, endYear) for the
// zones; tzdir empty means the system's tzdata. Zones zdump does not report
// are missing from the answer.
std::map<std::string, ZdumpZone> RunZdump(const std::string& tzdir, const std::vector<std::string>& names,
                                          int firstYear, int endYear, std::string& error);

}  // namespace zonegen_test
