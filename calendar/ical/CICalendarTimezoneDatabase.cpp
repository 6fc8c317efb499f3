#include "CICalendarTimezoneDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <limits>

#include "CICalendar.h"
#include "gzstream.h"
#include "portable/Files.h"

namespace iCal {

const char* const kTimezoneDatabaseFileName = "zoneinfo.ics.gz";

namespace {

// Owns a descriptor until the gzip stream takes it over.
class Descriptor {
 public:
  explicit Descriptor(int fd) : mFd(fd) {}
  ~Descriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return mFd; }
  void release() { mFd = -1; }

 private:
  int mFd;
};

// Reads the whole file through zlib without keeping the text: false when it cannot be opened
// or its compressed data is damaged. zlib finds a wrong checksum only at the end, after it has
// handed out the text before, so the file is checked in full before anything of it is read
// into the time-zone calendar.
bool Undamaged(const char* path) {
  Descriptor fd(tkport::OpenDescriptor(path, O_RDONLY, 0));
  if (fd.get() < 0) return false;
  igzstream in;
  in.open(fd.get());
  if (!in.rdbuf()->is_open()) return false;
  fd.release();
  in.ignore(std::numeric_limits<std::streamsize>::max());
  const bool damaged = in.rdbuf()->damaged();
  in.close();
  return !damaged;
}

}  // namespace

bool LoadTimezoneDatabase(const char* path) {
  if (path == nullptr) return false;
  // A damaged file changes no zone: the zones loaded before stay as they were.
  if (!Undamaged(path)) return false;
  // Binary mode: a text-mode descriptor would turn the gzip stream's CR LF pairs into LF on Windows.
  Descriptor fd(tkport::OpenDescriptor(path, O_RDONLY, 0));
  if (fd.get() < 0) return false;
  igzstream in;
  in.open(fd.get());
  if (!in.rdbuf()->is_open()) return false;
  fd.release();  // closing the stream closes the descriptor from now on
  const bool parsed = CICalendar::sTimezoneCalendar.Parse(in);
  in.close();
  return parsed;
}

}  // namespace iCal
