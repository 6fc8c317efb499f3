// VNArea's host events: routing (creation, design mode, settings, deletion), each event's
// handling and answer, and the design-mode placeholder.
#include <cstring>

#include "TKPluginAPI.h"
#include "area/module/VNEventBlock.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNTicks.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/settings/EditAdvancedProperties.h"
#include "area/settings/VNAdvancedProperties.h"
#include "area/settings/VNVersion.h"
#include "core/RWAreaDrawing.h"
#include "core/RWStyle.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

constexpr int32_t kAreaNameCommand = 304;
constexpr int32_t kPlaceholderTexts = 16000;
constexpr int64_t kAnswerNotHandled = 112;
constexpr int64_t kAnswerEditable = 603;
constexpr int32_t kCallbackDeleted = 2;

void AnswerEvent(PluginBlock* block, int64_t value) {
  if (PA_AreaEventBlock* record = EventRecordOf(block))
    std::memcpy(reinterpret_cast<char*>(record) + offsetof(PA_AreaEventBlock, value), &value, sizeof value);
}

// The code of the user's last action, handed to the callback method; 1 for an area without a
// settings record.
int32_t LastAction(const VNAdvancedProperties* record) { return record != nullptr ? record->last_action : 1; }

// An item of the placeholder's 'STR#' list, or the built-in text when the item is empty.
void AppendPlaceholderItem(XF::UString& text, int32_t item, const char* fallback) {
  XF::UString entry;
  entry.LoadFromStringList(kPlaceholderTexts, item);
  if (entry.IsEmpty()) {
    text.AppendUTF8(fallback);
  } else {
    text.AppendUTF16(entry.Data(), entry.Length());
  }
}

}  // namespace

struct VNArea::EventFrame {
  EventFrame(VNArea* frameArea, PluginBlock* frameBlock, PluginBlock* outerBlock, int32_t outerCode,
             int16_t frameCode)
      : hold(frameArea), area(frameArea), block(frameBlock), savedBlock(outerBlock), savedCode(outerCode),
        code(frameCode) {}
  EventFrame(const EventFrame&) = delete;
  EventFrame& operator=(const EventFrame&) = delete;
  ~EventFrame() {
    area->mCurrentBlock = savedBlock;
    --area->mEventDepth;
    if (area->mEventDepth > 0) area->mEventCode = savedCode;
    if (code == eAE_Deinit) {
      // Out of the registry at once, so that no later event finds it; the host forgets it too.
      PA_SetAreaReference(block, 0);
      DeleteWhenReleased(area);
    }
  }

  // Declared first, so released last: an area deleted during the event (also by an event 17
  // inside another of its events) is destroyed once no event or routine of it is left running.
  DMHold hold;
  VNArea* area;
  PluginBlock* block;
  PluginBlock* savedBlock;
  int32_t savedCode;
  int16_t code;
};

void VNArea::DispatchAreaEvent(PluginBlock* block) {
  if (EventRecordOf(block) == nullptr) return;
  const int16_t code = PA_GetAreaEvent(block);
  switch (code) {
    case eAE_Init:
    case eAE_InitAdvancedProperties: Create(block, code); return;
    case eAE_DesignInit: DrawDesignPlaceholder(block); return;
    case eAE_EditAdvancedProperties: EditAdvancedProperties(block); return;
    case eAE_DisposeAdvancedProperties:
      DisposeAdvancedPropertiesEvent(block);
      sErrorCode = 0;
      return;
    case eAE_AdvancedPropertiesEditable:
      AnswerEvent(block, kAnswerEditable);
      sErrorCode = 0;
      return;
    case eAE_GetMenuIcon:
    case 605: AnswerEvent(block, kAnswerNotHandled); return;
    default: break;
  }
  VNArea* area = FindArea(static_cast<int32_t>(PA_GetAreaReference(block)));
  if (area == nullptr) throw int32_t{3};
  Dispatch(area, block, code);
}

