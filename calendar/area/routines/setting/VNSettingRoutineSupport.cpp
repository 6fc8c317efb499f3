/*
 * Flags areas and copies routine parameters into settings, code lists and styles. Both the
 * relayout mark and the mark of every area go through MarkArea, so the dirty flag and the view's
 * rebuild flag are set together.
 */
#include "area/routines/setting/VNSettingRoutineSupport.h"

#include "area/monthview/VNView.h"
#include "area/routines/VNRoutineCall.h"
#include "core/PSPropertyInfo.h"
#include "core/RWStyle.h"

void MarkArea(VNArea& area) {
  area.SetDirty(true);
  if (VNView* view = area.View()) view->SetNeedsRebuild();
}

void MarkAreaForRelayout(VNArea& area) {
  MarkArea(area);
  if (VNView* view = area.View()) view->SetNeedsRelayout(true);
}

void MarkEveryArea() {
  if (gVNAreas == nullptr) return;
  for (const auto& entry : *gVNAreas)
    if (entry.second != nullptr) MarkArea(*entry.second);
}

void CopyTexts(const VNRoutineCall& call, int first, std::initializer_list<XF::UString*> fields) {
  int index = first;
  for (XF::UString* field : fields) *field = call.Text(index++);
}

void RefillCodeList(VNArea::CodeList& list, const VNRoutineCall& call, int first, int count) {
  list.DeleteAll();
  for (int index = first; index < first + count; ++index) {
    XF::UString code = call.Text(index);
    // Empty texts leave no gap: "a", "", "b" give two codes.
    if (!code.IsEmpty()) list.Append(new XF::UString(code));
  }
}

void SetStyleBackground(RWStyle* style, uint32_t argb) {
  if (style == nullptr) return;
  RWValue value;
  // An opaque colour such as 0xFF000000 becomes a negative long with the same bits.
  value.SetLong(static_cast<int32_t>(argb));
  style->SetProperty(PSCode("bclr"), value);
}
