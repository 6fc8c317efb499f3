#include "compound_document.h"

#include <algorithm>
#include <cstring>

#include "portable/Files.h"

namespace xlswriter {

namespace {

constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr uint32_t kIdsPerSector = CompoundDocument::kSectorSize / 4;
constexpr uint32_t kIdsInHeader = 109;
constexpr uint32_t kEntrySize = 128;
constexpr uint8_t kStreamObject = 2;
constexpr uint8_t kRootObject = 5;
constexpr uint8_t kBlack = 1;

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Count(uint64_t bytes, uint32_t unit) {
  return static_cast<uint32_t>((bytes + unit - 1) / unit);
}

char16_t Upper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit; }

// The order of the names in a storage's tree: shorter names first, then unit by unit, in upper
// case.
bool NameLess(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return Upper(a[i]) < Upper(b[i]);
  }
  return false;
}

// A directory entry: name, kind, colour, the tree's links, its first sector and its size.
void PutEntry(uint8_t* entry, const std::u16string& name, uint8_t kind, uint32_t left,
              uint32_t right, uint32_t child, uint32_t start, uint64_t size) {
  for (size_t i = 0; i < name.size(); ++i) Put16(entry + 2 * i, name[i]);
  Put16(entry + 64, static_cast<uint16_t>(2 * (name.size() + 1)));
  entry[66] = kind;
  entry[67] = kBlack;
  Put32(entry + 68, left);
  Put32(entry + 72, right);
  Put32(entry + 76, child);
  Put32(entry + 116, start);
  Put32(entry + 120, static_cast<uint32_t>(size));  // version 3 files keep the high half 0
}

// Links the entries sorted[lo, hi) as a balanced binary tree of their names; answers its root.
// Readers do not rebalance the tree, so all its nodes may be black.
uint32_t LinkTree(std::vector<uint8_t>& directory, const std::vector<uint32_t>& sorted, size_t lo,
                  size_t hi) {
  if (lo >= hi) return kNoEntry;
  const size_t middle = lo + (hi - lo) / 2;
  uint8_t* entry = directory.data() + size_t{sorted[middle]} * kEntrySize;
  Put32(entry + 68, LinkTree(directory, sorted, lo, middle));
  Put32(entry + 72, LinkTree(directory, sorted, middle + 1, hi));
  return sorted[middle];
}

std::vector<uint8_t> IdsAsBytes(const std::vector<uint32_t>& ids) {
  std::vector<uint8_t> bytes(ids.size() * 4);
  for (size_t i = 0; i < ids.size(); ++i) Put32(bytes.data() + 4 * i, ids[i]);
  return bytes;
}

}  // namespace

bool CompoundDocument::BeginStream(const std::u16string& name) {
  if (m_failed || m_open || name.empty() || name.size() > 31) return false;
  if (m_end == 0) {  // the header's place, written last
    const uint8_t header[kSectorSize] = {};
    if (!WriteAtEnd(header, sizeof header)) return false;
  }
  m_streams.push_back(Stream{name, 0, {}, false, 0});
  m_open = true;
  return true;
}

bool CompoundDocument::Append(const uint8_t* data, size_t size) {
  if (m_failed || !m_open) return false;
  Stream& stream = m_streams.back();
  if (!stream.inSectors) {
    if (stream.held.size() + size < kMiniStreamCutoff) {
      stream.held.insert(stream.held.end(), data, data + size);
      stream.size += size;
      return true;
    }
    if (!MoveToSectors(stream)) return false;
  }
  if (!WriteAtEnd(data, size)) return false;
  stream.size += size;
  return true;
}

bool CompoundDocument::Overwrite(size_t at, const uint8_t* data, size_t size) {
  if (m_failed || !m_open) return false;
  Stream& stream = m_streams.back();
  if (at > stream.size || size > stream.size - at) return false;  // only bytes appended before
  if (!stream.inSectors) {
    std::memcpy(stream.held.data() + at, data, size);
    return true;
  }
  return WriteAt(kSectorSize + uint64_t{stream.firstSector} * kSectorSize + at, data, size);
}

bool CompoundDocument::EndStream() {
  if (m_failed || !m_open) return false;
  m_open = false;
  if (!m_streams.back().inSectors) return true;
  if (!PadToSector()) return false;
  m_nextSector = static_cast<uint32_t>((m_end - kSectorSize) / kSectorSize);
  return true;
}

