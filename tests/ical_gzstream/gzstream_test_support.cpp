/*
 * Turns text into gzip files on disk and drains a gzstreambuf opened on them. Text goes through
 * Gzip and TempFolder::Write to become a path, OpenReadOnly makes that a descriptor, and ReadAll
 * empties the buffer that took it over. Setup that fails throws std::runtime_error, while a failed
 * open is left to the caller to check.
 */
#include "gzstream_test_support.h"

#include <fcntl.h>
#include <zlib.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "portable/Files.h"

namespace gztest {

std::string Gzip(const std::string& text) {
  // Window bits of 15 + 16 ask zlib for the largest window and a gzip wrapper instead of a zlib
  // one.
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // The bound is taken after deflateInit2, so it counts the wrapper and one deflate call with
  // Z_FINISH is enough.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

std::string TestText(size_t n) {
  std::string text(n, '\0');
  // 131 is odd, so 256 steps in a row give 256 different values. The 0xFF at index 0 replaces a 7,
  // which returns at index 256, so full coverage takes 257 bytes.
  for (size_t i = 0; i < n; ++i)
    text[i] = static_cast<char>(i % gzstreambuf::kRefillSize == 0 ? 0xFF : (i * 131 + 7) & 0xFF);
  return text;
}

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && mPath.empty(); ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gzstream-" + std::to_string(random()));
    std::error_code error;
    // An existing folder makes create_directory answer false, so it is never adopted and later
    // deleted; another number is tried.
    if (std::filesystem::create_directory(folder, error)) mPath = folder.string();
  }
  if (mPath.empty()) throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) {
  std::string file = mPath + "/" + name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file);
  return file;
}

int OpenReadOnly(const std::string& path) { return tkport::OpenDescriptor(path, O_RDONLY, 0); }

bool DescriptorIsOpen(int fd) {
#ifdef _WIN32
  return _get_osfhandle(fd) != -1;
#else
  return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
#endif
}

std::string ReadAll(gzstreambuf& buf, std::vector<long>* refills) {
  std::string out;
  // sgetc refills an empty buffer without consuming, so in_avail then gives the size of the whole
  // refill.
  while (buf.sgetc() != std::char_traits<char>::eof()) {
    std::streamsize available = buf.in_avail();
    if (refills != nullptr) refills->push_back(static_cast<long>(available));
    for (std::streamsize i = 0; i < available; ++i)
      out.push_back(std::char_traits<char>::to_char_type(buf.sbumpc()));
  }
  return out;
}

}  // namespace gztest
