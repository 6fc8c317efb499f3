// The services the plug-in installs for the calendar core at initialisation: 'STR#' items from
// its own lists before the host's, and picture data that the host converts (command 533 with a
// blob and a picture variable).
#include "AreaInProcess.h"
#include "MethodModel.h"
#include "StringListModel.h"
#include "core/HostPictureSeam.h"
#include "core/RWValue.h"

namespace {

class HostServices : public AreaInProcess {
 protected:
  // A value of kind 12 holding bytes the host is asked to convert.
  static void PictureData(RWValue& value, const char* bytes) {
    const size_t size = std::strlen(bytes);
    void* copy = std::malloc(size);
    std::memcpy(copy, bytes, size);
    value.SetPictureData(kRWPictureData, copy, static_cast<int64_t>(size), true);
  }
};

TEST_F(HostServices, StringListItemsComeFromTheModuleFirst) {
  auto* lists = host.FindModel<hostsim::StringListModel>();
  lists->SetModuleList(module_->id(), 16000, {u"", u" height: "});
  lists->AddList(16000, {u"host width", u"host height"}, false);
  XF::UString item;
  item.LoadFromStringList(16000, 2);
  EXPECT_EQ(std::u16string(item.Data()), u" height: ");
  item.LoadFromStringList(16000, 1);  // empty in the module's list
  EXPECT_EQ(std::u16string(item.Data()), u"host width");
  item.LoadFromStringList(16000, 3);
  EXPECT_TRUE(item.IsEmpty());
  EXPECT_TRUE(Clean());
}

TEST_F(HostServices, TheHostConvertsPictureData) {
  std::vector<std::pair<int32_t, uint8_t>> seen;  // blob size, kind of the second record
  bool keepPicture = true;
  host.FindModel<hostsim::MethodModel>()->AddCommand(533, u"CONVERT PICTURE", [&](hostsim::MethodCall& call) {
    const int32_t size = call.parameters[0]->value.blob.size;  // out of the packed record
    const uint8_t kind = call.parameters[1]->kind;
    seen.emplace_back(size, kind);
    if (!keepPicture) {
      call.host.pictures().Dispose(call.parameters[1]->value.picture, call.caller);
      call.parameters[1]->kind = eVK_Undefined;
    }
  });
  RWValue data;
  PictureData(data, "host picture bytes");
  void* picture = data.NewHostPicture();
  EXPECT_NE(picture, nullptr);
  HostPictureServices().disposePicture(picture);
  keepPicture = false;
  EXPECT_EQ(data.NewHostPicture(), nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(int32_t{18}, uint8_t{eVK_Picture}));
  EXPECT_TRUE(Clean());
}

}  // namespace
