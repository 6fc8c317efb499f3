// The GDI+ page composer's shapes. A one-unit line or frame is moved by half its pen width so
// that it covers the pixel column or row of its coordinate.
#include <algorithm>

#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/gdiplus_flat.h"

// The width is in world units, so the current transform scales the pen. The dash pattern needs
// both lengths above 0, else the line is solid. GDI+ counts it in pen widths: dash 3 and gap 2
// with a pen of 2 draw 6 units and skip 4. The caller deletes the pen; null means it could not be
// made.
GpPen* RWWinGDIPlusPageComposer::NewPen(uint32_t colour, float width, float dash, float gap) {
  GpPen* pen = nullptr;
  if (Check(GdipCreatePen1(colour, width, UnitWorld, &pen)) != Ok) return nullptr;
  if (dash > 0 && gap > 0) {
    const REAL pattern[2] = {dash, gap};
    Check(GdipSetPenDashArray(pen, pattern, 2));
  }
  return pen;
}

// The colour is ARGB, so 0 would paint nothing; DrawRect replaces it before it calls here. The
// caller deletes the brush.
GpBrush* RWWinGDIPlusPageComposer::NewBrush(uint32_t colour) {
  GpSolidFill* brush = nullptr;
  if (Check(GdipCreateSolidFill(colour, &brush)) != Ok) return nullptr;
  return brush;
}

void RWWinGDIPlusPageComposer::DrawLine(float y1, float x1, float y2, float x2, float penWidth,
                                        const uint32_t& colour, float dash, float gap) {
  if (!mGraphics) return;
  // GDI+ centres a stroke on its coordinates: x = 10 with a pen of 1 becomes 10.5, and the stroke
  // spans 10 to 11. Slanted lines are not moved.
  if (x1 == x2) {
    x1 += penWidth / 2;
    x2 += penWidth / 2;
  } else if (y1 == y2) {
    y1 += penWidth / 2;
    y2 += penWidth / 2;
  }
  GpPen* pen = NewPen(colour, penWidth, dash, gap);
  if (!pen) return;
  Check(GdipDrawLine(mGraphics, pen, x1, y1, x2, y2));
  GdipDeletePen(pen);
}

void RWWinGDIPlusPageComposer::DrawRect(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour,
                                        bool fill, const uint32_t& fillColour, float dash, float gap) {
  if (!mGraphics) return;
  // The inset keeps the whole frame inside rect: from 0 to 10 with a pen of 1, the outline starts
  // at 0.5 and is 9 wide, so its stroke spans 0 to 10.
  const REAL x = static_cast<REAL>(rect.left + penWidth / 2.0);
  const REAL y = static_cast<REAL>(rect.top + penWidth / 2.0);
  const REAL width = static_cast<REAL>((rect.right - rect.left) - penWidth);
  const REAL height = static_cast<REAL>((rect.bottom - rect.top) - penWidth);
  if (fill) {
    // Colour 0 stands for the system highlight here, for fill and frame alike. The fill comes
    // first so that it cannot cover the inner half of the frame.
    if (GpBrush* brush = NewBrush(fillColour == 0 ? HighlightColour() : fillColour)) {
      Check(GdipFillRectangle(mGraphics, brush, x, y, width, height));
      GdipDeleteBrush(brush);
    }
  }
  if (frame) {
    if (GpPen* pen = NewPen(frameColour == 0 ? HighlightColour() : frameColour, penWidth, dash, gap)) {
      Check(GdipDrawRectangle(mGraphics, pen, x, y, width, height));
      GdipDeletePen(pen);
    }
  }
}