bool CompoundDocument::MoveToSectors(Stream& stream) {
  stream.firstSector = m_nextSector;
  stream.inSectors = true;
  const bool written = WriteAtEnd(stream.held.data(), stream.held.size());
  std::vector<uint8_t>().swap(stream.held);
  return written;
}

bool CompoundDocument::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (!tkport::SeekFile(m_file, offset) || std::fwrite(data, 1, size, m_file) != size ||
      !tkport::SeekFile(m_file, m_end)) {
    m_failed = true;
  }
  return !m_failed;
}

bool CompoundDocument::WriteAtEnd(const void* data, size_t size) {
  if (size > kLargestFile - m_end) {  // m_end never passes kLargestFile
    m_failed = true;
    return false;
  }
  if (size > 0 && std::fwrite(data, 1, size, m_file) != size) m_failed = true;
  m_end += size;
  return !m_failed;
}

bool CompoundDocument::PadToSector() {
  const uint8_t zeros[kSectorSize] = {};
  const size_t over = static_cast<size_t>(m_end % kSectorSize);
  return over == 0 || WriteAtEnd(zeros, kSectorSize - over);
}

bool CompoundDocument::Finish() {
  if (m_failed || m_open) return false;
  // Runs of consecutive sectors that form one chain each: first sector, count.
  std::vector<std::pair<uint32_t, uint32_t>> chains;
  for (const Stream& stream : m_streams) {
    if (stream.inSectors) chains.emplace_back(stream.firstSector, Count(stream.size, kSectorSize));
  }

  // The mini stream: the small streams, each from a mini sector of its own.
  std::vector<uint32_t> miniFat;
  for (Stream& stream : m_streams) {
    if (stream.inSectors) continue;
    const uint32_t count = Count(stream.size, kMiniSectorSize);
    stream.firstSector = count == 0 ? kEndOfChain : static_cast<uint32_t>(miniFat.size());
    for (uint32_t i = 0; i < count; ++i) {
      miniFat.push_back(i + 1 < count ? static_cast<uint32_t>(miniFat.size()) + 1 : kEndOfChain);
    }
  }
  const uint64_t miniStreamSize = uint64_t{miniFat.size()} * kMiniSectorSize;
  uint32_t miniStreamSector = kEndOfChain;
  if (!miniFat.empty()) {
    miniStreamSector = m_nextSector;
    const uint8_t zeros[kMiniSectorSize] = {};
    for (const Stream& stream : m_streams) {
      if (stream.inSectors) continue;
      if (!WriteAtEnd(stream.held.data(), stream.held.size())) return false;
      const size_t over = stream.held.size() % kMiniSectorSize;
      if (over != 0 && !WriteAtEnd(zeros, kMiniSectorSize - over)) return false;
    }
    if (!PadToSector()) return false;
    chains.emplace_back(miniStreamSector, Count(miniStreamSize, kSectorSize));
    m_nextSector += chains.back().second;
  }

  const uint32_t directorySector = m_nextSector;
  if (!WriteDirectory(miniStreamSector, miniStreamSize)) return false;
  chains.emplace_back(directorySector, m_nextSector - directorySector);

  uint32_t miniFatSector = kEndOfChain;
  uint32_t miniFatSectors = 0;
  if (!miniFat.empty()) {
    miniFatSector = m_nextSector;
    miniFatSectors = Count(uint64_t{miniFat.size()} * 4, kSectorSize);
    miniFat.resize(size_t{miniFatSectors} * kIdsPerSector, kFreeSector);
    const std::vector<uint8_t> bytes = IdsAsBytes(miniFat);
    if (!WriteAtEnd(bytes.data(), bytes.size())) return false;
    chains.emplace_back(miniFatSector, miniFatSectors);
    m_nextSector += miniFatSectors;
  }

  // The FAT covers every sector, its own and the DIFAT's among them; the header lists the first
  // 109 FAT sectors and each DIFAT sector 127 more and the next DIFAT sector.
  uint32_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const uint64_t total = uint64_t{m_nextSector} + fatSectors + difatSectors;
    const uint32_t fat = Count(total, kIdsPerSector);
    const uint32_t difat = fat > kIdsInHeader ? Count(fat - kIdsInHeader, kIdsPerSector - 1) : 0;
    if (fat == fatSectors && difat == difatSectors) break;
    fatSectors = fat;
    difatSectors = difat;
  }
  const uint32_t fatSector = m_nextSector;
  const uint32_t difatSector = fatSector + fatSectors;
  std::vector<uint32_t> fat(size_t{fatSectors} * kIdsPerSector, kFreeSector);
  for (const auto& [first, count] : chains) {
    for (uint32_t i = 0; i < count; ++i) {
      fat[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
    }
  }
  for (uint32_t i = 0; i < fatSectors; ++i) fat[fatSector + i] = kFatSector;
  for (uint32_t i = 0; i < difatSectors; ++i) fat[difatSector + i] = kDifatSector;
  const std::vector<uint8_t> fatBytes = IdsAsBytes(fat);
  if (!WriteAtEnd(fatBytes.data(), fatBytes.size())) return false;

  std::vector<uint32_t> fatList(kIdsInHeader + size_t{difatSectors} * kIdsPerSector, kFreeSector);
  for (uint32_t i = 0; i < fatSectors; ++i) {
    size_t slot = i;
    if (i >= kIdsInHeader) {  // its place among the DIFAT sectors' entries
      const uint32_t beyond = i - kIdsInHeader;
      slot = kIdsInHeader + size_t{beyond / (kIdsPerSector - 1)} * kIdsPerSector +
             beyond % (kIdsPerSector - 1);
    }
    fatList[slot] = fatSector + i;
  }
  for (uint32_t d = 0; d < difatSectors; ++d) {
    fatList[kIdsInHeader + size_t{d} * kIdsPerSector + kIdsPerSector - 1] =
        d + 1 < difatSectors ? difatSector + d + 1 : kEndOfChain;
  }
  const std::vector<uint8_t> listBytes = IdsAsBytes(fatList);
  const size_t inHeader = size_t{kIdsInHeader} * 4;
  if (difatSectors > 0 && !WriteAtEnd(listBytes.data() + inHeader, listBytes.size() - inHeader)) {
    return false;
  }

  uint8_t header[kSectorSize] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  Put16(header + 24, 0x003E);  // minor version
  Put16(header + 26, 0x0003);  // major version: 512-byte sectors
  Put16(header + 28, 0xFFFE);  // little-endian
  Put16(header + 30, 9);       // sector size 2^9
  Put16(header + 32, 6);       // mini sector size 2^6
  Put32(header + 44, fatSectors);
  Put32(header + 48, directorySector);
  Put32(header + 56, kMiniStreamCutoff);
  Put32(header + 60, miniFatSector);
  Put32(header + 64, miniFatSectors);
  Put32(header + 68, difatSectors > 0 ? difatSector : kEndOfChain);
  Put32(header + 72, difatSectors);
  std::memcpy(header + 76, listBytes.data(), inHeader);
  return WriteAt(0, header, sizeof header);
}

