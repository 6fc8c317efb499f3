// The GDI+ flat functions of the stand-in. Drawing goes through Cairo into image surfaces (or
// recording surfaces for metafiles); text is measured and drawn with Pango from one layout, so a
// measured width is the drawn width. Pixel convention: Cairo's, where pixel (i, j) covers the
// square [i, i+1) x [j, j+1); callers shift one-pixel lines by half a pixel to cover the pixel
// column or row of their coordinate. Bitmaps and the screen have 96 dots per inch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdiplus/gdiplus_types.h"

#define WINGDIPAPI

extern "C" {

// Start-up and shut-down.
GpStatus WINGDIPAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void WINGDIPAPI GdiplusShutdown(ULONG_PTR token);

// Graphics on a device context, a window or an image.
GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus WINGDIPAPI GdipCreateFromHWND(HWND window, GpGraphics** graphics);
GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics);
GpStatus WINGDIPAPI GdipFlush(GpGraphics* graphics, GpFlushIntention intention);
GpStatus WINGDIPAPI GdipGetDC(GpGraphics* graphics, HDC* dc);
GpStatus WINGDIPAPI GdipReleaseDC(GpGraphics* graphics, HDC dc);
GpStatus WINGDIPAPI GdipGetDpiX(GpGraphics* graphics, REAL* dpi);
GpStatus WINGDIPAPI GdipGetDpiY(GpGraphics* graphics, REAL* dpi);

// Quality settings and units.
GpStatus WINGDIPAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GpStatus WINGDIPAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
GpStatus WINGDIPAPI GdipSetPageScale(GpGraphics* graphics, REAL scale);
GpStatus WINGDIPAPI GdipGetPageScale(GpGraphics* graphics, REAL* scale);
GpStatus WINGDIPAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus WINGDIPAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus WINGDIPAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint);
GpStatus WINGDIPAPI GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint);
GpStatus WINGDIPAPI GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality);
GpStatus WINGDIPAPI GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality);
GpStatus WINGDIPAPI GdipSetTextContrast(GpGraphics* graphics, UINT contrast);
GpStatus WINGDIPAPI GdipGetTextContrast(GpGraphics* graphics, UINT* contrast);

// Saved states: restoring one drops it and every state saved after it.
GpStatus WINGDIPAPI GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
GpStatus WINGDIPAPI GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);

// Clipping (combine modes replace, intersect and exclude).
GpStatus WINGDIPAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode);
GpStatus WINGDIPAPI GdipResetClip(GpGraphics* graphics);
GpStatus WINGDIPAPI GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect);

// Matrices and the world transform.
GpStatus WINGDIPAPI GdipCreateMatrix(GpMatrix** matrix);
GpStatus WINGDIPAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix);
GpStatus WINGDIPAPI GdipDeleteMatrix(GpMatrix* matrix);
GpStatus WINGDIPAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements);
GpStatus WINGDIPAPI GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order);
GpStatus WINGDIPAPI GdipSetWorldTransform(GpGraphics* graphics, const GpMatrix* matrix);
GpStatus WINGDIPAPI GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus WINGDIPAPI GdipResetWorldTransform(GpGraphics* graphics);
GpStatus WINGDIPAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus WINGDIPAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order);
GpStatus WINGDIPAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL degrees, GpMatrixOrder order);

// Pens (dash lengths in pen widths) and solid brushes.
GpStatus WINGDIPAPI GdipCreatePen1(ARGB colour, REAL width, GpUnit unit, GpPen** pen);
GpStatus WINGDIPAPI GdipDeletePen(GpPen* pen);
GpStatus WINGDIPAPI GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count);
GpStatus WINGDIPAPI GdipGetPenDashCount(GpPen* pen, INT* count);
GpStatus WINGDIPAPI GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus WINGDIPAPI GdipGetPenColor(GpPen* pen, ARGB* colour);
GpStatus WINGDIPAPI GdipCreateSolidFill(ARGB colour, GpSolidFill** brush);
GpStatus WINGDIPAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* colour);
GpStatus WINGDIPAPI GdipDeleteBrush(GpBrush* brush);

// Paths.
GpStatus WINGDIPAPI GdipCreatePath(GpFillMode mode, GpPath** path);
GpStatus WINGDIPAPI GdipDeletePath(GpPath* path);
GpStatus WINGDIPAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                                   REAL sweepAngle);
GpStatus WINGDIPAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINGDIPAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus WINGDIPAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus WINGDIPAPI GdipStartPathFigure(GpPath* path);
GpStatus WINGDIPAPI GdipClosePathFigure(GpPath* path);

