// RWStyle: a named text and background style that holds each setting itself or inherits it from
// a base style (a parent style it points to, or the style with its base id in a container).
// Styles are property objects of kind 1 ("Style"), saved and loaded as XML.
#pragma once

#include <cstdint>

#include "core/PSObject.h"

class RWStyle;

// Resolves a style's base id.
class RWStyleContainer {
 public:
  virtual RWStyle* FindStyle(int32_t id) = 0;
  virtual int32_t NewStyleId() = 0;

 protected:
  ~RWStyleContainer() = default;
};

// Flags of a style: 0x1 inherits; the other bits say which settings the style sets itself.
enum RWStyleFlags : int32_t {
  kStyleInherits = 0x1,
  kStyleFontSet = 0x2,
  kStyleSizeSet = 0x4,
  kStyleQDStyleSet = 0x8,
  kStyleTextColorSet = 0x10,
  kStyleBackColorSet = 0x20,
  kStyleHAlignSet = 0x40,
  kStyleVAlignSet = 0x80,
  kStyleWrapSet = 0x100,
  kStyleRotationSet = 0x400,
  kStyleBaseLineShiftSet = 0x800,
  kStyleHScaleSet = 0x1000,
  kStyleLineSpacingSet = 0x2000,
  kStyleParentIsStyle = 0x4000  // the parent is the base style itself, not a container
};

// qdStyle bits.
enum : int32_t { kQDBold = 1, kQDItalic = 2, kQDUnderline = 4, kQDStrikethrough = 8 };

class RWStyle : public PSObject {
 public:
  RWStyle(RWStyleContainer* parent, const TiXmlElement* element);
  RWStyle(RWStyleContainer* parent, const RWStyle& other);
  RWStyle(const RWStyle&) = delete;
  RWStyle& operator=(const RWStyle&) = delete;
  ~RWStyle() override;

  void CopyFrom(const RWStyle& other);
  void Reset();

  const PSPropertyInfo* GetPropertyTable() const override;
  bool GetProperty(int32_t code, RWValue& out, int flags) override;
  bool SetProperty(int32_t code, const RWValue& value) override;
  void LoadXML(const TiXmlElement* element, const PSPropertyInfo* table) override;

  // Resolved settings (the inheritance walk).
  const char16_t* GetFont() const;
  double GetSize() const;
  int32_t GetQDStyle() const;
  uint32_t GetTextColor() const;
  uint32_t GetBackColor() const;
  int32_t GetHAlign() const;
  int32_t GetVAlign() const;
  bool GetWrap() const;
  double GetRotation() const;
  double GetBaseLineShift() const;
  double GetHScale() const;
  double GetLineSpacing() const;

  // A new style without parent or flags holding this style's resolved settings.
  RWStyle* NewResolvedCopy() const;
  // Order by resolved font: qdStyle, then size, then the font name in the user's locale.
  static bool FontLess(const RWStyle* a, const RWStyle* b);

  int32_t Id() const { return mId; }
  int32_t BaseId() const { return mBaseId; }
  int32_t Flags() const { return mFlags; }
  const char16_t* Name() const { return mName; }
  RWStyleContainer* Container() const { return mContainer; }
  RWStyle* ParentStyle() const { return mParentStyle; }
  // True when the parent the flags select is set.
  bool HasParent() const;

  void SetId(int32_t id) { mId = id; }
  void SetBaseId(int32_t id) { mBaseId = id; }
  void SetFlags(int32_t flags) { mFlags = flags; }
  void SetContainer(RWStyleContainer* container) { mContainer = container; }
  void SetParentStyle(RWStyle* parent) { mParentStyle = parent; }

 private:
  // The base style the walk goes to next, or null.
  RWStyle* Base() const;
  // The first style of the walk from `start` that holds the setting of `bit`, or null when the
  // walk runs out (missing base, no parent, or a base chain that loops back on itself).
  static const RWStyle* Holder(const RWStyle* start, int32_t bit);
  // The resolved setting of bit as the base would give it (what this style would inherit).
  const RWStyle* InheritedHolder(int32_t bit) const { return Holder(Base(), bit); }
  void RaiseIfDifferent(int32_t bit, bool differs) {
    if ((mFlags & kStyleInherits) && differs) mFlags |= bit;
  }
  void SetFont(const char16_t* font);

  RWStyleContainer* mContainer = nullptr;  // parent when kStyleParentIsStyle is clear
  RWStyle* mParentStyle = nullptr;         // parent when kStyleParentIsStyle is set
  int32_t mId = 0;
  int32_t mBaseId = -1;
  int32_t mFlags = 0;
  char16_t* mName = nullptr;
  char16_t* mFont = nullptr;
  double mSize = 9;
  int32_t mQDStyle = 0;
  uint32_t mTextColor = 0xFF000000u;
  uint32_t mBackColor = 0x00FFFFFFu;
  int32_t mHAlign = 0;
  int32_t mVAlign = 0;
  uint8_t mWrap = 0;
  double mRotation = 0;
  double mBaseLineShift = 0;
  double mHScale = 1;
  double mLineSpacing = 1;
};
