// Pictures written through one older member and read back through another, by way of the
// simulated host: the bytes come back without the 6-byte trailer and the trailer apart.
#include <cstring>

#include "LegacyLayerOnHost.h"
#include "LegacyRoutineCall.h"

namespace {

using hostsim::LegacyRoutineCall;

struct Picture {
  std::string data;
  int32_t info1 = 0;
  int16_t info2 = 0;
};

bool operator==(const Picture& a, const Picture& b) {
  return a.data == b.data && a.info1 == b.info1 && a.info2 == b.info2;
}

std::ostream& operator<<(std::ostream& out, const Picture& p) {
  return out << p.data.size() << " bytes, trailer " << p.info1 << " " << p.info2;
}

class LegacyPictureRoundTrip : public LegacyLayerOnHost {
 protected:
  void SetUp() override {
    LegacyLayerOnHost::SetUp();
    model_.tables.push_back({"T", 0, 0, {{"Photo", 3, 0, 0, 0, 0, ""}}, "", ""});
  }
  int Me() const { return module_->id(); }
  // The bytes of a picture handle read back with GetPictureData and GetPictureInfo.
  static Picture Read(HostHandle picture) {
    Picture p;
    p.data.resize(static_cast<size_t>(GetPictureData(picture, nullptr)));
    GetPictureData(picture, p.data.data());
    GetPictureInfo(picture, &p.info1, &p.info2);
    return p;
  }
};

TEST_F(LegacyPictureRoundTrip, EveryWayInComesBackOut) {
  const Picture sent{std::string("\x00\x0A" "FRAME\xFF\x01", 9), -123456, 0x6006};
  struct Path {
    const char* name;
    std::function<Picture(const Picture&)> roundTrip;
  };
  const std::vector<Path> paths = {
      {"PA_SetPictureField, PA_GetPictureField",
       [&](const Picture& p) {
         PA_SetPictureField(1, 1, p.data.data(), static_cast<int32_t>(p.data.size()), p.info1, p.info2);
         Picture back;
         back.data.resize(64);
         back.data.resize(static_cast<size_t>(PA_GetPictureField(1, 1, back.data.data(), &back.info1, &back.info2)));
         return back;
       }},
      {"PA_SetPictureHandleField, PA_GetPictureHandleField",
       [&](const Picture& p) {
         PA_SetPictureHandleField(1, 1, Handle(p.data), p.info1, p.info2);
         Picture back;
         HostHandle handle = PA_GetPictureHandleField(1, 1, &back.info1, &back.info2);
         back = Read(handle);
         host_.handles().Dispose(handle, Me());
         return back;
       }},
      {"PA_SetPictureVariable, PA_SetVariable, PA_GetVariable, PA_GetPictureVariable",
       [&](const Picture& p) {
         PA_VarBlock record;
         PA_SetPictureVariable(&record, p.data.data(), static_cast<int32_t>(p.data.size()), p.info1, p.info2);
         PA_SetVariable("vPicture", record, 0);
         PA_VarBlock copy = PA_GetVariable("vPicture");
         Picture back;
         back.data.resize(64);
         back.data.resize(static_cast<size_t>(PA_GetPictureVariable(copy, back.data.data(), &back.info1, &back.info2)));
         PA_ClearVariable(&copy);
         return back;
       }},
      {"PA_SetPictureHandleInArray, PA_SetVariable, PA_GetVariable, PA_GetPictureHandleInArray",
       [&](const Picture& p) {
         PA_VarBlock pictures = PA_CreateVariable(eLK_ArrayPicture);
         PA_ResizeArray(&pictures, 1);
         PA_SetPictureHandleInArray(&pictures, 1, Handle(p.data), p.info1, p.info2);
         PA_SetVariable("aPictures", pictures, 0);
         PA_VarBlock copy = PA_GetVariable("aPictures");
         const Picture back = Read(PA_GetPictureHandleInArray(copy, 1, nullptr, nullptr));
         PA_ClearVariable(&copy);
         return back;
       }},
      {"PA_SetPointerValue of a picture field, PA_GetPointerValue",
       [&](const Picture& p) {
         PA_PointerBlock field;
         std::memset(&field, 0, sizeof field);
         field.target.tableField.table = 1;
         field.target.tableField.field = 1;
         PA_VarBlock record;
         PA_SetPictureVariable(&record, p.data.data(), static_cast<int32_t>(p.data.size()), p.info1, p.info2);
         PA_SetPointerValue(&field, record);
         PA_VarBlock copy = PA_GetPointerValue(&field);
         const Picture back = Read(PA_GetPictureHandleVariable(copy, nullptr, nullptr));
         PA_ClearVariable(&copy);
         return back;
       }},
      {"PA_SetPictureParameter, PA_GetPictureParameter",
       [&](const Picture& p) {
         LegacyRoutineCall call(host_);
         call.AddNullHandle();
         PluginBlock block = call.Block();
         PA_SetPictureParameter(&block, 1, p.data.data(), static_cast<int32_t>(p.data.size()), p.info1, p.info2);
         Picture back;
         back.data.resize(64);
         back.data.resize(static_cast<size_t>(PA_GetPictureParameter(&block, 1, back.data.data(), &back.info1, &back.info2)));
         call.TakeOver();
         return back;
       }},
      {"PA_ReturnPicture, the host's handle",
       [&](const Picture& p) {
         LegacyRoutineCall call(host_);
         PluginBlock block = call.Block();
         PA_ReturnPicture(&block, p.data.data(), static_cast<int32_t>(p.data.size()), p.info1, p.info2);
         const HostHandle result = tkpa::LoadAt<HostHandle>(block.result);
         const Picture back = Read(result);
         host_.handles().Dispose(result, Me());
         return back;
       }},
      {"PA_DialTKSetArrayPictureHandle, what the host got",
       [&](const Picture& p) {
         HostHandle handle = Handle(p.data);
         PA_DialTKSetArrayPictureHandle(nullptr, "aPictures", handle, p.info1, p.info2, 1);
         host_.handles().Dispose(handle, Me());
         const std::vector<unsigned char> bytes = model_.RequestsWith(-246).back().bytes;
         HostHandle copy = Handle(std::string(bytes.begin(), bytes.end()));
         const Picture back = Read(copy);
         host_.handles().Dispose(copy, Me());
         return back;
       }},
  };
  for (const Path& path : paths) {
    EXPECT_EQ(path.roundTrip(sent), sent) << path.name;
    EXPECT_EQ(sErrorCode, 0) << path.name;
  }
}

// The host's own picture (-151) arrives without its trailer, the trailer apart.
TEST_F(LegacyPictureRoundTrip, HostPictureArrivesWithoutItsTrailer) {
  model_.picture151 = {'A', 'B', 0x10, 0, 0, 0, 0x20, 0};
  char data[16] = {};
  int32_t info1 = 0;
  int16_t info2 = 0;
  EXPECT_EQ(PA_SendDataRequest151Picture(2, data, &info1, &info2), 2);
  EXPECT_EQ(std::string(data, 2), "AB");
  EXPECT_EQ(info1, 0x10);
  EXPECT_EQ(info2, 0x20);
}

}  // namespace
