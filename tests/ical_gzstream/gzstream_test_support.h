// Fixtures of the gzip stream tests: gzip data made in memory, files in a private temporary
// folder, and readers that record how the buffer refills.
#pragma once

#include <string>
#include <vector>

#include "gzstream.h"

namespace gztest {

// text compressed as one gzip member.
std::string Gzip(const std::string& text);

// Bytes 0..n-1 covering every byte value, with 0xFF (the byte most easily mistaken for end of
// file) at the start of every refill.
std::string TestText(size_t n);

// A folder removed with its files when the fixture goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes bytes to a new file of the folder and answers its path.
  std::string Write(const std::string& name, const std::string& bytes);
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};

// A read-only descriptor on path (-1 when it cannot be opened).
int OpenReadOnly(const std::string& path);
bool DescriptorIsOpen(int fd);

// Reads the buffer to its end; each refill's size goes to refills when given.
std::string ReadAll(gzstreambuf& buf, std::vector<long>* refills = nullptr);

}  // namespace gztest
