// The host's pictures: picture file bytes (PNG, BMP, GIF, JPEG, and enhanced metafiles that the
// GDI32 stand-in reads) behind opaque HostPicture references, with owners and detection of double
// free and use after free.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ownership.h"
#include "PluginRecords.h"

namespace hostsim {

enum class PictureFormat { Empty, PNG, BMP, GIF, JPEG, EMF };

const char* PictureFormatName(PictureFormat format);  // "png", "bmp", "gif", "jpeg", "emf", ""
// The format of picture file bytes; false when the bytes are no picture this host reads. An
// enhanced metafile is read whole by the GDI32 stand-in; its size is its picture frame in pixels.
bool RecognisePicture(const unsigned char* bytes, size_t size, PictureFormat* format,
                      int32_t* width, int32_t* height);

struct PictureInfo {
  PictureFormat format = PictureFormat::Empty;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<unsigned char> bytes;
  int owner = kHostOwner;
};

class PictureTable {
 public:
  PictureTable() = default;
  PictureTable(const PictureTable&) = delete;
  PictureTable& operator=(const PictureTable&) = delete;

  // A picture from file bytes; null when they are no picture; an empty picture for no bytes.
  HostPicture Create(const unsigned char* bytes, size_t size, int owner);
  HostPicture Duplicate(HostPicture picture, int owner, int caller);
  bool Dispose(HostPicture picture, int caller);

  bool IsLive(HostPicture picture) const;
  const PictureInfo* Find(HostPicture picture) const;  // null when not live
  // Like Find, but records a problem of the caller for a freed or unknown picture.
  const PictureInfo* Use(HostPicture picture, int caller, const char* operation);
  void HandOver(HostPicture picture);
  std::vector<Leak> Leaks() const;
  size_t LiveCount() const;

  const std::vector<Problem>& problems() const { return problems_; }

 private:
  struct Entry {
    std::unique_ptr<char> token;  // the reference handed out: a real, unique address
    PictureInfo info;
    bool live = true;
  };
  HostPicture Add(PictureInfo info);
  std::map<HostPicture, Entry> entries_;
  std::vector<Problem> problems_;
};

}  // namespace hostsim