bool CompoundDocument::WriteDirectory(uint32_t miniStreamSector, uint64_t miniStreamSize) {
  const size_t entries = m_streams.size() + 1;
  std::vector<uint8_t> directory(size_t{Count(entries * kEntrySize, kSectorSize)} * kSectorSize, 0);
  for (size_t i = entries; i < directory.size() / kEntrySize; ++i) {  // unused entries
    uint8_t* entry = directory.data() + i * kEntrySize;
    Put32(entry + 68, kNoEntry);
    Put32(entry + 72, kNoEntry);
    Put32(entry + 76, kNoEntry);
  }
  std::vector<uint32_t> sorted;
  for (size_t i = 0; i < m_streams.size(); ++i) {
    const Stream& stream = m_streams[i];
    PutEntry(directory.data() + (i + 1) * kEntrySize, stream.name, kStreamObject, kNoEntry,
             kNoEntry, kNoEntry, stream.size == 0 ? kEndOfChain : stream.firstSector, stream.size);
    sorted.push_back(static_cast<uint32_t>(i + 1));
  }
  std::sort(sorted.begin(), sorted.end(), [this](uint32_t a, uint32_t b) {
    return NameLess(m_streams[a - 1].name, m_streams[b - 1].name);
  });
  const uint32_t top = LinkTree(directory, sorted, 0, sorted.size());
  PutEntry(directory.data(), u"Root Entry", kRootObject, kNoEntry, kNoEntry, top, miniStreamSector,
           miniStreamSize);
  if (!WriteAtEnd(directory.data(), directory.size())) return false;
  m_nextSector += static_cast<uint32_t>(directory.size() / kSectorSize);
  return true;
}

}  // namespace xlswriter
