# Writes the version line of the machine's tzdata (the first line of tzdata.zi) to STAMP, and
# touches STAMP only when that line changed. A package upgrade of tzdata keeps the files' own
# dates, often older than zoneinfo.ics.gz, so a dependency on those files alone would leave the
# calendar's zones at the old release.
#   cmake -DTZDATA_DIR=<folder> -DSTAMP=<file> -P tzdata_version.cmake
set(version "no tzdata.zi")
if(EXISTS "${TZDATA_DIR}/tzdata.zi")
  file(STRINGS "${TZDATA_DIR}/tzdata.zi" version LIMIT_COUNT 1)
endif()
set(old "")
if(EXISTS "${STAMP}")
  file(READ "${STAMP}" old)
endif()
if(NOT old STREQUAL "${version}\n")
  file(WRITE "${STAMP}" "${version}\n")
endif()
