// The view an area draws with until the month view joins: it keeps its bounds and shows, and
// answers, nothing.
#include "area/UIEvent.h"
#include "area/VNView.h"

namespace {

class VNEmptyView : public VNView {
 public:
  using VNView::VNView;
  void Rebuild() override {}
  void Draw(const RWRect& /*rect*/) override {}
  bool HandleKey() override { return false; }
  bool HandleMouse(const UIEvent& /*event*/) override { return false; }
  int32_t TrackMouse(const UIEvent& /*event*/) override { return 0; }
  void SetBounds(const RWRect& rect) override { mViewRect = rect; }
  const iCal::CICalendarDateTime& GetCellDate(const VNCell& /*cell*/) override { return mNoDate; }

 private:
  iCal::CICalendarDateTime mNoDate{0, 0, 0};
};

}  // namespace

VNView* CreateMonthView(VNArea* area) { return new VNEmptyView(area); }
