// Bitmaps: 32-bit image surfaces at 96 dots per inch, made empty, over a caller's pixels, or
// from PNG files and bytes; saved as PNG.
#include <cairo.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "call_record_scope.h"
#include "gdip_internal.h"

using tkgdip::detail::AsBitmap;
using tkgdip::detail::AsMetafile;
using tkgdip::detail::Bitmap;

namespace {

constexpr int kMaxSide = 32767;
constexpr double kMaxRenderedPixels = 64.0 * 1024 * 1024;  // a metafile rendered for saving

// Why an image could not be rendered: spent, or too large.
GpStatus RenderFailure(GpImage* image) {
  auto* metafile = tkgdip::detail::AsMetafile(image);
  return metafile != nullptr && metafile->handedOver ? WrongState : OutOfMemory;
}

GpStatus Adopt(cairo_surface_t* surface, GpBitmap** bitmap) {
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return tkgdip::detail::StatusFromCairo(status);
  }
  auto* b = new Bitmap;
  b->surface = surface;
  b->width = cairo_image_surface_get_width(surface);
  b->height = cairo_image_surface_get_height(surface);
  *bitmap = b;
  return Ok;
}

struct ByteReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t at = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  if (reader->size - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<std::uint8_t>*>(closure)->insert(static_cast<std::vector<std::uint8_t>*>(closure)->end(),
                                                           data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

GpStatus LoadPng(const WCHAR* fileName, GpBitmap** bitmap) {
  if (fileName == nullptr || bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (!tkgdip::detail::Started()) return GdiplusNotInitialized;
  std::string path = tkgdip::detail::ToUtf8(fileName, tkgdip::detail::Length16(fileName));
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) return FileNotFound;
  std::fclose(probe);
  return Adopt(cairo_image_surface_create_from_png(path.c_str()), bitmap);
}

}  // namespace

namespace tkgdip::detail {

Bitmap::~Bitmap() { cairo_surface_destroy(surface); }

Bitmap* AsBitmap(GpImage* image) { return dynamic_cast<Bitmap*>(image); }

GpStatus StatusFromCairo(cairo_status_t status) {
  switch (status) {
    case CAIRO_STATUS_SUCCESS:
      return Ok;
    case CAIRO_STATUS_NO_MEMORY:
      return OutOfMemory;
    case CAIRO_STATUS_FILE_NOT_FOUND:
      return FileNotFound;
    case CAIRO_STATUS_READ_ERROR:
    case CAIRO_STATUS_PNG_ERROR:
      return UnknownImageFormat;
    case CAIRO_STATUS_WRITE_ERROR:
      return Win32Error;
    case CAIRO_STATUS_INVALID_SIZE:
      return InvalidParameter;
    default:
      return GenericError;
  }
}

cairo_surface_t* RenderImage(GpImage* image) {
  if (Bitmap* bitmap = AsBitmap(image)) return cairo_surface_reference(bitmap->surface);
  Metafile* metafile = AsMetafile(image);
  if (metafile == nullptr || metafile->handedOver) return nullptr;
  int width = std::max(1, static_cast<int>(metafile->frame[2] + 0.5));
  int height = std::max(1, static_cast<int>(metafile->frame[3] + 0.5));
  if (double(width) * height > kMaxRenderedPixels) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_surface(cr, metafile->recording, -metafile->frame[0], -metafile->frame[1]);
  cairo_paint(cr);
  cairo_destroy(cr);
  return surface;
}

}  // namespace tkgdip::detail

extern "C" {

// With scan0 the bitmap draws straight into the caller's pixels, which must outlive it; that
// works for the premultiplied and the opaque 32-bit formats, whose layout Cairo shares.
GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                              GpBitmap** bitmap) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateBitmapFromScan0);
  recorded.Numbers({double(width), double(height), double(stride), double(format)}).Makes(bitmap);
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (!tkgdip::detail::Started()) return GdiplusNotInitialized;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return InvalidParameter;
  cairo_format_t cairoFormat;
  if (format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB) {
    cairoFormat = CAIRO_FORMAT_ARGB32;
  } else if (format == PixelFormat32bppRGB) {
    cairoFormat = CAIRO_FORMAT_RGB24;
  } else {
    return NotImplemented;
  }
  if (scan0 == nullptr) return Adopt(cairo_image_surface_create(cairoFormat, width, height), bitmap);
  if (format == PixelFormat32bppARGB) return NotImplemented;  // straight alpha: Cairo premultiplies
  if (stride < width * 4 || stride % 4 != 0) return InvalidParameter;
  return Adopt(cairo_image_surface_create_for_data(scan0, cairoFormat, width, height, stride), bitmap);
}

GpStatus WINGDIPAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateBitmapFromGraphics);
  recorded.Objects({target}).Numbers({double(width), double(height)}).Makes(bitmap);
  if (target == nullptr) return InvalidParameter;
  return GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
}