void VNArea::Create(PluginBlock* block, int16_t code) {
  PA_AreaPropertiesBlock ignored{};
  PA_GetPluginProperties(block, &ignored);
  auto* area = new VNArea();
  // The creation frame: the constructor counted it (depth 1).
  EventFrame frame(area, block, nullptr, 0, code);
  PA_SetAreaReference(block, area->mId);
  area->mName = AreaNameOf(block);
  PA_VarBlock parameter{};
  parameter.kind = eVK_Text;
  parameter.value.text = PA_CreateUnistring(area->mName.Data() != nullptr ? area->mName.Data() : u"");
  area->mCommandResult = PA_ExecuteCommandByID(kAreaNameCommand, &parameter, 1);
  PA_ClearVariable(&parameter);
  sErrorCode = 0;
  PA_GetPluginProperties(block, &area->mProperties);
  area->EnterEvent(block, code);
  area->mAreaRect = area->mEventRect;
  area->HandleEvent();
}

void VNArea::Dispatch(VNArea* area, PluginBlock* block, int16_t code) {
  // An update that arrives while the area draws is dropped.
  if (area->mEventDepth != 0 && area->mEventCode == eAE_Update && code == eAE_Update) return;
  PluginBlock* const outerBlock = area->mCurrentBlock;
  const int32_t outerCode = area->mEventCode;
  ++area->mEventDepth;
  EventFrame frame(area, block, outerBlock, outerCode, code);
  area->EnterEvent(block, code);
  area->HandleEvent();
}

void VNArea::EnterEvent(PluginBlock* block, int16_t code) {
  mCurrentBlock = block;
  mEventRect = AreaRectOf(block);
  mEventCode = code;
  if (const PA_AreaEventBlock* record = EventRecordOf(block)) mModifiers = record->reply;
}

void VNArea::Answer(int64_t value) { AnswerEvent(mCurrentBlock, value); }

void VNArea::RunCallback(int32_t code) {
  PA_VarBlock* records = mCallback.Records();
  if (!HasCallback() || records == nullptr) return;
  PA_SetLongintVariable(&records[2], code);
  mCallback.CallNow(true, 2);
}

