#include "core/GdiplusFileBytes.h"

#include "gdiplus/gdiplus_flat.h"

#ifdef _WIN32

#include <climits>

GpBitmap* BitmapFromFileBytes(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size == 0 || size > ULONG_MAX) return nullptr;
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) return nullptr;
  GpBitmap* decoded = nullptr;
  ULONG written = 0;
  LARGE_INTEGER start{};
  if (stream->Write(bytes, static_cast<ULONG>(size), &written) == S_OK && written == size &&
      stream->Seek(start, STREAM_SEEK_SET, nullptr) == S_OK &&
      GdipCreateBitmapFromStream(stream, &decoded) != Ok) {
    decoded = nullptr;
  }
  // A bitmap made from a stream reads it as long as it lives: a copy of its pixels is kept
  // instead, so that the stream can go now.
  GpBitmap* bitmap = nullptr;
  UINT width = 0, height = 0;
  if (decoded != nullptr && GdipGetImageWidth(decoded, &width) == Ok &&
      GdipGetImageHeight(decoded, &height) == Ok &&
      GdipCloneBitmapAreaI(0, 0, static_cast<INT>(width), static_cast<INT>(height),
                           PixelFormat32bppARGB, decoded, &bitmap) != Ok) {
    bitmap = nullptr;
  }
  if (decoded != nullptr) GdipDisposeImage(decoded);
  stream->Release();
  return bitmap;
}

#else

GpBitmap* BitmapFromFileBytes(const uint8_t* bytes, size_t size) {
  GpBitmap* bitmap = nullptr;
  if (bytes == nullptr || tkgdip::CreateBitmapFromPngData(bytes, size, &bitmap) != Ok) return nullptr;
  return bitmap;
}

#endif
