// Writes an OLE2 compound document (version 3: 512-byte sectors, 64-byte mini sectors) into a
// file, its streams one after another, each as it is made.
//
// How the file is laid out: sector 0 starts after the 512-byte header. A stream is held in
// memory until it reaches 4096 bytes, the size from which streams live in sectors of their own;
// from then on its bytes go straight to the file, in sectors that follow one another, so a
// position in the stream is a fixed position in the file and an Overwrite is a seek back.
// Streams that stay below 4096 bytes are gathered in the mini stream, written at Finish with
// the directory, the mini FAT, the FAT and (past 109 FAT sectors) the DIFAT; then the header is
// written over the first 512 bytes. Every chain in the file is one run of consecutive sectors.
//
// A file with 512-byte sectors may hold at most 2 GiB (readers refuse larger ones): bytes that
// would take the file past that are refused like bytes the file refused.
//
// The writer reports a failure of the file as false from the call during which it showed; the
// caller abandons the file then. Not thread-safe; the FILE stays the caller's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "byte_sink.h"

namespace xlswriter {

class CompoundDocument : public ByteSink {
 public:
  static constexpr uint32_t kSectorSize = 512;
  static constexpr uint32_t kMiniSectorSize = 64;
  static constexpr uint32_t kMiniStreamCutoff = 4096;
  static constexpr uint64_t kLargestFile = uint64_t{1} << 31;

  // The file must be empty and open for binary writing.
  explicit CompoundDocument(std::FILE* file) : m_file(file) {}
  CompoundDocument(const CompoundDocument&) = delete;
  CompoundDocument& operator=(const CompoundDocument&) = delete;

  // Opens a stream in the root storage, named by 1 to 31 UTF-16 units; its bytes are then
  // appended (and rewritten) through this sink until EndStream. One stream is open at a time;
  // names must differ. False, like every call here, once the file refused any bytes.
  [[nodiscard]] bool BeginStream(const std::u16string& name);
  [[nodiscard]] bool Append(const uint8_t* data, size_t size) override;
  [[nodiscard]] bool Overwrite(size_t at, const uint8_t* data, size_t size) override;
  [[nodiscard]] bool EndStream();

  // Writes what follows the streams, then the header.
  [[nodiscard]] bool Finish();

 private:
  struct Stream {
    std::u16string name;
    uint64_t size = 0;
    std::vector<uint8_t> held;  // the bytes of a stream below the cut-off
    bool inSectors = false;     // reached the cut-off: its bytes are in the file
    uint32_t firstSector = 0;   // where its sectors begin, when inSectors
  };

  bool MoveToSectors(Stream& stream);
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  bool WriteAtEnd(const void* data, size_t size);
  bool PadToSector();
  bool WriteDirectory(uint32_t miniStreamSector, uint64_t miniStreamSize);

  std::FILE* m_file;
  std::vector<Stream> m_streams;
  bool m_open = false;
  bool m_failed = false;
  uint32_t m_nextSector = 0;  // the first sector not yet taken
  uint64_t m_end = 0;         // where the next bytes go in the file (the file's size so far)
};

}  // namespace xlswriter