void VNArea::HandleEvent() {
  switch (mEventCode) {
    case 0: {  // idle
      if (IsActive()) {
        mModifiers = GetModifierKeys();
        UIEvent event;
        if (const PA_AreaEventBlock* record = EventRecordOf(mCurrentBlock))
          TranslateAreaEvent(event, *record, this);
        if (HandleMouse(event)) {
          RunCallback(LastAction(mSettings));
          // An area that its callback deleted asks the host for nothing more.
          if (!IsDeletePending()) PA_CallPluginAreaMethod(mCurrentBlock);
        }
        ExpireDropHighlight(true);
        if (mView != nullptr) mView->SyncDate();
        RememberMouseEvent(event);
      }
      if (mDirty != 0 && IsActive()) Invalidate(false);
      break;
    }
    case eAE_MouseDown:
    case 18: HandleMouseEvent(); break;
    case eAE_KeyDown:
    case eAE_AutoKey:
      if (IsActive()) {
        HandleKeyEvent();
      } else {
        Answer(kAnswerNotHandled);
      }
      break;
    case eAE_Update:
      mInitialised = 1;
      if (mVisible != 0) {
        Redraw(false);
      } else {
        Answer(kAnswerNotHandled);
      }
      break;
    case eAE_Init:
    case eAE_InitAdvancedProperties:
      StartComposer();
      ApplyAdvancedPropertiesBlob(mProperties.advancedData, mProperties.advancedSize);
      LayoutView();
      break;
    case eAE_Deinit:
      // An event 17 that its own callback sends does not call the callback back again.
      if (!mDeletionCalledBack) {
        mDeletionCalledBack = true;
        RunCallback(kCallbackDeleted);
      }
      break;
    case eAE_GetFocus:
      PA_SetPluginAreaClipMode(reinterpret_cast<PA_WindowRef>(static_cast<intptr_t>(mId)), mClip);
      Answer(0);
      break;
    case eAE_Select:
      Answer(0);
      mSelected = 1;
      break;
    case eAE_Deselect:
      Answer(0);
      mSelected = 0;
      break;
    case eAE_DesignUpdate:
      if (RectsDiffer(mEventRect, mAreaRect)) {
        mAreaRect = mEventRect;
        LayoutView();
        Invalidate(false);
      } else {
        Answer(kAnswerNotHandled);
      }
      break;
    case 27: Answer(104); break;
    case 28: Answer(static_cast<int64_t>(mEventRect.bottom - mEventRect.top)); break;
    case 29: DrawIntoContext(); break;
    case eAE_MouseWheel:
      if (IsActive()) {
        mModifiers = GetModifierKeys();
      } else {
        Answer(kAnswerNotHandled);
      }
      break;
    case 43: break;
    case eAE_PageChange: HandlePageChange(); break;
    case eAE_RedrawRequest:
      ExpireDropHighlight(true);
      if (mDirty != 0 && IsActive()) PA_RequestRedraw(mCurrentBlock);
      break;
    case eAE_AllowDrop: TestDrop(); break;
    case eAE_DragOver: DragOver(); break;
    case eAE_Drop: Drop(); break;
    case eAE_BeginDrag: BeginDrag(); break;
    case eAE_Visibility:
      mVisible = PA_IsAreaVisible(mCurrentBlock) ? 1 : 0;
      if (mVisible != 0) mDirty = 1;
      break;
    default: Answer(kAnswerNotHandled); break;
  }
}

void VNArea::HandleMouseEvent() {
  const PA_AreaEventBlock* record = EventRecordOf(mCurrentBlock);
  UIEvent event;
  if (record != nullptr) TranslateAreaEvent(event, *record, this);
  if (!IsActive()) {
    Answer(kAnswerNotHandled);
  } else {
    const double h = record != nullptr ? record->horizontal : 0;
    const double v = record != nullptr ? record->vertical : 0;
    const bool inside = mAreaRect.Contains(h, v);
    if (inside || event.code == kUIMouseUp) {
      if (HandleMouse(event)) {
        RunCallback(LastAction(mSettings));
        if (!IsDeletePending()) PA_CallPluginAreaMethod(mCurrentBlock);
      }
    } else {
      Answer(kAnswerNotHandled);
    }
  }
  RememberMouseEvent(event);
}

// A key event for which the host reports no key only counts, so that the next key's character is
// appended to the key text instead of replacing it.
void VNArea::HandleKeyEvent() {
  int16_t character = 0;
  int32_t keyValue = 0;
  uint8_t flags[3] = {0, 0, 0};
  if (!PA_GetKey(mCurrentBlock, &character, &keyValue, &flags[0], &flags[1], &flags[2])) {
    ++mPendingKeys;
    return;
  }
  mKeyValue = keyValue;
  const char16_t unit = static_cast<char16_t>(character);
  if (mPendingKeys == 0) {
    mKeyText.SetUTF16(&unit, 1);
  } else {
    mKeyText.AppendChar(unit);
  }
  mPendingKeys = 0;
  if (!HandleKey()) Answer(kAnswerNotHandled);
}

void VNArea::HandlePageChange() {
  if (HostIs5120OrLater()) mVisible = PA_IsAreaVisible(mCurrentBlock) ? 1 : 0;
  int16_t left = 0;
  int16_t entered = 0;
  PA_GetPageChange(mCurrentBlock, &left, &entered);
  const int16_t page = mProperties.page;
  if (page != 0 && page == left) {
    mInitialised = 0;
  } else if (page == entered || page == 0) {
    if (RectsDiffer(mEventRect, mAreaRect)) {
      mAreaRect = mEventRect;
      LayoutView();
    }
    mDirty = mVisible;
    if (mVisible != 0) Invalidate(false);
  }
}

