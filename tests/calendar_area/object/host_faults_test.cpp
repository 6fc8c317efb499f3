// The calendar area when the host fails the calls its events make: each call the events of an
// area's life make (the area's name command, the process number, the key, the callback method,
// the redraw request, the clip mode, the icon array, the picture) answered with an error or left
// unanswered, and every memory request failing. The events run through without touching memory
// they do not own (under the sanitizer), a key the host does not report is not taken, a picture
// the host does not make is no picture; once the host answers again the same area draws, takes
// clicks and is deleted, and nothing the host made for it is left behind.
#include "AreaInProcess.h"
#include "MethodModel.h"
#include "area/settings/VNAdvancedProperties.h"
#include "gdiplus/draw_log.h"

namespace {

class AreaHostFaults : public AreaInProcessOnWindow {
 protected:
  void SetUp() override {
    AreaInProcessOnWindow::SetUp();
    host.FindModel<hostsim::MethodModel>()->AddMethod(u"mCalendar", 700, [](hostsim::MethodCall& call) {
      call.ReturnLongint(0);
    });
  }

  // Creation, the callback and an icon array set, then an update, a click, a key, an idle event,
  // a redraw request, the focus, a drawing into the window's context and a picture. Answers the
  // picture (null when none was made).
  HostPicture LiveThrough(InProcessArea& area) {
    area.Send(16);
    VNArea* made = area.Area();
    if (made == nullptr) return nullptr;
    RWValue name;
    name.SetUTF16(u"mCalendar", false);
    made->SetProperty(PSCode("apcb"), name);
    made->GetAdvancedProperties(true)->icon_dates.SetUTF16(u"aIconDates", 10);
    Draw(area);
    area.Send(1, -7, 50, 100);
    area.Send(0);
    areas.SetPendingKey({static_cast<int16_t>(u'k'), 0x41, {0, 0, 0}});
    keyAnswer = Val(area.Send(3, -7).value);
    area.Send(72);
    area.Send(20);
    made->SetDirty(true);
    area.Send(29, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));
    return made->RenderToPicture();
  }

  static size_t StringsDrawn() {
    size_t n = 0;
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog()) n += record.op == tkgdip::DrawOp::String;
    return n;
  }

  // Once the host answers again: the area draws its month, takes a click inside it, makes a
  // picture and is deleted, leaving nothing of the host's behind.
  void AnswersAgain(InProcessArea& area) {
    VNArea* made = area.Area();
    if (made == nullptr) {
      ADD_FAILURE() << "the area is gone";
      return;
    }
    made->SetDirty(true);
    tkgdip::ClearDrawLog();
    Draw(area);
    EXPECT_GT(StringsDrawn(), 0u) << "the month is drawn";
    EXPECT_FALSE(made->IsDirty());
    EXPECT_NE(Val(area.Send(1, -7, 50, 100).value), 112) << "a click inside the area is the area's";
    const HostPicture after = made->RenderToPicture();
    EXPECT_NE(after, nullptr);
    if (after != nullptr) PA_DisposePicture(after);
    area.Send(17);
    EXPECT_EQ(area.reference(), 0);
    EXPECT_EQ(area.Area(), nullptr);
    EXPECT_TRUE(Clean());
  }

  int64_t keyAnswer = 0;
};

TEST_F(AreaHostFaults, AnAreaLivesThroughCallsTheHostFailsAndWorksOnceItAnswersAgain) {
  // selector 0: every memory request fails instead.
  const struct {
    const char* what;
    int32_t selector;
  } calls[] = {{"area name command", eHS_ExecuteCommandByID},
               {"process number", eHS_CurrentProcessNumber},
               {"key", eHS_GetKey},
               {"callback lookup", eHS_GetMethodID},
               {"callback method", eHS_ExecuteMethodByID},
               {"redraw request", eHS_RedrawArea},
               {"clip mode", eHS_SetPluginAreaClipMode},
               {"icon array", eHS_GetVariable},
               {"new picture", eHS_CreatePicture},
               {"memory", 0}};
  for (const auto& call : calls) {
    for (const bool answered : {true, false}) {
      if (call.selector == 0 && !answered) continue;
      SCOPED_TRACE(testing::Message() << call.what << (answered ? ": error" : ": no answer"));
      InProcessArea area{{0, 0, 100, 200}, window, dc};
      const size_t journalled = host.journal().size();
      if (call.selector == 0) {
        host.faults().FailMemoryOn(0);
      } else if (answered) {
        host.faults().ErrorOn(call.selector, 0, hostsim::kHostMemoryError);
      } else {
        host.faults().NoAnswerOn(call.selector, 0);
      }
      const HostPicture picture = LiveThrough(area);
      host.faults().Clear();
      bool failed = call.selector == 0;
      for (size_t i = journalled; i < host.journal().size(); ++i)
        failed = failed || (host.journal()[i].selector == call.selector && host.journal()[i].faulted);
      EXPECT_TRUE(failed) << "the area made the call the host failed";
      // A key the host does not report is neither taken nor refused.
      if (call.selector == eHS_GetKey) {
        EXPECT_EQ(keyAnswer, -7);
      }
      if (call.selector == eHS_CreatePicture) {
        EXPECT_EQ(picture, nullptr);
      }
      if (picture != nullptr) PA_DisposePicture(picture);
      AnswersAgain(area);
    }
  }
}

}  // namespace