void RWWinGDIPlusPageComposer::DrawRoundRect(const RWRect& rect, float penWidth, bool frame,
                                             const uint32_t& frameColour, bool fill, const uint32_t& fillColour,
                                             float radius) {
  if (!mGraphics || (!frame && !fill)) return;
  const double width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The corner diameter is clamped before each cast, because converting a float beyond the int
  // range is undefined. It is then cut to the shorter side: radius 8 in a box 10 high gives 16,
  // then 10.
  int d = static_cast<int>(std::max(-2e9f, std::min(2e9f, radius * 2)));
  d = std::min(d, static_cast<int>(std::max(-2e9, std::min(2e9, width))));
  d = std::min(d, static_cast<int>(std::max(-2e9, std::min(2e9, height))));
  const double w = penWidth;
  const REAL x0 = static_cast<REAL>(rect.left + w / 2), y0 = static_cast<REAL>(rect.top + w / 2);
  // Left and top of the far corners' arc boxes. From 0 to 100 with a pen of 1 and d = 10, x0 is
  // 0.5 and x1 is 88.5, so the right arcs end at 98.5.
  const REAL x1 = static_cast<REAL>(x0 + width - d - w - 1), y1 = static_cast<REAL>(y0 + height - d - w - 1);
  const REAL D = static_cast<REAL>(d);
  GpPath* path = nullptr;
  if (Check(GdipCreatePath(FillModeAlternate, &path)) != Ok) return;
  // Angles run clockwise from the x axis. The corners must follow each other round the shape,
  // since GDI+ joins each arc to the one before with a straight side; closing the figure adds the
  // left side.
  Check(GdipAddPathArc(path, x0, y0, D, D, 180, 90));
  Check(GdipAddPathArc(path, x1, y0, D, D, 270, 90));
  Check(GdipAddPathArc(path, x1, y1, D, D, 0, 90));
  Check(GdipAddPathArc(path, x0, y1, D, D, 90, 90));
  Check(GdipClosePathFigure(path));
  if (fill) {
    if (GpBrush* brush = NewBrush(fillColour)) {
      Check(GdipFillPath(mGraphics, brush, path));
      GdipDeleteBrush(brush);
    }
  }
  if (frame) {
    if (GpPen* pen = NewPen(frameColour, penWidth, 0, 0)) {
      Check(GdipDrawPath(mGraphics, pen, path));
      GdipDeletePen(pen);
    }
  }
  GdipDeletePath(path);
}

void RWWinGDIPlusPageComposer::DrawOval(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour,
                                        bool fill, const uint32_t& fillColour, float dash, float gap) {
  if (!mGraphics) return;
  const REAL x = static_cast<REAL>(rect.left), y = static_cast<REAL>(rect.top);
  const REAL width = static_cast<REAL>(rect.right - rect.left), height = static_cast<REAL>(rect.bottom - rect.top);
  if (fill) {
    if (GpBrush* brush = NewBrush(fillColour)) {
      Check(GdipFillEllipse(mGraphics, brush, x, y, width, height));
      GdipDeleteBrush(brush);
    }
  }
  if (frame) {
    if (GpPen* pen = NewPen(frameColour, penWidth, dash, gap)) {
      // The outline is one unit smaller than the filled oval: for a rect from 0 to 10 it runs from
      // 0 to 9.
      Check(GdipDrawEllipse(mGraphics, pen, x, y, width - 1, height - 1));
      GdipDeletePen(pen);
    }
  }
}

void RWWinGDIPlusPageComposer::DrawTriangle(const double p1[2], const double p2[2], const double p3[2],
                                            float penWidth, bool frame, const uint32_t& frameColour, bool fill,
                                            const uint32_t& fillColour, float dash, float gap) {
  if (!mGraphics || (!frame && !fill)) return;
  const GpPointF points[3] = {{static_cast<REAL>(p1[0]), static_cast<REAL>(p1[1])},
                              {static_cast<REAL>(p2[0]), static_cast<REAL>(p2[1])},
                              {static_cast<REAL>(p3[0]), static_cast<REAL>(p3[1])}};
  if (fill) {
    if (GpBrush* brush = NewBrush(fillColour)) {
      Check(GdipFillPolygon(mGraphics, brush, points, 3, FillModeAlternate));
      GdipDeleteBrush(brush);
    }
  }
  if (frame) {
    // On screen a pen of 0.25 is raised to 1; in picture mode it keeps its width. A width of 0 is
    // passed on as it is.
    if (Mode() == kComposerScreen && penWidth > 0 && penWidth <= 1) penWidth = 1;
    if (GpPen* pen = NewPen(frameColour, penWidth, dash, gap)) {
      Check(GdipDrawPolygon(mGraphics, pen, points, 3));
      GdipDeletePen(pen);
    }
  }
}
