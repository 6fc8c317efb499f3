// The call recorder of the GDI+ stand-in: while it runs, every flat call a drawing makes (its
// objects, numbers, texts and the objects it makes) is kept in order, so that the same drawing
// can be replayed later through any implementation of the flat functions (flat_replay.h), this
// one or another library. One recording at a time, on the drawing's thread; a flat call made
// from inside another (GdipCreateFromHWND calls GdipCreateFromHDC) is recorded once, as the
// outer call.
//
// Objects are named by numbers given in the order they are made (from 1). An object made before
// the recording started has no number: its uses are counted as foreign and the replay skips the
// calls that name one, so a recording should start before the drawing makes its objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tkgdip {

// The recorded calls: the flat function of that name, except where noted.
#define TKGDIP_RECORDED_FLAT_FUNCTIONS(X)                                                              \
  X(CreateFromHDC) /* replayed as a graphics on a new bitmap of the device context's size */          \
  X(CreateFromHWND) /* likewise, of the window's size */                                              \
  X(GetImageGraphicsContext) X(DeleteGraphics) X(Flush) X(SetPageUnit) X(SetPageScale)                 \
  X(SetSmoothingMode) X(SetTextRenderingHint) X(SetCompositingQuality) X(SetTextContrast)              \
  X(SaveGraphics) X(RestoreGraphics) X(SetClipRect) X(ResetClip) X(CreateMatrix2) X(DeleteMatrix)      \
  X(MultiplyWorldTransform) X(ResetWorldTransform) X(TranslateWorldTransform) X(ScaleWorldTransform)   \
  X(RotateWorldTransform) X(CreatePen1) X(DeletePen) X(SetPenDashArray) X(CreateSolidFill)             \
  X(DeleteBrush) X(CreatePath) X(DeletePath) X(AddPathArc) X(AddPathLine) X(AddPathRectangle)          \
  X(AddPathEllipse) X(StartPathFigure) X(ClosePathFigure) X(DrawLine) X(DrawRectangle)                 \
  X(FillRectangle) X(DrawEllipse) X(FillEllipse) X(DrawPolygon) X(FillPolygon) X(DrawPath) X(FillPath) \
  X(GraphicsClear) X(CreateFontFamilyFromName) X(DeleteFontFamily) X(GetEmHeight) X(GetCellAscent)     \
  X(GetCellDescent) X(GetLineSpacing) X(CreateFont) X(DeleteFont) X(GetFamily) X(GetFontSize)          \
  X(GetFontStyle) X(CreateStringFormat) X(StringFormatGetGenericDefault)                              \
  X(StringFormatGetGenericTypographic) X(CloneStringFormat) X(DeleteStringFormat)                      \
  X(SetStringFormatFlags) X(GetStringFormatFlags) X(SetStringFormatAlign) X(SetStringFormatLineAlign) \
  X(MeasureString) X(DrawString) X(CreateBitmapFromScan0) X(CreateBitmapFromGraphics) X(DisposeImage)  \
  X(GetImageWidth) X(GetImageHeight) X(DrawImageRect) X(DrawImage)

enum class FlatCall : uint16_t {
#define TKGDIP_ENUM_ENTRY(name) name,
  TKGDIP_RECORDED_FLAT_FUNCTIONS(TKGDIP_ENUM_ENTRY)
#undef TKGDIP_ENUM_ENTRY
  // A bitmap made from PNG bytes (CreateBitmapFromPngData): kept as its decoded pixels and
  // replayed as GdipCreateBitmapFromScan0 over them.
  BitmapFromPixels
};

// An object argument made before the recording started.
constexpr uint32_t kForeignObject = UINT32_MAX;

struct RecordedCall {
  FlatCall call = FlatCall::Flush;
  uint32_t objects[4] = {0, 0, 0, 0};  // the object arguments in order: 0 null, else the object's number
  uint32_t made = 0;                   // the number of the object the call made (0: none)
  std::vector<double> numbers;         // every other argument in order (points as x, y pairs)
  std::u16string text;                 // names and strings
  std::vector<uint8_t> pixels;         // BitmapFromPixels: 32-bit premultiplied rows, 4 x width bytes each
};

struct DrawingRecording {
  std::vector<RecordedCall> calls;
  uint32_t objectCount = 0;  // objects made, numbered 1 to objectCount
  size_t foreignUses = 0;    // calls that named an object made before the recording
};

// Starts a new recording (dropping one that runs).
void StartRecording();
// Ends the recording and hands it over; empty when none ran.
DrawingRecording StopRecording();
bool IsRecording();

}  // namespace tkgdip
