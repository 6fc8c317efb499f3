#include "PictureTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "MetafileFrame.h"

namespace hostsim {

namespace {

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t BigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint16_t LittleEndian16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t LittleEndian32(const unsigned char* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                              (uint32_t(p[3]) << 24));
}

// Size from the first start-of-frame segment; 0 x 0 when none is found.
void JpegSize(const unsigned char* b, size_t size, int32_t* width, int32_t* height) {
  size_t i = 2;
  while (i + 4 <= size && b[i] == 0xFF) {
    const unsigned char marker = b[i + 1];
    const size_t length = BigEndian16(b + i + 2);
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                              marker != 0xC8 && marker != 0xCC;
    if (startOfFrame && i + 9 <= size) {
      *height = BigEndian16(b + i + 5);
      *width = BigEndian16(b + i + 7);
      return;
    }
    if (length < 2) return;
    i += 2 + length;
  }
}

// An enhanced metafile starts with its header record (type 1) whose signature " EMF" lies at
// offset 40. Such bytes are a picture when the system's GDI32 takes them.
bool RecogniseEnhancedMetafile(const unsigned char* b, size_t size, int32_t* width, int32_t* height) {
  if (size < 44 || LittleEndian32(b) != 1 || LittleEndian32(b + 40) != 0x464D4520) return false;
  double frame[4] = {0, 0, 0, 0};
  if (!ReadMetafileFrame(b, size, frame)) return false;
  *width = frame[2] > 0 && frame[2] < INT32_MAX ? static_cast<int32_t>(std::lround(frame[2])) : 0;
  *height = frame[3] > 0 && frame[3] < INT32_MAX ? static_cast<int32_t>(std::lround(frame[3])) : 0;
  return true;
}

}  // namespace

const char* PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::PNG: return "png";
    case PictureFormat::BMP: return "bmp";
    case PictureFormat::GIF: return "gif";
    case PictureFormat::JPEG: return "jpeg";
    case PictureFormat::EMF: return "emf";
    case PictureFormat::Empty: break;
  }
  return "";
}

bool RecognisePicture(const unsigned char* b, size_t size, PictureFormat* format, int32_t* width,
                      int32_t* height) {
  *width = 0;
  *height = 0;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 24 && std::equal(kPng, kPng + 8, b)) {
    *format = PictureFormat::PNG;
    *width = static_cast<int32_t>(BigEndian32(b + 16));
    *height = static_cast<int32_t>(BigEndian32(b + 20));
    return true;
  }
  if (size >= 26 && b[0] == 'B' && b[1] == 'M') {
    const int32_t h = LittleEndian32(b + 22);  // negative for top-down rows
    if (h == INT32_MIN) return false;          // no row count has this height
    *format = PictureFormat::BMP;
    *width = LittleEndian32(b + 18);
    *height = h < 0 ? -h : h;
    return true;
  }
  if (size >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' &&
      (b[4] == '7' || b[4] == '9') && b[5] == 'a') {
    *format = PictureFormat::GIF;
    *width = LittleEndian16(b + 6);
    *height = LittleEndian16(b + 8);
    return true;
  }
  if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    *format = PictureFormat::JPEG;
    JpegSize(b, size, width, height);
    return true;
  }
  if (RecogniseEnhancedMetafile(b, size, width, height)) {
    *format = PictureFormat::EMF;
    return true;
  }
  return false;
}

HostPicture PictureTable::Add(PictureInfo info) {
  Entry entry;
  entry.token = std::make_unique<char>(0);
  entry.info = std::move(info);
  HostPicture picture = entry.token.get();
  entries_.emplace(picture, std::move(entry));
  return picture;
}

HostPicture PictureTable::Create(const unsigned char* bytes, size_t size, int owner) {
  PictureInfo info;
  info.owner = owner;
  if (bytes != nullptr && size > 0) {
    if (!RecognisePicture(bytes, size, &info.format, &info.width, &info.height)) return nullptr;
    info.bytes.assign(bytes, bytes + size);
  }
  return Add(std::move(info));
}

HostPicture PictureTable::Duplicate(HostPicture picture, int owner, int caller) {
  const PictureInfo* original = Use(picture, caller, "duplicate");
  if (original == nullptr) return nullptr;
  PictureInfo copy = *original;
  copy.owner = owner;
  return Add(std::move(copy));
}

bool PictureTable::Dispose(HostPicture picture, int caller) {
  auto it = entries_.find(picture);
  if (it == entries_.end() || !it->second.live) {
    problems_.push_back({caller, it == entries_.end() ? "dispose of an unknown picture"
                                                      : "double free of a picture"});
    return false;
  }
  it->second.live = false;
  it->second.info.bytes.clear();
  return true;
}

bool PictureTable::IsLive(HostPicture picture) const { return Find(picture) != nullptr; }

const PictureInfo* PictureTable::Find(HostPicture picture) const {
  auto it = entries_.find(picture);
  return it != entries_.end() && it->second.live ? &it->second.info : nullptr;
}

const PictureInfo* PictureTable::Use(HostPicture picture, int caller, const char* operation) {
  auto it = entries_.find(picture);
  if (it != entries_.end() && it->second.live) return &it->second.info;
  problems_.push_back({caller, std::string(operation) + " of " +
                                   (it == entries_.end() ? "an unknown" : "a freed") + " picture"});
  return nullptr;
}

void PictureTable::HandOver(HostPicture picture) {
  auto it = entries_.find(picture);
  if (it != entries_.end() && it->second.live) it->second.info.owner = kHostOwner;
}

std::vector<Leak> PictureTable::Leaks() const {
  std::vector<Leak> leaks;
  for (const auto& [picture, entry] : entries_)
    if (entry.live && entry.info.owner != kHostOwner)
      leaks.push_back({entry.info.owner, "picture",
                       std::string(PictureFormatName(entry.info.format)) + " " +
                           std::to_string(entry.info.width) + "x" +
                           std::to_string(entry.info.height)});
  return leaks;
}

size_t PictureTable::LiveCount() const {
  size_t count = 0;
  for (const auto& entry : entries_) count += entry.second.live;
  return count;
}

}  // namespace hostsim
