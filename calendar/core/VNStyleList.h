// VNStyleList: an owning list of styles that resolves base ids; and the module-wide list of the
// eleven default styles.
#pragma once

#include "core/RWArray.h"
#include "core/RWStyle.h"

class VNStyleList : public RWArray<RWStyle>, public RWStyleContainer {
 public:
  // The first style whose id equals id; null when none does.
  RWStyle* FindStyle(int32_t id) override;
  // 1 for an empty list, otherwise the last style's id + 1.
  int32_t NewStyleId() override;
};

// The module-wide default style list, null until GetDefaultStyle builds it.
extern VNStyleList* gVNDefaultStyles;
// The XML texts of the eleven default styles, in list order.
extern const char* const kDefaultStyleXML[11];

// The default style with that id (else id 0, else the first), building the list on first use.
RWStyle* GetDefaultStyle(int32_t id);
// Deletes the default list and its styles (module shut-down); a later use builds it again.
void DisposeDefaultStyles();
