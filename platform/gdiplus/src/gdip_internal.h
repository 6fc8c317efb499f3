// Objects behind the GDI+ stand-in's opaque handles, and the helpers the flat functions share.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"

namespace tkgdip::detail {

// One clip step as it was given: the rectangle in the user space of that moment.
struct ClipStep {
  cairo_matrix_t userToDevice;
  double x, y, width, height;
  CombineMode mode;
};

// Everything GdipSaveGraphics saves.
struct GraphicsSettings {
  cairo_matrix_t world;
  GpUnit pageUnit = UnitDisplay;
  REAL pageScale = 1;
  std::vector<ClipStep> clip;
  SmoothingMode smoothing = SmoothingModeDefault;
  TextRenderingHint textHint = TextRenderingHintSystemDefault;
  CompositingQuality compositing = CompositingQualityDefault;
  UINT textContrast = 4;
};

}  // namespace tkgdip::detail

struct GpGraphics {
  cairo_surface_t* surface = nullptr;  // owned reference
  cairo_t* cr = nullptr;
  int width = 0;   // pixels of the target
  int height = 0;
  double dpiX = 96;
  double dpiY = 96;
  bool metafile = false;
  tkgdip::detail::GraphicsSettings settings;
  std::vector<std::pair<GraphicsState, tkgdip::detail::GraphicsSettings>> saved;
  GraphicsState nextState = 1;
  std::vector<HDC> dcs;  // device contexts handed out by GdipGetDC
  // The clip the context holds in a saved level of its own, so that drawing calls under the
  // same clip do not build it again (BeginDraw).
  std::vector<tkgdip::detail::ClipStep> appliedClip;
  bool clipLevel = false;
};

struct GpPen {
  ARGB colour = 0;
  REAL width = 1;
  GpUnit unit = UnitWorld;
  std::vector<REAL> dashes;  // in pen widths; empty for a solid line
};

struct GpMatrix {
  cairo_matrix_t m;
};

struct GpFontFamily {
  std::string name;  // UTF-8, as asked for
  std::u16string wideName;
};

struct GpFont {
  GpFontFamily family;
  REAL size = 0;
  INT style = 0;
  GpUnit unit = UnitPoint;
};

struct GpStringFormat {
  INT flags = 0;
  StringAlignment align = StringAlignmentNear;
  StringAlignment lineAlign = StringAlignmentNear;
  bool shared = false;  // the generic formats are process-wide and never deleted
};

namespace tkgdip::detail {

struct SolidFill : GpSolidFill {
  ARGB colour = 0;
};

struct Bitmap : GpBitmap {
  ~Bitmap() override;
  cairo_surface_t* surface = nullptr;  // owned reference
  int width = 0;
  int height = 0;
};

struct Metafile : GpMetafile {
  ~Metafile() override;
  cairo_surface_t* recording = nullptr;  // owned reference
  double frame[4] = {0, 0, 0, 0};        // pixels: x, y, width, height (width 0: from the ink)
  int dpi = 96;
  bool recordable = true;    // false for a metafile made from an enhanced metafile (playback only)
  bool handedOver = false;   // GdipGetHemfFromMetafile has taken it: the object is spent
  HENHMETAFILE ownedEmf = nullptr;  // deleted with the object
};

bool Started();

// Whether every value is a finite number (Cairo must never see NaN or infinity).
bool Finite(std::initializer_list<double> values);
// Whether the matrix has only finite elements and can be inverted.
bool Invertible(const cairo_matrix_t& m);

// Page unit to device pixels for a resolution; 0 for an invalid unit.
double UnitToPixels(GpUnit unit, double dpi);

// User (world) space to device pixels: world transform, then page unit and page scale.
cairo_matrix_t UserToDevice(const GpGraphics& g);

// Sets up the cairo context for one drawing call: clip, transform and antialiasing. Answers
// ObjectBusy while a device context obtained from the graphics is out. EndDraw undoes it.
GpStatus BeginDraw(GpGraphics* g);
void EndDraw(GpGraphics* g);

void SetSourceColour(cairo_t* cr, ARGB colour);
// Line width, dashes and caps of a pen under the current transform; answers the width in pixels.
double ApplyPen(cairo_t* cr, const GpPen& pen, double dpi);

// The bounding box of a user-space rectangle after the current transform.
GpRectF DeviceBounds(const GpGraphics& g, double x, double y, double width, double height);

void Log(DrawRecord&& record);
void LogShape(const GpGraphics* g, DrawOp op, const char* shape, double x, double y, double w, double h,
              ARGB colour, double penPixels);

// Text conversion (unpaired surrogates become U+FFFD).
std::string ToUtf8(const char16_t* text, std::size_t length);
std::u16string ToUtf16(const std::string& text);
std::size_t Length16(const char16_t* text);

// Image helpers shared by bitmap, metafile and drawing files.
Bitmap* AsBitmap(GpImage* image);
Metafile* AsMetafile(GpImage* image);
GpStatus StatusFromCairo(cairo_status_t status);
// A new image surface holding the image at its natural pixel size (caller destroys).
cairo_surface_t* RenderImage(GpImage* image);

}  // namespace tkgdip::detail
