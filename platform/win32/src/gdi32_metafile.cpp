// GDI32 stand-in: enhanced metafiles. A metafile device context records into a Cairo recording
// surface; closing it gives a metafile handle that can be played back onto any device context,
// turned into bytes (GetEnhMetaFileBits) and read back from bytes (SetEnhMetaFileBits). Only
// memory metafiles are made: a file name is refused.
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "gdi32_emf_format.h"
#include "gdi32_table.h"
#include "win32/gdi32_surface.h"

using tkwin::detail::DcKind;
using tkwin::detail::DeviceContext;
using tkwin::detail::EnhMetaFile;
using tkwin::detail::FindDc;
using tkwin::detail::FindMetafile;

namespace {

constexpr double kHundredthsMmPerInch = 2540.0;

void DrawRecording(cairo_surface_t* target, const EnhMetaFile& metafile, double x, double y, double width,
                   double height) {
  if (metafile.frame[2] <= 0 || metafile.frame[3] <= 0) return;
  cairo_t* cr = cairo_create(target);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, width / metafile.frame[2], height / metafile.frame[3]);
  cairo_set_source_surface(cr, metafile.recording, -metafile.frame[0], -metafile.frame[1]);
  cairo_paint(cr);
  cairo_destroy(cr);
}

}  // namespace

extern "C" {

// frame is in 0.01 mm; without one the frame becomes the extent of what was drawn.
HDC WINAPI CreateEnhMetaFileA(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR /*description*/) {
  if (fileName != nullptr) return nullptr;
  DeviceContext dc;
  dc.kind = DcKind::Metafile;
  HDC ref = reference != nullptr ? reference : GetDC(nullptr);
  DeviceContext* refDc = FindDc(ref);
  if (refDc == nullptr) return nullptr;
  dc.dpi = refDc->dpi;
  dc.width = GetDeviceCaps(ref, HORZRES);
  dc.height = GetDeviceCaps(ref, VERTRES);
  if (reference == nullptr) ReleaseDC(nullptr, ref);
  if (frame != nullptr) {
    if (frame->right <= frame->left || frame->bottom <= frame->top) return nullptr;
    double scale = dc.dpi / kHundredthsMmPerInch;
    dc.frame[0] = frame->left * scale;
    dc.frame[1] = frame->top * scale;
    dc.frame[2] = (frame->right - frame->left) * scale;
    dc.frame[3] = (frame->bottom - frame->top) * scale;
  }
  dc.surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  return tkwin::detail::AddDc(dc);
}

HENHMETAFILE WINAPI CloseEnhMetaFile(HDC handle) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || dc->kind != DcKind::Metafile) return nullptr;
  EnhMetaFile metafile;
  metafile.recording = dc->surface;  // the reference moves to the metafile
  metafile.dpi = dc->dpi;
  std::memcpy(metafile.frame, dc->frame, sizeof metafile.frame);
  if (metafile.frame[2] <= 0 || metafile.frame[3] <= 0) {
    cairo_recording_surface_ink_extents(dc->surface, &metafile.frame[0], &metafile.frame[1], &metafile.frame[2],
                                        &metafile.frame[3]);
  }
  tkwin::detail::RemoveDc(handle);
  return tkwin::detail::AddMetafile(metafile);
}

BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE handle) {
  EnhMetaFile* metafile = FindMetafile(handle);
  if (metafile == nullptr) return FALSE;
  cairo_surface_destroy(metafile->recording);
  tkwin::detail::RemoveMetafile(handle);
  return TRUE;
}

// With no buffer answers the size in bytes; with one too small answers 0. Callers ask for the
// size first and then for the bytes, so the bytes are made once and kept with the metafile.
UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE handle, UINT size, BYTE* data) {
  EnhMetaFile* metafile = FindMetafile(handle);
  if (metafile == nullptr) return 0;
  if (metafile->bits.empty()) metafile->bits = tkwin::detail::EncodeEmf(*metafile);
  const std::vector<std::uint8_t>& bytes = metafile->bits;
  if (data == nullptr) return static_cast<UINT>(bytes.size());
  if (size < bytes.size()) return 0;
  std::memcpy(data, bytes.data(), bytes.size());
  return static_cast<UINT>(bytes.size());
}

HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT size, const BYTE* data) {
  EnhMetaFile metafile;
  if (!tkwin::detail::DecodeEmf(data, size, metafile)) return nullptr;
  return tkwin::detail::AddMetafile(metafile);
}

BOOL WINAPI PlayEnhMetaFile(HDC handle, HENHMETAFILE metafileHandle, const RECT* bounds) {
  DeviceContext* dc = FindDc(handle);
  EnhMetaFile* metafile = FindMetafile(metafileHandle);
  if (dc == nullptr || metafile == nullptr || bounds == nullptr) return FALSE;
  int w = 0, h = 0;
  cairo_surface_t* target = tkwin::detail::DcSurface(*dc, &w, &h);
  if (target == nullptr) return FALSE;
  DrawRecording(target, *metafile, bounds->left, bounds->top, bounds->right - bounds->left,
                bounds->bottom - bounds->top);
  return TRUE;
}

}  // extern "C"

namespace tkwin {

HENHMETAFILE CreateEnhMetaFileFromRecording(cairo_surface_t* recording, double x, double y, double width,
                                            double height, int dpi) {
  if (recording == nullptr || !(width > 0) || !(height > 0)) return nullptr;
  EnhMetaFile metafile;
  metafile.recording = cairo_surface_reference(recording);
  metafile.frame[0] = x;
  metafile.frame[1] = y;
  metafile.frame[2] = width;
  metafile.frame[3] = height;
  metafile.dpi = dpi;
  return detail::AddMetafile(metafile);
}

bool ReadEnhMetaFileFrame(const void* data, std::size_t size, double frame[4], int* dpi) {
  EnhMetaFile metafile;
  if (!detail::DecodeEmf(static_cast<const std::uint8_t*>(data), size, metafile, false)) return false;
  std::memcpy(frame, metafile.frame, 4 * sizeof(double));
  *dpi = metafile.dpi;
  return true;
}

bool GetEnhMetaFileRecording(HENHMETAFILE handle, cairo_surface_t** recording, double frame[4], int* dpi) {
  EnhMetaFile* metafile = FindMetafile(handle);
  if (metafile == nullptr) return false;
  *recording = metafile->recording;
  std::memcpy(frame, metafile->frame, 4 * sizeof(double));
  *dpi = metafile->dpi;
  return true;
}

}  // namespace tkwin
