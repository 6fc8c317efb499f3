// RWPageComposer: the drawing surface every picture of the calendar plug-in is drawn through:
// lines, rectangles, rounded rectangles, ovals, triangles, pictures with a fitting mode, runs of
// styled text and whole boxes of laid-out styled text, with clipping, saved states and a world
// transform. Geometry is in doubles in the surface's unit (pixels on the screen, points in
// pictures and print); colours are ARGB. The one implementation is RWWinGDIPlusPageComposer.
#pragma once

#include <cstdint>

#include "core/RWRect.h"
#include "win32/win32_types.h"

class RWStyle;
class RWValue;
class RWTFPrintText;
struct PluginBlock;

// Low 4 bits of a composer's mode word.
constexpr int32_t kComposerScreen = 8;   // device pixels
constexpr int32_t kComposerPicture = 9;  // points (pictures and print)

// Names one saved graphics state; 0 when nothing was saved.
using RWStateToken = uint64_t;

// Picture formats of the picture operations.
enum RWPictureFormat : int {
  kPictNatural = -1,  // natural size at the top-left corner (inside the composer only)
  kPictNormal = 0,
  kPictCentered = 1,
  kPictScaledToFit = 2,
  kPictScaledProp = 3,
  kPictScaledPropCentered = 4
};

// Ellipsis modes of the text-box drawing.
enum RWEllipsisMode : int {
  kEllipsisNone = 0,      // over-long lines are clipped
  kEllipsisEndOrMiddle = 1,
  kEllipsisStartForRight = 2  // as 1, but right-aligned lines lose their start
};

// A cached drawable form of a picture; the caller owns the cache cell and deletes its content.
class RWPictData {
 public:
  virtual ~RWPictData() = default;
  // The picture's natural size (0 when unknown).
  virtual double NaturalWidth() const = 0;
  virtual double NaturalHeight() const = 0;
  // Whether the cache holds something that can be drawn.
  virtual bool HasPicture() const = 0;
};

class RWPageComposer {
 public:
  explicit RWPageComposer(int32_t mode) : mMode(mode) {}
  RWPageComposer(const RWPageComposer&) = delete;
  RWPageComposer& operator=(const RWPageComposer&) = delete;
  virtual ~RWPageComposer() = default;

  virtual void SetPageRect(const RWRect& rect) { mPageRect = rect; }
  // A line from (x1, y1) to (x2, y2); the coordinates come in the order top, left, bottom, right.
  virtual void DrawLine(float y1, float x1, float y2, float x2, float penWidth, const uint32_t& colour, float dash,
                        float gap) = 0;
  // A colour of exactly 0 stands for the system highlight colour.
  virtual void DrawRect(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour, bool fill,
                        const uint32_t& fillColour, float dash, float gap) = 0;
  virtual void DrawRoundRect(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour, bool fill,
                             const uint32_t& fillColour, float radius) = 0;
  // The ellipse inscribed in the rectangle.
  virtual void DrawOval(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour, bool fill,
                        const uint32_t& fillColour, float dash, float gap) = 0;
  // Each point is (x, y).
  virtual void DrawTriangle(const double p1[2], const double p2[2], const double p3[2], float penWidth, bool frame,
                            const uint32_t& frameColour, bool fill, const uint32_t& fillColour, float dash,
                            float gap) = 0;
  // Makes the cached drawable form when the cell is empty, then places rect by the format
  // (FitPictureRect); draws nothing.
  virtual void PreparePicture(RWRect& rect, const RWValue& picture, int format, RWPictData** cache, bool fit) = 0;
  // Draws the picture placed by the format; selected covers it with the highlight colour at half
  // opacity.
  virtual void DrawPicture(const RWRect& rect, const RWValue& picture, int format, RWPictData** cache,
                           bool selected) = 0;
  // Styled text boxes (RWTextBox.cpp): laid out with RWTFPrintText and drawn into the box.
  virtual void DrawTextBox(const char16_t* text, RWStyle* style, const RWRect& box, bool wrap, bool markup,
                           bool stopBeforePartialLine, int ellipsisMode, RWTFPrintText** cache);
  virtual double MeasureTextBox(const char16_t* text, RWStyle* style, RWRect& box, bool wrap, bool markup,
                                bool stopBeforePartialLine, RWTFPrintText** cache);
  // The angle the surface's rotation matrix uses for a style's rotation in degrees.
  virtual double RotationAngle(double degrees) { return degrees; }
  virtual bool PrefersBitmapBuffer() { return true; }
  virtual RWStateToken PushClipExcluding(const RWRect& /*clip*/, const RWRect& /*excluded*/) { return 0; }
  virtual RWStateToken PushClip(const RWRect& /*clip*/) { return 0; }
  virtual void PopClip(RWStateToken& /*token*/) {}
  // Forgets the cached font of a style; null forgets every cached font.
  virtual void ReleaseStyleFont(const RWStyle* /*style*/) {}
  virtual HDC GetDC() { return nullptr; }
  // Ends drawing on the current target and starts on the device context; null only ends.
  virtual void BeginOnDC(HDC /*dc*/) {}
  virtual void SaveState(RWStateToken& /*token*/) {}
  virtual void RestoreState(RWStateToken& /*token*/) {}
  // Called just before a text box applies its rotation; the answer is not used.
  virtual int PrepareTransform() { return 0; }
  // Prepends the affine matrix (m11, m12, m21, m22, dx, dy) to the world transform.
  virtual void MultiplyTransform(const float /*m*/[6]) {}
  // The run's width in the style's font; the font's ascent, descent and leading come back.
  virtual double MeasureString(const char16_t* text, int length, const RWStyle* style, double* ascent,
                               double* descent, double* leading) = 0;
  // The ascent of the style's font.
  virtual double GetFontMetrics(const RWStyle* style) = 0;
  // One run whose baseline starts at (x, baselineY).
  virtual void DrawString(const char16_t* text, int length, float x, float baselineY, const RWStyle* style) = 0;

  // The calendar area's name for forgetting style fonts.
  void SelectStyleFont(const RWStyle* style) { ReleaseStyleFont(style); }

  int32_t Mode() const { return mMode & 0xF; }
  // Screen drawing rounds text metrics up to whole pixels.
  bool IsScreen() const { return Mode() == kComposerScreen; }
  const RWRect& PageRect() const { return mPageRect; }

 protected:
  int32_t mMode;
  RWRect mPageRect;
};

// Undoes a clip pushed with PushClip or PushClipExcluding when it leaves scope.
class RWClipGuard {
 public:
  RWClipGuard(RWPageComposer* composer, RWStateToken token) : mComposer(composer), mToken(token) {}
  RWClipGuard(RWPageComposer* composer, const RWRect& clip)
      : mComposer(composer), mToken(composer ? composer->PushClip(clip) : 0) {}
  RWClipGuard(const RWClipGuard&) = delete;
  RWClipGuard& operator=(const RWClipGuard&) = delete;
  ~RWClipGuard() {
    if (mComposer) mComposer->PopClip(mToken);
  }

 private:
  RWPageComposer* mComposer;
  RWStateToken mToken;
};

// A new RWWinGDIPlusPageComposer in mode & 0xF (8 screen, 9 picture or print), owned by the caller.
RWPageComposer* CreatePageComposer(int mode);

// The placement rule of the picture formats (w, h: the picture's natural size).
void FitPictureRect(RWRect& rect, int format, const RWPictData* picture, bool fit);
