// The probe's plug-in area: numbers each area at creation, starts a drag on a click, puts its
// name on the drag's pasteboard when the drag begins, takes drops that carry its kind, and keeps
// what the last drop brought for the test to read.
#include <cstring>
#include <string>

#include "ProbeRoutines.h"
#include "TKPluginAPI.h"

namespace {

int64_t gNextAreaId = 1;
std::u16string gLastDropText;
int64_t gLastDropValue = 0;

// The design-time settings the probe hands over with event 600.
constexpr char kSettings[] = "probe-settings";

// The value a click of an area drags.
constexpr int64_t kDraggedValueBase = 0x5100;

void* PasteboardOfEvent(PluginBlock* block) {
  return PA_GetDragAndDropPasteboard(PA_GetDragAndDropContext(block));
}

void BeginDrag(PluginBlock* block) {
  void* pasteboard = PasteboardOfEvent(block);
  const std::u16string text = u"area " + std::u16string(1, char16_t(u'0' + PA_GetAreaReference(block)));
  PA_SetPasteboardData(pasteboard, kProbeDragKind, text.data(),
                       static_cast<int32_t>(text.size() * sizeof(char16_t)));
}

void TestDrop(PluginBlock* block) {
  const PA_DragInfoBlock info = PA_GetDragAndDropInfo(block);
  void* pasteboard = PA_GetDragAndDropPasteboard(info.context);
  PA_AllowDrop(block, PA_IsPasteboardDataAvailable(pasteboard, kProbeDragKind) ? 1 : 0);
}

void Drop(PluginBlock* block) {
  const PA_DragInfoBlock info = PA_GetDragAndDropInfo(block);
  void* pasteboard = PA_GetDragAndDropPasteboard(info.context);
  const int32_t size = PA_GetPasteboardDataSize(pasteboard, kProbeDragKind);
  HostHandle data = PA_GetPasteboardData(pasteboard, kProbeDragKind);
  gLastDropText.clear();
  if (data != nullptr && size > 0) {
    const char* bytes = PA_LockHandle(data);
    if (bytes != nullptr)
      gLastDropText.assign(reinterpret_cast<const char16_t*>(bytes),
                           static_cast<size_t>(size) / sizeof(char16_t));
    PA_UnlockHandle(data);
  }
  PA_DisposeHandle(data);
  gLastDropValue = info.value;
}

}  // namespace

void ProbeAreaEvent(PluginBlock* block) {
  switch (PA_GetAreaEvent(block)) {
    case eAE_Init:
      PA_GetPluginProperties(block, nullptr);
      PA_SetAreaReference(block, gNextAreaId++);
      break;
    case eAE_MouseDown: {
      int16_t horizontal = 0, vertical = 0;
      PA_GetClick(block, &horizontal, &vertical);
      PA_DragAndDrop(vertical, horizontal, 1, kDraggedValueBase + PA_GetAreaReference(block));
      break;
    }
    case eAE_BeginDrag:
      BeginDrag(block);
      break;
    case eAE_AllowDrop:
      TestDrop(block);
      break;
    case eAE_DragOver:
      PA_CustomizeDragOver(block);
      break;
    case eAE_Drop:
      Drop(block);
      break;
    case eAE_EditAdvancedProperties:
      PA_SetAdvancedProperties(block, const_cast<char*>(kSettings), sizeof kSettings - 1);
      break;
    case eAE_DisposeAdvancedProperties:
      PA_GetAdvancedPropertiesToDispose(block);  // static: nothing to free
      break;
    case kProbeOverrunEvent: {
      // Deliberately wrong: eight bytes at offset 14 of a 20-byte record.
      const int64_t pattern = -1;
      std::memcpy(static_cast<char*>(block->parameters[0]) + 14, &pattern, sizeof pattern);
      break;
    }
    default:
      break;
  }
}

void ProbeLastDropText(PluginBlock* block) {
  std::u16string text = gLastDropText;
  PA_ReturnString(block, text.c_str());
}

void ProbeLastDropValue(PluginBlock* block) {
  PA_ReturnLong(block, static_cast<int32_t>(gLastDropValue));
}
