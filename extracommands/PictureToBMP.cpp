// Routine 22: a host picture saved as an uncompressed 8-bit BMP file. The picture is drawn into
// an offscreen world of 256 colours the size of its frame, and the file is written next to its
// destination under a temporary name and then renamed over it, so a failure never loses an
// existing file.
#include <cstdint>
#include <cstring>
#include <string>

#include "BMPFormat.h"
#include "ExtraCommands.h"
#include "LegacyAPI/LegacyAPI.h"
#include "PathParameters.h"
#include "portable/Files.h"
#include "quimbal/quimbal.h"

namespace {

constexpr int32_t kCreator = FourCharCode("TK06");
constexpr int32_t kFileType = FourCharCode("BMP ");
constexpr int16_t kSelfCopyMode = 1024;
constexpr int8_t kReadWrite = 3;
constexpr int32_t kPictureHeaderSize = 10;  // int16 size, then the frame
// The handle also holds the 6-byte trailer after the data: the header must lie before it, or the
// frame would be read from the trailer.
constexpr int32_t kSmallestPictureHandle = kPictureHeaderSize + kPictureTrailerSize;

// The temporary file's path: the destination's with ".~tmp" appended. A name too long for that
// (the file system takes names of up to 255 bytes in UTF-8) is cut until the temporary name has
// at most 250 bytes: shorter than any name that needed the cut, so it never names the
// destination itself.
std::string TemporaryPathFor(const char* path) {
  constexpr size_t kLongestName = 255;
  constexpr size_t kLongestCutName = 250;
  constexpr const char* kSuffix = ".~tmp";
  const std::string whole(path);
  const size_t separator = whole.find_last_of("\\/");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  std::string name = whole.substr(nameStart) + kSuffix;
  const auto utf8Bytes = [](const std::string& ansi) {
    return tkport::AnsiToUtf8(ansi.c_str()).size();
  };
  if (utf8Bytes(name) > kLongestName) {
    name.erase(name.size() - std::strlen(kSuffix));
    while (!name.empty() && utf8Bytes(name + kSuffix) > kLongestCutName) name.pop_back();
    name += kSuffix;
  }
  return whole.substr(0, nameStart) + name;
}

// The temporary file beside the destination, made afresh when a stale one is in the way. Its
// QbFileSpec is the run-time's own record of the file: it is made from the path and never read.
QbErr CreateTemporary(const std::string& temporaryPath, QbFileSpec* temporary) {
  qb_FSMakeFSSpec(0, 0, temporaryPath.c_str(), temporary);  // a missing file is fine: it is made
  QbErr status = qb_FSpCreate(temporary, kCreator, kFileType, -1);
  if (status == qbDuplicateFile && qb_FSpDelete(temporary) == qbNoErr)
    status = qb_FSpCreate(temporary, kCreator, kFileType, -1);
  return status;
}

QbErr Write(int16_t file, const void* bytes, int32_t count) {
  int32_t n = count;
  return qb_FSWrite(file, &n, bytes);
}

// Writes headers, palette and pixels into the open file; answers the first error.
QbErr WriteBMP(int16_t file, QbPixMap* pixels, int32_t width, int32_t height) {
  const uint32_t stride = (static_cast<uint32_t>(width) + 3u) & ~3u;
  const uint64_t imageBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (imageBytes + kBMPPixelOffset > 0x7FFFFFFFu) return qbParamErr;

  BMPFileHeader fileHeader{};
  fileHeader.type = kBMPType;
  fileHeader.fileSize = static_cast<uint32_t>(imageBytes + kBMPPixelOffset);
  fileHeader.pixelOffset = kBMPPixelOffset;
  SwapBMPFileHeader(&fileHeader);
  QbErr status = Write(file, &fileHeader, sizeof fileHeader);
  if (status != qbNoErr) return status;

  BMPInfoHeader info{};
  info.size = sizeof info;
  info.width = width;
  info.height = height;
  info.planes = 1;
  info.bitsPerPixel = 8;
  SwapBMPInfoHeader(&info);
  status = Write(file, &info, sizeof info);
  if (status != qbNoErr) return status;

  unsigned char* palette = reinterpret_cast<unsigned char*>(qb_NewPtr(kBMPPaletteSize));
  status = qb_MemError();
  if (status != qbNoErr) return status;
  for (int i = 0; i < 256; ++i) {
    const QbRGB rgb = pixels->colorTable[i].rgb;
    palette[4 * i + 0] = static_cast<unsigned char>(rgb.blue >> 8);
    palette[4 * i + 1] = static_cast<unsigned char>(rgb.green >> 8);
    palette[4 * i + 2] = static_cast<unsigned char>(rgb.red >> 8);
    palette[4 * i + 3] = 0;
  }
  status = Write(file, palette, kBMPPaletteSize);
  qb_DisposePtr(reinterpret_cast<char*>(palette));
  if (status != qbNoErr) return status;

  char* rows = qb_NewPtrClear(static_cast<int32_t>(imageBytes));  // padding bytes are 0
  status = qb_MemError();
  if (status != qbNoErr) return status;
  const size_t rowBytes = static_cast<size_t>(pixels->rowBytes & 0x7FFF);
  const char* base = qb_GetPixBaseAddr(pixels);
  for (int32_t i = 0; i < height; ++i)
    std::memcpy(rows + static_cast<size_t>(height - 1 - i) * stride,
                base + static_cast<size_t>(i) * rowBytes, static_cast<size_t>(width));
  status = Write(file, rows, static_cast<int32_t>(imageBytes));
  qb_DisposePtr(rows);
  return status;
}

// Creates, writes and puts the file in place; answers the status of the failing step. The
// run-time has no call that renames a file over another, so the system's does that last step.
QbErr SaveWorld(const char* path, QbPixMap* pixels, int32_t width, int32_t height) {
  if (path[0] == 0) return qbParamErr;
  // The file is replaced by a rename, which this system allows over a read-only file: a file
  // that may not be written, or a folder, stays and is answered as an existing file that could
  // not be deleted to make room.
  if (!tkport::MayWriteFile(tkport::AnsiToUtf8(path))) return qbDuplicateFile;
  const std::string temporaryPath = TemporaryPathFor(path);
  QbFileSpec temporary;
  QbErr status = CreateTemporary(temporaryPath, &temporary);
  if (status != qbNoErr) return status;
  int16_t file = 0;
  status = qb_FSpOpenDF(&temporary, kReadWrite, &file);
  if (status == qbNoErr) {
    status = WriteBMP(file, pixels, width, height);
    const QbErr closed = qb_FSClose(file);
    if (status == qbNoErr) status = closed;
    // The new file keeps what the user gave the one it replaces (who may read it; on Windows
    // whether it is hidden), as a file written in place would.
    const std::string temporaryUtf8 = tkport::AnsiToUtf8(temporaryPath.c_str());
    const std::string pathUtf8 = tkport::AnsiToUtf8(path);
    if (status == qbNoErr && (!tkport::TakeAttributesOf(pathUtf8, temporaryUtf8) ||
                              !tkport::RenameOver(temporaryUtf8, pathUtf8))) {
      status = qbIOErr;
    }
  }
  if (status != qbNoErr) qb_FSpDelete(&temporary);
  return status;
}

}  // namespace

