// The numbered calendar routines 2 to 58 and any other positive number PluginMain hands over:
// the parameters the routine declares are checked, the object of parameter 1 is found in the
// registries (areas, then the popups of the kinds the routine takes), errors are reported before
// anything is written, and the routine's handler runs with what was found.
#include <cstring>
#include <initializer_list>

#include "area/entry/PluginMain.h"
#include "area/entry/ReportPluginError.h"
#include "area/module/DMBase.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/VNRoutineTable.h"

namespace {

constexpr int32_t kNoSuchObject = 3;
constexpr int32_t kUnknownRoutine = -1;
// From this number on, parameter 1 is looked up as an area, also past the table.
constexpr int32_t kFirstAreaRoutine = 27;

// Whether the host passed each of the first count parameters. A host passes every parameter a
// routine declares; a null element is taken as missing, and the routine then does nothing.
bool ParametersPassed(const PluginBlock* block, size_t count) {
  if (count == 0) return true;
  if (block == nullptr || block->parameters == nullptr) return false;
  for (size_t i = 0; i < count; ++i)
    if (block->parameters[i] == nullptr) return false;
  return true;
}

bool FindPopupOf(VNPopupKind kind, int32_t reference, VNRoutineCall& call) {
  DMBase* popup = FindPopup(kind, reference);
  if (popup == nullptr) return false;
  call.SetPopup(kind, popup);
  return true;
}

bool FindAreaOf(int32_t reference, VNRoutineCall& call) {
  VNArea* area = VNArea::FindArea(reference);
  call.SetArea(area);
  return area != nullptr;
}

// The object of parameter 1 for a routine that names one: false when no registry holds it.
// Areas are looked up before popups; references of popups never equal area ids, so the order
// decides nothing but the time it takes.
bool ResolveObject(VNRoutineObject object, VNRoutineCall& call) {
  if (object == VNRoutineObject::None || object == VNRoutineObject::AreaEvents) return true;
  const int32_t reference = call.Longint(1);
  switch (object) {
    case VNRoutineObject::None:
    case VNRoutineObject::AreaEvents: return true;
    case VNRoutineObject::DatePopup: return FindPopupOf(VNPopupKind::Date, reference, call);
    case VNRoutineObject::TimePopup: return FindPopupOf(VNPopupKind::Time, reference, call);
    case VNRoutineObject::ColorPopup: return FindPopupOf(VNPopupKind::Color, reference, call);
    case VNRoutineObject::PicturePopup: return FindPopupOf(VNPopupKind::Picture, reference, call);
    case VNRoutineObject::AnyObject:
      if (FindAreaOf(reference, call)) return true;
      for (VNPopupKind kind : {VNPopupKind::Date, VNPopupKind::Time, VNPopupKind::Color, VNPopupKind::Picture})
        if (FindPopupOf(kind, reference, call)) return true;
      return false;
    case VNRoutineObject::Area: return FindAreaOf(reference, call);
    case VNRoutineObject::AreaOrDefaultStyles: return FindAreaOf(reference, call) || reference == 0;
  }
  return false;
}

}  // namespace

void RunRoutine(const VNRoutineEntry* entry, int32_t routine, PluginBlock* block) {
  VNRoutineObject object = VNRoutineObject::None;
  size_t declared = 0;
  if (entry != nullptr) {
    object = entry->object;
    declared = std::strlen(entry->parameters);
  } else if (routine >= kFirstAreaRoutine) {
    object = VNRoutineObject::Area;  // a number past the table is still asked for its area first
    declared = 1;
  }
  if (!ParametersPassed(block, declared)) return;

  VNRoutineCall call(routine, block);
  if (!ResolveObject(object, call)) {
    ReportPluginError(kNoSuchObject, routine);
    return;
  }
  if (entry == nullptr) {
    ReportPluginError(kUnknownRoutine, routine);
    return;
  }
  // The routine's object outlives the routine, also when the host deletes it from a call the
  // routine makes.
  const DMHold areaHold(call.Area());
  const DMHold popupHold(call.Popup());
  if (entry->settings == VNRoutineSettings::MadeFirst) call.Settings();
  entry->handler(call);
}

void DispatchCommand(int32_t routine, PluginBlock* block) { RunRoutine(FindRoutine(routine), routine, block); }
