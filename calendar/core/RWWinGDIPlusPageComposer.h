// RWWinGDIPlusPageComposer: the page composer over the GDI+ flat functions, drawing on a device
// context, a window or an off-screen bitmap. Screen mode (8) works in pixels with aliased shapes;
// picture mode (9) works in points with anti-aliased shapes. GDI+ fonts are cached per resolved
// style font (style bits, size, name).
#pragma once

#include <map>

#include "core/RWPageComposer.h"
#include "core/RWValue.h"
#include "gdiplus/gdiplus_types.h"

class RWStyle;

struct FontRecord {
  GpFont* font = nullptr;
  double ascent = 0;
  double descent = 0;
  double leading = 0;
};

// The cached drawable form of a picture value.
class RWWinPictData : public RWPictData {
 public:
  RWWinPictData() = default;
  ~RWWinPictData() override;
  double NaturalWidth() const override { return width; }
  double NaturalHeight() const override { return height; }
  bool HasPicture() const override { return image != nullptr; }

  float width = 0;  // natural size in pixels, 0 until known
  float height = 0;
  GpImage* image = nullptr;  // made from the native picture; owned
  RWValue picture;           // borrowing copy of the caller's value, or the owned native picture made of it
};

class RWWinPageComposer : public RWPageComposer {
 public:
  using RWPageComposer::RWPageComposer;
};

class RWWinGDIPlusPageComposer : public RWWinPageComposer {
 public:
  explicit RWWinGDIPlusPageComposer(int32_t mode);
  ~RWWinGDIPlusPageComposer() override;

  void DrawLine(float y1, float x1, float y2, float x2, float penWidth, const uint32_t& colour, float dash,
                float gap) override;
  void DrawRect(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour, bool fill,
                const uint32_t& fillColour, float dash, float gap) override;
  void DrawRoundRect(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour, bool fill,
                     const uint32_t& fillColour, float radius) override;
  void DrawOval(const RWRect& rect, float penWidth, bool frame, const uint32_t& frameColour, bool fill,
                const uint32_t& fillColour, float dash, float gap) override;
  void DrawTriangle(const double p1[2], const double p2[2], const double p3[2], float penWidth, bool frame,
                    const uint32_t& frameColour, bool fill, const uint32_t& fillColour, float dash,
                    float gap) override;
  void PreparePicture(RWRect& rect, const RWValue& picture, int format, RWPictData** cache, bool fit) override;
  void DrawPicture(const RWRect& rect, const RWValue& picture, int format, RWPictData** cache,
                   bool selected) override;
  double RotationAngle(double degrees) override { return -degrees; }
  RWStateToken PushClipExcluding(const RWRect& clip, const RWRect& excluded) override;
  RWStateToken PushClip(const RWRect& clip) override;
  void PopClip(RWStateToken& token) override { RestoreState(token); }
  void ReleaseStyleFont(const RWStyle* style) override;
  HDC GetDC() override;
  void BeginOnDC(HDC dc) override;
  void SaveState(RWStateToken& token) override;
  void RestoreState(RWStateToken& token) override;
  void MultiplyTransform(const float m[6]) override;
  double MeasureString(const char16_t* text, int length, const RWStyle* style, double* ascent, double* descent,
                       double* leading) override;
  double GetFontMetrics(const RWStyle* style) override;
  void DrawString(const char16_t* text, int length, float x, float baselineY, const RWStyle* style) override;

  virtual void BeginOnWindow(HWND window);
  virtual void ReleaseDC();
  // Starts drawing into an off-screen bitmap (or a metafile being recorded); null only ends.
  void BeginOnBitmap(GpImage* image);
  // The picture at its natural size, scaled down proportionally when it does not fit, centred.
  void DrawPictureCentered(const RWValue& picture, const RWRect& box);
  GpFont* GetStyleFont(const RWStyle* style, FontRecord& out);

  GpGraphics* Graphics() const { return mGraphics; }
  // The last GDI+ status that was not Ok on the current graphics.
  GpStatus LastStatus() const { return mLastStatus; }

 private:
  struct StyleFontLess {
    bool operator()(const RWStyle* a, const RWStyle* b) const;
  };

  GpStatus Check(GpStatus status) {
    if (status != Ok) mLastStatus = status;
    return status;
  }
  void ApplyQuality();
  void EndTarget();
  void Adopt(GpGraphics* graphics);
  GpPen* NewPen(uint32_t colour, float width, float dash, float gap);
  GpBrush* NewBrush(uint32_t colour);
  void FillAndFrame(bool fill, GpBrush* brush, bool frame, GpPen* pen);

  HDC mDC = nullptr;
  GpGraphics* mGraphics = nullptr;
  GpStatus mLastStatus = Ok;
  bool mDCFromGraphics = false;
  using FontCache = std::map<const RWStyle*, FontRecord, StyleFontLess>;
  FontCache mFonts;  // keys are owned resolved copies
  FontCache::iterator mLastFont = mFonts.end();
  GpStringFormat* mMeasureFormat = nullptr;
};

// The system highlight colour, opaque, as ARGB.
uint32_t HighlightColour();