// Shapes.
GpStatus WINGDIPAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINGDIPAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus WINGDIPAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus WINGDIPAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus WINGDIPAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus WINGDIPAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus WINGDIPAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                    GpFillMode mode);
GpStatus WINGDIPAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus WINGDIPAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus WINGDIPAPI GdipGraphicsClear(GpGraphics* graphics, ARGB colour);

// Font families and fonts. A family name that no installed font answers to (directly or
// through a font configuration alias) gives FontFamilyNotFound.
GpStatus WINGDIPAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                                 GpFontFamily** family);
GpStatus WINGDIPAPI GdipDeleteFontFamily(GpFontFamily* family);
GpStatus WINGDIPAPI GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE], LANGID language);
GpStatus WINGDIPAPI GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* emHeight);
GpStatus WINGDIPAPI GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent);
GpStatus WINGDIPAPI GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* descent);
GpStatus WINGDIPAPI GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* spacing);
GpStatus WINGDIPAPI GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, INT unit, GpFont** font);
GpStatus WINGDIPAPI GdipDeleteFont(GpFont* font);
GpStatus WINGDIPAPI GdipGetFamily(GpFont* font, GpFontFamily** family);
GpStatus WINGDIPAPI GdipGetFontSize(GpFont* font, REAL* size);
GpStatus WINGDIPAPI GdipGetFontStyle(GpFont* font, INT* style);
GpStatus WINGDIPAPI GdipGetFontUnit(GpFont* font, GpUnit* unit);

// String formats. The generic typographic format is one process-wide object: never deleted.
GpStatus WINGDIPAPI GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format);
GpStatus WINGDIPAPI GdipStringFormatGetGenericDefault(GpStringFormat** format);
GpStatus WINGDIPAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format);
GpStatus WINGDIPAPI GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
GpStatus WINGDIPAPI GdipDeleteStringFormat(GpStringFormat* format);
GpStatus WINGDIPAPI GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
GpStatus WINGDIPAPI GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags);
GpStatus WINGDIPAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
GpStatus WINGDIPAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);

// Text. A length of -1 means up to the terminating 0. A layout rectangle of zero width does not
// wrap; of zero height does not clip.
GpStatus WINGDIPAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                      const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                                      INT* codepointsFitted, INT* linesFilled);
GpStatus WINGDIPAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                                   const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush);

// Images: bitmaps (PNG files in and out) and metafiles.
GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                              GpBitmap** bitmap);
GpStatus WINGDIPAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap);
GpStatus WINGDIPAPI GdipCreateBitmapFromFile(const WCHAR* fileName, GpBitmap** bitmap);
GpStatus WINGDIPAPI GdipLoadImageFromFile(const WCHAR* fileName, GpImage** image);
GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, const WCHAR* fileName, const CLSID* encoder,
                                        const void* encoderParameters);
GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image);
GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINGDIPAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* dpi);
GpStatus WINGDIPAPI GdipGetImageVerticalResolution(GpImage* image, REAL* dpi);
GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* colour);
GpStatus WINGDIPAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB colour);
GpStatus WINGDIPAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GpStatus WINGDIPAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height);

GpStatus WINGDIPAPI GdipRecordMetafile(HDC reference, EmfType type, const GpRectF* frame, MetafileFrameUnit frameUnit,
                                       const WCHAR* description, GpMetafile** metafile);
GpStatus WINGDIPAPI GdipGetHemfFromMetafile(GpMetafile* metafile, HENHMETAFILE* emf);
GpStatus WINGDIPAPI GdipCreateMetafileFromEmf(HENHMETAFILE emf, BOOL deleteEmf, GpMetafile** metafile);

}  // extern "C"

// Stand-in helpers for tests and the host simulator: PNG bytes in and out of memory (the platform
// reads and writes streams for this).
namespace tkgdip {

GpStatus CreateBitmapFromPngData(const void* data, std::size_t size, GpBitmap** bitmap);
// Appends the PNG encoding of the image (a metafile is drawn at its frame size) to out.
GpStatus EncodePng(GpImage* image, std::vector<std::uint8_t>& out);

}  // namespace tkgdip
