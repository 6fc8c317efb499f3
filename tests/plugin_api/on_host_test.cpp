// The layer used as a plug-in uses it, answered by the host simulator (the test is the probe
// module): what reaches the host from odd but legal use, and what the teardown report says.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LayerOnHost.h"
#include "RecordsModel.h"

namespace {

class OnHost : public LayerOnHost {
 public:
  void SetUp() override {
    LayerOnHost::SetUp();
    records = &host.AddModel<hostsim::RecordsModel>();
  }
  void TearDown() override {
    Clean();
    LayerOnHost::TearDown();
  }
  hostsim::RecordsModel* records = nullptr;
};

// Closing frees a builder's handle: using the builder afterwards, or closing it again, must not
// lock, grow or free that handle a second time (a double free in the host).
TEST_F(OnHost, ABuilderUsedAfterItsCloseIsMissing) {
  const struct {
    const char* name;
    bool query;
    std::function<void(HostHandle)> add;
  } cases[] = {
      {"sort", false, [](HostHandle b) { PA_AddFieldToOrderBy(b, 1, 2, 1); }},
      {"query longint", true, [](HostHandle b) { PA_QueryLongint(b, 1, 2, 0, 1, 5); }},
      {"query text", true,
       [](HostHandle b) {
         char16_t units[] = u"abc";
         PA_Unistring text{3, units, 0, 0};
         PA_QueryString(b, 1, 2, 0, 1, &text);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t missing = c.query ? 4007 : 4006;
    auto close = [&c](HostHandle b) { c.query ? PA_CloseQuery(b) : PA_CloseOrderBy(b); };
    HostHandle builder = c.query ? PA_OpenQuery(1) : PA_OpenOrderBy(1);
    ASSERT_NE(builder, nullptr);
    c.add(builder);
    close(builder);
    EXPECT_EQ(sErrorCode, 0);
    EXPECT_FALSE(host.handles().IsLive(builder));

    host.journal().Clear();
    c.add(builder);
    EXPECT_EQ(sErrorCode, missing);
    close(builder);
    EXPECT_EQ(sErrorCode, missing);
    EXPECT_TRUE(host.journal().empty());
  }
  EXPECT_EQ(records->criteriaCalls().size(), 3u);
}

}  // namespace
