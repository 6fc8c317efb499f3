#include "CICalendarTimezoneDatabase.h"

#include <fcntl.h>
#include <unistd.h>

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

}  // namespace

bool LoadTimezoneDatabase(const char* path) {
  if (path == nullptr) return false;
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
