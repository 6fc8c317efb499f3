#include "LogFilePlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

qorn::VFilePath LogFilePath(const qorn::VFilePath& folder, const qorn::VString& logName) {
  return folder.ToSubFile(logName.ToStdString() + "_1.txt");
}

bool PrepareLogFile(const qorn::VFilePath& file) {
  const int fd = open(file.GetPath().c_str(),
                      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  close(fd);
  return plain;
}
