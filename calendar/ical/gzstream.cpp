#include "gzstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

gzstreambuf::gzstreambuf() {
  char* getStart = mBuffer + kPutBackSize;
  setg(getStart, getStart, getStart);
  setp(mBuffer, mBuffer + kPutAreaSize);
}

gzstreambuf::~gzstreambuf() { close(); }

gzstreambuf* gzstreambuf::open(int fd) {
  if (mOpened) return nullptr;
  mMode = kModeInput;
  // zlib only refuses -1 itself; any other negative number would be taken as a descriptor.
  if (fd < 0) return nullptr;
  mFile = gzdopen(fd, "rb");
  if (mFile == nullptr) return nullptr;
  mOpened = true;
  mDamaged = false;
  // Start empty: bytes a previous file left unread must not precede this file's data.
  char* getStart = mBuffer + kPutBackSize;
  setg(getStart, getStart, getStart);
  return this;
}

gzstreambuf* gzstreambuf::close() {
  if (!mOpened) return nullptr;
  sync();
  mOpened = false;
  // gzclose frees the handle and closes the descriptor whatever it answers.
  gzFile file = mFile;
  mFile = nullptr;
  return gzclose(file) == Z_OK ? this : nullptr;
}

gzstreambuf::int_type gzstreambuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!mOpened || (mMode & kModeInput) == 0) return traits_type::eof();

  // Keep the last bytes read so that they can still be put back after the refill.
  int putBack = static_cast<int>(std::min<std::ptrdiff_t>(gptr() - eback(), kPutBackSize));
  std::memmove(mBuffer + kPutBackSize - putBack, gptr() - putBack, static_cast<size_t>(putBack));

  int count = gzread(mFile, mBuffer + kPutBackSize, static_cast<unsigned>(kRefillSize));
  // 0 is the end of the data; less than 0 a read error or damaged compressed data.
  if (count <= 0) {
    int error = Z_OK;
    if (count < 0) gzerror(mFile, &error);
    if (error == Z_DATA_ERROR) mDamaged = true;
    return traits_type::eof();
  }

  setg(mBuffer + kPutBackSize - putBack, mBuffer + kPutBackSize, mBuffer + kPutBackSize + count);
  return traits_type::to_int_type(*gptr());
}

gzstreambuf::int_type gzstreambuf::overflow(int_type) { return traits_type::eof(); }

int gzstreambuf::sync() {
  // Nothing is ever written through this buffer. Bytes put through the base class's put area
  // cannot reach a file opened for reading: report the short write and drop them.
  if (pptr() > pbase()) {
    setp(pbase(), epptr());
    return -1;
  }
  return 0;
}

gzstreambase::gzstreambase() { init(&mBuf); }

gzstreambase::~gzstreambase() { mBuf.close(); }

void gzstreambase::open(int fd) {
  if (mBuf.open(fd) == nullptr) setstate(std::ios::badbit);
}

void gzstreambase::close() {
  if (mBuf.is_open() && mBuf.close() == nullptr) setstate(std::ios::badbit);
}

igzstream::igzstream() : std::istream(&mBuf) {}

igzstream::~igzstream() { mBuf.close(); }
