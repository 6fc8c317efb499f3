// Metafiles: drawing recorded on a Cairo recording surface with a picture frame, played back by
// drawing the image, handed to GDI as an enhanced metafile, or saved as PNG. The frame is
// converted to pixels at the reference device's resolution.
#include <cairo.h>

#include "gdip_internal.h"
#include "win32/gdi32.h"
#include "win32/gdi32_surface.h"

using tkgdip::detail::Metafile;

namespace {

double FrameUnitToPixels(MetafileFrameUnit unit, double dpi) {
  switch (unit) {
    case MetafileFrameUnitPixel:
      return 1;
    case MetafileFrameUnitPoint:
      return dpi / 72;
    case MetafileFrameUnitInch:
      return dpi;
    case MetafileFrameUnitDocument:
      return dpi / 300;
    case MetafileFrameUnitMillimeter:
      return dpi / 25.4;
    case MetafileFrameUnitGdi:
      return dpi / 2540;
  }
  return 0;
}

// A frame of zero size takes the extent of what was drawn.
void SettleFrame(Metafile& m) {
  if (m.frame[2] > 0 && m.frame[3] > 0) return;
  cairo_recording_surface_ink_extents(m.recording, &m.frame[0], &m.frame[1], &m.frame[2], &m.frame[3]);
}

}  // namespace

namespace tkgdip::detail {

Metafile::~Metafile() {
  cairo_surface_destroy(recording);
  if (ownedEmf != nullptr) DeleteEnhMetaFile(ownedEmf);
}

Metafile* AsMetafile(GpImage* image) { return dynamic_cast<Metafile*>(image); }

}  // namespace tkgdip::detail

extern "C" {

GpStatus WINGDIPAPI GdipRecordMetafile(HDC reference, EmfType type, const GpRectF* frame, MetafileFrameUnit frameUnit,
                                       const WCHAR* /*description*/, GpMetafile** metafile) {
  if (metafile == nullptr) return InvalidParameter;
  *metafile = nullptr;
  if (!tkgdip::detail::Started()) return GdiplusNotInitialized;
  int dpi = GetDeviceCaps(reference, LOGPIXELSX);
  if (dpi <= 0 || type < EmfTypeEmfOnly || type > EmfTypeEmfPlusDual) return InvalidParameter;
  double scale = FrameUnitToPixels(frameUnit, dpi);
  if (scale <= 0) return InvalidParameter;
  auto* m = new Metafile;
  m->dpi = dpi;
  if (frame != nullptr) {
    if (!tkgdip::detail::Finite({frame->X, frame->Y, frame->Width, frame->Height}) || frame->Width < 0 ||
        frame->Height < 0) {
      delete m;
      return InvalidParameter;
    }
    m->frame[0] = frame->X * scale;
    m->frame[1] = frame->Y * scale;
    m->frame[2] = frame->Width * scale;
    m->frame[3] = frame->Height * scale;
  }
  m->recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  *metafile = m;
  return Ok;
}

// The metafile object is spent afterwards: it can only be disposed of.
GpStatus WINGDIPAPI GdipGetHemfFromMetafile(GpMetafile* image, HENHMETAFILE* emf) {
  auto* m = tkgdip::detail::AsMetafile(image);
  if (m == nullptr || emf == nullptr) return InvalidParameter;
  *emf = nullptr;
  if (m->handedOver) return WrongState;
  SettleFrame(*m);
  *emf = tkwin::CreateEnhMetaFileFromRecording(m->recording, m->frame[0], m->frame[1], m->frame[2], m->frame[3], m->dpi);
  if (*emf == nullptr) return GenericError;
  m->handedOver = true;
  return Ok;
}

GpStatus WINGDIPAPI GdipCreateMetafileFromEmf(HENHMETAFILE emf, BOOL deleteEmf, GpMetafile** metafile) {
  if (metafile == nullptr) return InvalidParameter;
  *metafile = nullptr;
  if (!tkgdip::detail::Started()) return GdiplusNotInitialized;
  cairo_surface_t* recording = nullptr;
  double frame[4];
  int dpi = 96;
  if (!tkwin::GetEnhMetaFileRecording(emf, &recording, frame, &dpi)) return InvalidParameter;
  auto* m = new Metafile;
  m->recording = cairo_surface_reference(recording);
  for (int i = 0; i < 4; ++i) m->frame[i] = frame[i];
  m->dpi = dpi;
  m->recordable = false;
  if (deleteEmf) m->ownedEmf = emf;
  *metafile = m;
  return Ok;
}

}  // extern "C"
