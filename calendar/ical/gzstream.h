// gzstreambuf, gzstreambase, igzstream: an input stream that decompresses a gzip file on the
// fly through zlib's gzip reader, opened on a file descriptor. Data without a gzip header is
// passed through unchanged. The engine reads its time-zone database through it.
#pragma once

#include <cstdint>
#include <istream>
#include <streambuf>

struct gzFile_s;  // zlib's gzip file handle

class gzstreambuf : public std::streambuf {
 public:
  // The buffer lives inside the object: 4 bytes of put-back zone, then the get area; refills
  // land at bytes 4 to 302, so no refill gives more than 299 bytes.
  static constexpr int kBufferSize = 303;
  static constexpr int kPutBackSize = 4;
  static constexpr int kRefillSize = kBufferSize - kPutBackSize;
  static constexpr int kPutAreaSize = kBufferSize - 1;

  // Open mode bits kept in the mode field.
  static constexpr int32_t kModeInput = 1;
  static constexpr int32_t kModeOutput = 2;

  gzstreambuf();
  ~gzstreambuf() override;

  gzstreambuf(const gzstreambuf&) = delete;
  gzstreambuf& operator=(const gzstreambuf&) = delete;

  // Opens zlib's gzip reader on fd for reading. Null when already opened (the first file
  // stays open), when fd is negative, or when zlib cannot open it; the descriptor then still
  // belongs to the caller. Once open, closing the buffer closes the descriptor.
  gzstreambuf* open(int fd);
  // Null when not opened; otherwise closes the gzip file and its descriptor and answers this
  // when zlib reports success, else null.
  gzstreambuf* close();
  bool is_open() const { return mOpened; }
  // Whether zlib ended the data on damage (bad compressed data, or a checksum or length that
  // does not match): the text handed out before may be wrong too. A file cut short is not
  // damaged; its text is right as far as it goes. Cleared by open.
  bool damaged() const { return mDamaged; }

 protected:
  int_type underflow() override;
  // The buffer is never opened for output: answers end-of-file.
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  gzFile_s* mFile = nullptr;  // null while closed
  char mBuffer[kBufferSize];
  bool mOpened = false;
  int32_t mMode = 0;
  bool mDamaged = false;
};

// The stream part that owns the buffer and installs it as the stream's buffer.
class gzstreambase : virtual public std::ios {
 public:
  gzstreambase();
  ~gzstreambase() override;

  // Failure sets the stream's bad state.
  void open(int fd);
  void close();
  gzstreambuf* rdbuf() { return &mBuf; }

 protected:
  gzstreambuf mBuf;
};

class igzstream : public gzstreambase, public std::istream {
 public:
  igzstream();
  ~igzstream() override;

  gzstreambuf* rdbuf() { return gzstreambase::rdbuf(); }
};