void VNArea::StartComposer() {
  delete mComposer;
  mComposer = static_cast<RWWinGDIPlusPageComposer*>(
      CreatePageComposer(mProperties.offscreen != 0 ? kComposerPicture : kComposerScreen));
  RestoreScreenTarget();
}

void VNArea::RestoreScreenTarget() {
  if (mComposer == nullptr) return;
  if (mComposer->Mode() == kComposerPicture) {
    mComposer->BeginOnDC(reinterpret_cast<HDC>(static_cast<intptr_t>(mProperties.deviceContext)));
  } else {
    mComposer->BeginOnWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(mProperties.window)));
  }
}

// The host may draw the area into a context (a printout, a picture of the form) at another place
// and size than the area's on the form. The area itself stays where the form shows it: host code
// run by the drawing's host calls (reading the bindings, rebuilding) may click, resize or update
// the area, and finds it there. Only the view is laid out in the event's rectangle, for its own
// drawing, and laid out again in the area's rectangle (the one it has then) afterwards.
void VNArea::DrawIntoContext() {
  if (IsBusy() || mComposer == nullptr) return;
  const RWRect drawn = mEventRect;
  RWAreaDrawContext context;
  BeginAreaDrawing(context, mComposer, mCurrentBlock, mProperties.offscreen != 0);
  RWStateToken token = mComposer->PushClip(drawn);
  if (PrepareDrawing(false)) {
    mView->SetBounds(drawn);
    const BusyScope busy(*this);
    mView->Draw(drawn);
  }
  mComposer->PopClip(token);
  mComposer->SelectStyleFont(nullptr);
  mComposer->BeginOnDC(nullptr);
  EndAreaDrawing(context);
  // The layout measures its texts: on the area's own target, not on none.
  RestoreScreenTarget();
  LayoutView();
}

void VNArea::DrawDesignPlaceholder(PluginBlock* block) {
  PA_AreaPropertiesBlock properties{};
  PA_GetPluginProperties(block, &properties);
  const bool picture = properties.offscreen != 0;
  RWPageComposer* composer = CreatePageComposer(picture ? kComposerPicture : kComposerScreen);
  RWAreaDrawContext context;
  BeginAreaDrawing(context, composer, block, picture);

  RWStyle style(nullptr, nullptr);
  RWValue value;
  value.SetUTF16(u"Segoe UI", false);
  style.SetProperty(PSCode("fnam"), value);
  value.SetLong(12);
  style.SetProperty(PSCode("size"), value);

  const RWRect rect = AreaRectOf(block);
  XF::UString text = AreaNameOf(block);
  AppendPlaceholderItem(text, 1, " w: ");
  text.AppendFormat("%d", static_cast<int>(rect.right - rect.left));
  AppendPlaceholderItem(text, 2, " h: ");
  text.AppendFormat("%d", static_cast<int>(rect.bottom - rect.top));
  text.AppendChar(u'\r');
  AppendPlaceholderItem(text, 3, "Vintrel v");
  text.AppendUTF8(kVintrelVersion);
  text.AppendChar(u'\r');
  text.AppendUTF8(kVintrelNotice);

  composer->DrawRect(rect, 1, true, 0xFF000000u, true, 0xFFFFFFFFu, 0, 0);
  composer->DrawTextBox(text.Data(), &style, rect.Inset(2), true, false, false, 0, nullptr);
  composer->SelectStyleFont(nullptr);
  composer->BeginOnDC(nullptr);
  if (PA_GetAreaEvent(block) == eAE_DesignInit) {
    PA_CustomizeDesignMode(block);
    sErrorCode = 0;
  } else {
    sErrorCode = eLE_WrongAreaEvent;
  }
  EndAreaDrawing(context);
  delete composer;
}