GpStatus WINGDIPAPI GdipCreateBitmapFromFile(const WCHAR* fileName, GpBitmap** bitmap) {
  return LoadPng(fileName, bitmap);
}

GpStatus WINGDIPAPI GdipLoadImageFromFile(const WCHAR* fileName, GpImage** image) {
  if (image == nullptr) return InvalidParameter;
  GpBitmap* bitmap = nullptr;
  GpStatus status = LoadPng(fileName, &bitmap);
  *image = bitmap;
  return status;
}

// Always writes PNG, whatever encoder is named: PNG is the one image format of the stand-in.
GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, const WCHAR* fileName, const CLSID* /*encoder*/,
                                        const void* /*encoderParameters*/) {
  if (image == nullptr || fileName == nullptr) return InvalidParameter;
  cairo_surface_t* surface = tkgdip::detail::RenderImage(image);
  if (surface == nullptr) return RenderFailure(image);
  std::string path = tkgdip::detail::ToUtf8(fileName, tkgdip::detail::Length16(fileName));
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  return tkgdip::detail::StatusFromCairo(status);
}

GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DisposeImage);
  recorded.Objects({image}).Deletes(image);
  if (image == nullptr) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* image, INT x, INT y, ARGB* colour) {
  Bitmap* bitmap = AsBitmap(image);
  if (bitmap == nullptr || colour == nullptr || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) {
    return InvalidParameter;
  }
  cairo_surface_flush(bitmap->surface);
  const unsigned char* row =
      cairo_image_surface_get_data(bitmap->surface) + y * cairo_image_surface_get_stride(bitmap->surface);
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  if (cairo_image_surface_get_format(bitmap->surface) == CAIRO_FORMAT_RGB24) {
    *colour = 0xFF000000u | (p & 0x00FFFFFFu);
    return Ok;
  }
  std::uint32_t a = p >> 24;
  auto channel = [a](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
  *colour = a << 24 | channel((p >> 16) & 0xFF) << 16 | channel((p >> 8) & 0xFF) << 8 | channel(p & 0xFF);
  return Ok;
}

GpStatus WINGDIPAPI GdipBitmapSetPixel(GpBitmap* image, INT x, INT y, ARGB colour) {
  Bitmap* bitmap = AsBitmap(image);
  if (bitmap == nullptr || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return InvalidParameter;
  cairo_surface_flush(bitmap->surface);
  unsigned char* row =
      cairo_image_surface_get_data(bitmap->surface) + y * cairo_image_surface_get_stride(bitmap->surface);
  std::uint32_t a = colour >> 24;
  auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  reinterpret_cast<std::uint32_t*>(row)[x] =
      a << 24 | channel((colour >> 16) & 0xFF) << 16 | channel((colour >> 8) & 0xFF) << 8 | channel(colour & 0xFF);
  cairo_surface_mark_dirty(bitmap->surface);
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetImageWidth);
  recorded.Objects({image});
  if (image == nullptr || width == nullptr) return InvalidParameter;
  if (Bitmap* bitmap = AsBitmap(image)) {
    *width = static_cast<UINT>(bitmap->width);
  } else if (auto* metafile = AsMetafile(image)) {
    *width = static_cast<UINT>(metafile->frame[2] + 0.5);
  }
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetImageHeight);
  recorded.Objects({image});
  if (image == nullptr || height == nullptr) return InvalidParameter;
  if (Bitmap* bitmap = AsBitmap(image)) {
    *height = static_cast<UINT>(bitmap->height);
  } else if (auto* metafile = AsMetafile(image)) {
    *height = static_cast<UINT>(metafile->frame[3] + 0.5);
  }
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* dpi) {
  if (image == nullptr || dpi == nullptr) return InvalidParameter;
  auto* metafile = AsMetafile(image);
  *dpi = metafile ? REAL(metafile->dpi) : 96.0f;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageVerticalResolution(GpImage* image, REAL* dpi) {
  return GdipGetImageHorizontalResolution(image, dpi);
}

}  // extern "C"

namespace tkgdip {

GpStatus CreateBitmapFromPngData(const void* data, std::size_t size, GpBitmap** bitmap) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::BitmapFromPixels);
  recorded.Makes(bitmap);
  if (data == nullptr || bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (!detail::Started()) return GdiplusNotInitialized;
  ByteReader reader{static_cast<const unsigned char*>(data), size};
  return Adopt(cairo_image_surface_create_from_png_stream(ReadBytes, &reader), bitmap);
}

GpStatus EncodePng(GpImage* image, std::vector<std::uint8_t>& out) {
  if (image == nullptr) return InvalidParameter;
  cairo_surface_t* surface = detail::RenderImage(image);
  if (surface == nullptr) return RenderFailure(image);
  cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendBytes, &out);
  cairo_surface_destroy(surface);
  return detail::StatusFromCairo(status);
}

}  // namespace tkgdip