void XC_PictureToBMP(PluginBlock* block) {
  int32_t status = -1;
  QbHandle picture = PA_GetPictureHandleParameter(block, 1, nullptr, nullptr);
  // The path in its length-prefixed form, asked for without turning the module's string switch:
  // a routine the host runs meanwhile reads its own strings zero-terminated.
  char pascalPath[256] = {};
  PA_GetStringParameterInForm(block, 2, pascalPath, kFormLengthPrefixed);
  if (picture == nullptr || qb_GetHandleSize(picture) < kSmallestPictureHandle) {
    PA_ReturnLong(block, status);
    return;
  }
  if (StringParameterHoldsZero(block, 2)) {
    PA_ReturnLong(block, qbParamErr);
    return;
  }
  char path[256];
  const size_t length = static_cast<unsigned char>(pascalPath[0]);
  std::memcpy(path, pascalPath + 1, length);
  path[length] = 0;

  QbRect frame;
  std::memcpy(&frame, *picture + 2, sizeof frame);
  // The extent is taken from the frame as read: moved to the origin, a frame turned over by more
  // than 32767 (bottom far above top) would wrap round to a positive size.
  const int32_t width = static_cast<int32_t>(frame.right) - frame.left;
  const int32_t height = static_cast<int32_t>(frame.bottom) - frame.top;
  if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) {
    PA_ReturnLong(block, qbParamErr);  // an empty frame, as the offscreen world answers it
    return;
  }
  qb_OffsetRect(&frame, static_cast<int16_t>(-frame.left), static_cast<int16_t>(-frame.top));

  QbWorldRef savedWorld = nullptr;
  void* savedDevice = nullptr;
  qb_GetWorld(&savedWorld, &savedDevice);
  QbWorldRef world = nullptr;
  status = qb_NewWorld(&world, 8, &frame);
  if (status == qbNoErr) {
    qb_SetWorld(world, nullptr);
    qb_ForeColor(30);  // white
    qb_EraseRect(&frame);
    qb_HLock(picture);
    qb_DrawPicture(picture, &frame);
    qb_HUnlock(picture);
    QbPixMap* pixels = qb_GetWorldPixMap(world);
    qb_LockPixels(pixels);
    qb_CopyBits(pixels, pixels, &frame, &frame, kSelfCopyMode);
    status = SaveWorld(path, pixels, width, height);
    qb_SetWorld(savedWorld, savedDevice);
    qb_UnlockPixels(pixels);
    qb_DisposeWorld(world);
  }
  PA_ReturnLong(block, status);
}
