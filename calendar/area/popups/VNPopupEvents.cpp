// The popups' area procedure: creation and deletion, the update drawing and the design-mode
// drawing, clicks and the cursor, page changes and redraw requests, and the answers to the events
// a popup does not take.
#include <cstring>

#include "TKPluginAPI.h"
#include "area/module/VNEventBlock.h"
#include "area/popups/VNPopup.h"
#include "core/RWAreaDrawing.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "win32/user32_cursor.h"

namespace {

constexpr int16_t kEventCursor = 18;

// Draws through a composer of the kind the area's properties ask for (a picture or print
// composer when byte 29 is set), bracketed for the event's device context or picture.
template <typename DrawFunction>
void DrawForEvent(PluginBlock* block, const PA_AreaPropertiesBlock& properties, DrawFunction draw) {
  const bool picture = properties.offscreen != 0;
  auto* composer =
      static_cast<RWWinGDIPlusPageComposer*>(CreatePageComposer(picture ? kComposerPicture : kComposerScreen));
  RWAreaDrawContext context;
  BeginAreaDrawing(context, composer, block, picture);
  draw(*composer);
  composer->SelectStyleFont(nullptr);
  composer->BeginOnDC(nullptr);
  EndAreaDrawing(context);
  delete composer;
}

}  // namespace

// One event being handled by a found popup. An event 17 takes the popup out of its registry and
// the host's reference; the popup is destroyed when no event or routine of it is left running.
class VNPopupEventFrame {
 public:
  VNPopupEventFrame(VNPopup& popup, PluginBlock* block, int16_t code)
      : mHold(&popup), mPopup(popup), mBlock(block), mCode(code) {}
  VNPopupEventFrame(const VNPopupEventFrame&) = delete;
  VNPopupEventFrame& operator=(const VNPopupEventFrame&) = delete;
  ~VNPopupEventFrame() {
    if (mCode == eAE_Deinit && !mPopup.IsDeletePending()) {
      PA_SetAreaReference(mBlock, 0);
      DeleteWhenReleased(&mPopup);
    }
  }

 private:
  DMHold mHold;  // declared first, released last
  VNPopup& mPopup;
  PluginBlock* mBlock;
  int16_t mCode;
};

struct VNPopupEvents {
  static void Create(const VNPopupClass& kind, PluginBlock* block) {
    PA_AreaPropertiesBlock properties{};
    PA_GetPluginProperties(block, &properties);
    VNPopup* popup = kind.create();
    const DMHold hold(popup);
    popup->TakeHostValues();
    // A popup deleted meanwhile has left its registry: its reference is 0.
    PA_SetAreaReference(block, popup->Reference());
    popup->mName = AreaNameOf(block);
    popup->mRect = AreaRectOf(block);
    PA_GetPluginProperties(block, &popup->mProperties);
  }

  static void DrawDesign(const VNPopupClass& kind, PluginBlock* block) {
    PA_AreaPropertiesBlock properties{};
    PA_GetPluginProperties(block, &properties);
    const RWRect rect = AreaRectOf(block);
    DrawForEvent(block, properties, [&](RWWinGDIPlusPageComposer& composer) { kind.drawDesign(composer, rect); });
    PA_CustomizeDesignMode(block);
  }

  static void Update(VNPopup& popup, PluginBlock* block) {
    popup.mRect = AreaRectOf(block);
    popup.mDrawn = 1;
    popup.mRedrawPending = 0;
    if (!popup.DrawsItself()) {
      PA_DontTakeEvent(block);
      return;
    }
    DrawForEvent(block, popup.mProperties, [&](RWWinGDIPlusPageComposer& composer) { popup.Draw(composer); });
  }

  // Event 71: the page being left and the page entered, as PA_GetPageChange gives them.
  static void PageChange(VNPopup& popup, PluginBlock* block) {
    int16_t left = 0;
    int16_t entered = 0;
    PA_GetPageChange(block, &left, &entered);
    const int16_t page = popup.mProperties.page;
    if (page != 0 && left == page) {
      popup.mDrawn = 0;
    } else if (entered == page || page == 0) {
      popup.mRedrawPending = popup.mVisible;
    }
  }

  static void Dispatch(VNPopup& popup, PluginBlock* block, const PA_AreaEventBlock& record) {
    switch (record.eventCode) {
      case eAE_MouseDown:
        if (popup.AcceptsClickAt(record.vertical, record.horizontal))
          popup.Click(block, record.vertical, record.horizontal);
        break;
      case kEventCursor:
        if (popup.AcceptsClickAt(record.vertical, record.horizontal)) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        break;
      case eAE_Update: Update(popup, block); break;
      case eAE_PageChange: PageChange(popup, block); break;
      case eAE_RedrawRequest:
        if (popup.mRedrawPending != 0 && popup.mDrawn != 0 && popup.mVisible != 0) PA_RequestRedraw(block);
        break;
      default: break;  // event 17: the frame deletes the popup
    }
  }
};

void HandlePopupAreaEvent(const VNPopupClass& kind, PluginBlock* block) {
  const PA_AreaEventBlock* event = EventRecordOf(block);
  if (event == nullptr) return;
  PA_AreaEventBlock record;
  std::memcpy(&record, event, sizeof record);
  switch (record.eventCode) {
    case eAE_Init:
    case eAE_InitAdvancedProperties: VNPopupEvents::Create(kind, block); return;
    case eAE_DesignInit: VNPopupEvents::DrawDesign(kind, block); return;
    case eAE_GetFocus: PA_SetAreaFocusable(block, 0); return;
    case eAE_AdvancedPropertiesEditable: PA_SetAdvancedPropertiesEditable(block, 0); return;
    case eAE_MouseDown:
    case kEventCursor:
    case eAE_Update:
    case eAE_Deinit:
    case eAE_PageChange:
    case eAE_RedrawRequest: break;
    default: PA_DontTakeEvent(block); return;
  }
  VNPopup* popup = FindPopupObject(kind.kind, static_cast<int32_t>(PA_GetAreaReference(block)));
  if (popup == nullptr) throw int32_t{3};
  VNPopupEventFrame frame(*popup, block, record.eventCode);
  VNPopupEvents::Dispatch(*popup, block, record);
}
