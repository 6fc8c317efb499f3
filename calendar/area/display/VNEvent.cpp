/*
 * Ties one shown item to an occurrence and to the event component behind it. SetInstance has to
 * run first: it finds the component and works out the shown text and the cancelled and alarm flags
 * once, so that later reads of them need no lookup. Property reads and writes are passed on to
 * that component, apart from reads of ' oid' and 'recu'. Without a component the passed-on calls
 * answer false.
 */
#include "area/display/VNEvent.h"

#include "CICalendarVEvent.h"

namespace {

constexpr int32_t kOid = PSCode(" oid");
constexpr int32_t kKind = PSCode("kind");
constexpr int32_t kId = PSCode("  id");
constexpr int32_t kStyle = PSCode("STYL");
constexpr int32_t kAddress = PSCode("addr");
constexpr int32_t kName = PSCode("name");
// Answered by GetProperty though kEventItemTable has no row for it.
constexpr int32_t kRecurring = PSCode("recu");

const PSPropertyInfo kEventItemTable[] = {
    {kOid, 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},
    {kKind, 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 1},
    {kId, 1, kPSXMLAttribute, kPSTypeInt, "id", nullptr, 0, 0, 0, 0},
    {kStyle, 1, kPSXMLAttribute, kPSTypeInt, "style", nullptr, 0, 0, 2147483647, 0},
    {kAddress, 1, kPSXMLAttribute, kPSTypeUTF16, "address", nullptr, 0, 0, 0, 0},
    {kName, 1, kPSXMLAttribute, kPSTypeUTF16, "name", nullptr, 0, 0, 0, 0},
    {0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0},
};

// The mark shown before the text of an event of that status (UTF-16), and its length.
const char16_t* StatusMark(int32_t status, int32_t& length) {
  switch (status) {
    case iCal::CICalendarVEvent::eStatus_Confirmed: length = 1; return u"\u2713";
    case iCal::CICalendarVEvent::eStatus_Tentative: length = 3; return u"?? ";
    default: length = 0; return u"";
  }
}

// Looks at the direct children only and stops at the first alarm; a component without a child list
// has none.
bool HasEmbeddedAlarm(const iCal::CICalendarComponent& component) {
  const iCal::CICalendarComponent::ComponentList* embedded = component.GetComponents();
  if (embedded == nullptr) return false;
  for (const iCal::CICalendarComponent* child : *embedded) {
    if (child != nullptr && child->GetType() == iCal::CICalendarComponent::eVALARM) return true;
  }
  return false;
}

}  // namespace

VNEvent::VNEvent(VNView* owner) : PSObject(kPSKindToDo), mOwner(owner) {}

VNEvent::~VNEvent() = default;

iCal::CICalendarDateTime VNEvent::Start() const {
  return mInstance != nullptr ? mInstance->GetInstanceStart() : iCal::CICalendarDateTime();
}

iCal::CICalendarDateTime VNEvent::End() const {
  return mInstance != nullptr ? mInstance->GetInstanceEnd() : iCal::CICalendarDateTime();
}

const PSPropertyInfo* VNEvent::GetPropertyTable() const { return kEventItemTable; }

void VNEvent::SetInstance(const iCal::CICalendarComponentExpanded& instance, const char* text, bool banner,
                          bool starts, bool ends) {
  mInstance = &instance;
  // The cast gives null when the owner is not an event. The status then counts as none: no mark,
  // not cancelled, no alarm.
  mMaster = dynamic_cast<iCal::CICalendarVEvent*>(instance.GetOwner());
  const iCal::CICalendarVEvent* master = MasterEvent();
  const int32_t status = master != nullptr ? master->GetStatus() : iCal::CICalendarVEvent::eStatus_None;
  // The text straight into the item's string, the mark (if any) put before it.
  int32_t markLength = 0;
  const char16_t* mark = StatusMark(status, markLength);
  mText.SetUTF8(text, -1);
  // The mark goes in after SetUTF8 has set the text, since setting the text later would replace
  // it.
  mText.Insert(0, mark, markLength);
  mBanner = banner ? 1 : 0;
  mStarts = starts ? 1 : 0;
  mEnds = ends ? 1 : 0;
  // This flag, the alarm flag and the text are snapshots: a later SetProperty on the component
  // does not refresh them until SetInstance runs again.
  mCancelled = status == iCal::CICalendarVEvent::eStatus_Cancelled ? 1 : 0;
  mHasAlarm = master != nullptr && HasEmbeddedAlarm(*master) ? 1 : 0;
}

bool VNEvent::GetProperty(int32_t code, RWValue& out, int flags) {
  // The item's own number, answered before the component is asked, so it works without an
  // occurrence too. 'kind' is not caught here and comes from the component.
  if (code == kOid) return PSObject::GetProperty(code, out, flags);
  if (code == kRecurring) {
    out.SetBool(mInstance != nullptr && mInstance->IsInstance());
    return true;
  }
  iCal::CICalendarVEvent* master = MasterEvent();
  return master != nullptr && master->GetProperty(code, out, flags);
}

bool VNEvent::SetProperty(int32_t code, const RWValue& value) {
  // The write lands in the component, so every item whose occurrence comes from the same component
  // reads the new value.
  iCal::CICalendarVEvent* master = MasterEvent();
  return master != nullptr && master->SetProperty(code, value);
}
