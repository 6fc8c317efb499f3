// The sort and query builders, the resource functions and the wrappers that make several host
// calls, run against the simulator with the API layer linked into the test as the probe module:
// the criteria the host receives, the call sequences, and what is left behind at teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Host.h"
#include "HostCall.h"
#include "HostErrors.h"
#include "ProbePaths.h"
#include "RecordsModel.h"
#include "ResourceModel.h"
#include "TKPluginAPI.h"

namespace {

using hostsim::CallContext;

template <typename T>
T At(const std::array<uint8_t, 50>& criterion, size_t offset) {
  T value;
  std::memcpy(&value, criterion.data() + offset, sizeof value);
  return value;
}

class DatabaseOnHost : public ::testing::Test {
 public:
  void SetUp() override {
    module_ = &host.Load(ProbePath("TKProbe"));
    gCallTK = reinterpret_cast<HostCallback>(module_->callback());
    sErrorCode = 0;
    records = &host.AddModel<hostsim::RecordsModel>();
    resources = &host.AddModel<hostsim::ResourceModel>();
    host.journal().Clear();
  }
  void TearDown() override {
    gCallTK = nullptr;
    sErrorCode = 0;
    const hostsim::TeardownReport report = host.Report();
    EXPECT_TRUE(report.Clean()) << report.Text();
  }

  void AnswerBlobsAndServerDataWithSixBytes();

  std::vector<int32_t> Selectors() {
    std::vector<int32_t> selectors;
    for (const auto& entry : host.journal().entries()) selectors.push_back(entry.selector);
    return selectors;
  }
  int16_t CountIn(HostHandle builder) {
    const char* data = PA_LockHandle(builder);
    int16_t count = 0;
    std::memcpy(&count, data + kCriteriaCountOffset, 2);
    PA_UnlockHandle(builder);
    return count;
  }
  void SetCount(HostHandle builder, int16_t count) {
    char* data = PA_LockHandle(builder);
    std::memcpy(data + kCriteriaCountOffset, &count, 2);
    PA_UnlockHandle(builder);
  }

  hostsim::Host host;
  hostsim::Module* module_ = nullptr;
  hostsim::RecordsModel* records = nullptr;
  hostsim::ResourceModel* resources = nullptr;
};

TEST_F(DatabaseOnHost, SortBuilderSendsItsCriteriaAfterTheBlockAndFreesItself) {
  HostHandle builder = PA_OpenOrderBy(3);
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(PA_GetHandleSize(builder), 1522);
  PA_AddFieldToOrderBy(builder, 3, 1, 1);
  PA_AddFieldToOrderBy(builder, 4, -2, 0);
  PA_AddFieldToOrderBy(builder, 4, 7, 0x80);
  EXPECT_EQ(PA_GetHandleSize(builder), 1522 + 150);
  records->Next(eHS_OrderBy, [](CallContext& c) { c.block.error = 33; });
  PA_CloseOrderBy(builder);
  EXPECT_EQ(sErrorCode, 33);
  EXPECT_FALSE(host.handles().IsLive(builder));

  ASSERT_EQ(records->criteriaCalls().size(), 1u);
  const hostsim::CriteriaCall& call = records->criteriaCalls()[0];
  EXPECT_EQ(call.selector, -13);
  EXPECT_TRUE(call.inHandle);
  EXPECT_EQ(call.table, 3);
  const struct { int16_t table, field; uint8_t order; } expected[] = {
      {3, 1, 3}, {4, -2, 5}, {4, 7, 3}};
  ASSERT_EQ(call.criteria.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(At<int16_t>(call.criteria[i], 2), expected[i].field) << i;
    EXPECT_EQ(At<int16_t>(call.criteria[i], 4), expected[i].table) << i;
    EXPECT_EQ(call.criteria[i][6], expected[i].order) << i;
  }
}

TEST_F(DatabaseOnHost, QueryCriteriaCarryTheirValuesAtOffset8AndTheFirstConjunctionIs0) {
  HostHandle builder = PA_OpenQuery(2);
  ASSERT_NE(builder, nullptr);
  char16_t units[] = u"Smith";
  PA_Unistring text{5, units, 0, 0};
  PA_QueryString(builder, 2, 1, 9, 0x104, &text);
  PA_QueryReal(builder, 2, 2, 0x102, 5, -1.25);
  PA_QueryTime(builder, 2, 3, 3, 6, 3600);
  PA_QueryDate(builder, 2, 4, 2, 7, 31, 12, 2024);
  PA_QueryLongint(builder, 2, 5, 2, 8, -70000);
  PA_QueryInteger(builder, 2, 6, 2, 9, -3);
  PA_QueryBoolean(builder, 2, 7, 2, 10, 1);
  EXPECT_EQ(sErrorCode, 0);
  // The builder holds its own copy of the text: the caller may change or free its own.
  units[0] = u'X';
  text.text = nullptr;
  std::u16string seen;
  records->Next(eHS_Query, [&](CallContext& c) {
    const auto* first = reinterpret_cast<const uint8_t*>(&c.block) + sizeof(HostCallBlock);
    const PA_Unistring* value = nullptr;
    std::memcpy(&value, first + 8, sizeof value);
    if (value != nullptr) seen.assign(value->text, static_cast<size_t>(value->length));
  });
  PA_CloseQuery(builder);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_EQ(seen, u"Smith");

  ASSERT_EQ(records->criteriaCalls().size(), 1u);
  const auto& criteria = records->criteriaCalls()[0].criteria;
  ASSERT_EQ(criteria.size(), 7u);
  EXPECT_EQ(criteria[0][0], 0);  // first conjunction forced to 0
  EXPECT_EQ(criteria[0][6], 4);  // low byte of the comparison
  EXPECT_EQ(criteria[1][0], 2);  // later conjunctions keep the caller's low byte
  for (size_t i = 0; i < criteria.size(); ++i) {
    EXPECT_EQ(At<int16_t>(criteria[i], 2), static_cast<int16_t>(i + 1)) << i;
    EXPECT_EQ(At<int16_t>(criteria[i], 4), 2) << i;
  }
  EXPECT_EQ(At<double>(criteria[1], 8), -1.25);
  EXPECT_EQ(At<int32_t>(criteria[2], 8), 3600);
  EXPECT_EQ(At<int16_t>(criteria[3], 8), 31);
  EXPECT_EQ(At<int16_t>(criteria[3], 10), 12);
  EXPECT_EQ(At<int16_t>(criteria[3], 12), 2024);
  EXPECT_EQ(At<int32_t>(criteria[4], 8), -70000);
  EXPECT_EQ(At<int16_t>(criteria[5], 8), -3);
  EXPECT_EQ(criteria[6][8], 1);
}

TEST_F(DatabaseOnHost, MissingAndFullBuildersFailWithoutAHostCall) {
  struct Case {
    const char* name;
    std::function<void(HostHandle)> call;
    bool query;
  };
  const Case cases[] = {
      {"PA_AddFieldToOrderBy", [](HostHandle b) { PA_AddFieldToOrderBy(b, 1, 1, 1); }, false},
      {"PA_QueryString", [](HostHandle b) { PA_QueryString(b, 1, 1, 0, 0, nullptr); }, true},
      {"PA_QueryReal", [](HostHandle b) { PA_QueryReal(b, 1, 1, 0, 0, 1.0); }, true},
      {"PA_QueryTime", [](HostHandle b) { PA_QueryTime(b, 1, 1, 0, 0, 1); }, true},
      {"PA_QueryDate", [](HostHandle b) { PA_QueryDate(b, 1, 1, 0, 0, 1, 1, 2000); }, true},
      {"PA_QueryLongint", [](HostHandle b) { PA_QueryLongint(b, 1, 1, 0, 0, 1); }, true},
      {"PA_QueryInteger", [](HostHandle b) { PA_QueryInteger(b, 1, 1, 0, 0, 1); }, true},
      {"PA_QueryBoolean", [](HostHandle b) { PA_QueryBoolean(b, 1, 1, 0, 0, 1); }, true},
  };
  for (const Case& c : cases) {
    host.journal().Clear();
    c.call(nullptr);
    EXPECT_EQ(sErrorCode, c.query ? 4007 : 4006) << c.name;
    EXPECT_TRUE(host.journal().empty()) << c.name;

    HostHandle builder = c.query ? PA_OpenQuery(1) : PA_OpenOrderBy(1);
    ASSERT_TRUE(PA_SetHandleSize(builder, kBuilderBlockSize + kCriterionSize * kMaxCriteria));
    SetCount(builder, kMaxCriteria);
    const int32_t size = PA_GetHandleSize(builder);
    host.journal().Clear();
    c.call(builder);
    EXPECT_EQ(sErrorCode, c.query ? 4009 : 4008) << c.name;
    // Reading the count is all the layer does: no grow, no sort or query call.
    for (int32_t selector : Selectors()) EXPECT_EQ(selector, eHS_HandleMemory) << c.name;
    EXPECT_EQ(CountIn(builder), kMaxCriteria) << c.name;
    EXPECT_EQ(PA_GetHandleSize(builder), size) << c.name;
    SetCount(builder, kMaxCriteria - 1);
    c.call(builder);  // one below the limit still appends
    EXPECT_EQ(sErrorCode, 0) << c.name;
    EXPECT_EQ(CountIn(builder), kMaxCriteria) << c.name;
    PA_DisposeHandle(builder);
  }
  host.journal().Clear();
  PA_CloseOrderBy(nullptr);
  EXPECT_EQ(sErrorCode, 4006);
  PA_CloseQuery(nullptr);
  EXPECT_EQ(sErrorCode, 4007);
  EXPECT_TRUE(host.journal().empty());
}

TEST_F(DatabaseOnHost, ASortBuilderIsNoQueryBuilderAndTheReverse) {
  HostHandle sort = PA_OpenOrderBy(1);
  HostHandle query = PA_OpenQuery(1);
  PA_AddFieldToOrderBy(sort, 1, 1, 1);
  PA_QueryLongint(query, 1, 2, 0, 1, 5);
  host.journal().Clear();
  PA_QueryLongint(sort, 1, 3, 0, 1, 6);
  EXPECT_EQ(sErrorCode, 4007);
  PA_CloseQuery(sort);
  EXPECT_EQ(sErrorCode, 4007);
  PA_AddFieldToOrderBy(query, 1, 4, 1);
  EXPECT_EQ(sErrorCode, 4006);
  PA_CloseOrderBy(query);
  EXPECT_EQ(sErrorCode, 4006);
  EXPECT_TRUE(host.journal().empty());
  EXPECT_EQ(CountIn(sort), 1);
  EXPECT_EQ(CountIn(query), 1);
  // Each still closes as what it is.
  PA_CloseOrderBy(sort);
  PA_CloseQuery(query);
  ASSERT_EQ(records->criteriaCalls().size(), 2u);
  EXPECT_EQ(records->criteriaCalls()[0].selector, -13);
  EXPECT_EQ(records->criteriaCalls()[1].selector, -14);
  for (const hostsim::CriteriaCall& call : records->criteriaCalls()) {
    ASSERT_EQ(call.criteria.size(), 1u);
    EXPECT_EQ(At<int16_t>(call.criteria[0], 2), call.selector == -13 ? 1 : 2);
  }
}

TEST_F(DatabaseOnHost, ABuilderThatCannotBeLockedIsFreedWithoutCallingTheHost) {
  for (bool query : {false, true}) {
    HostHandle builder = query ? PA_OpenQuery(1) : PA_OpenOrderBy(1);
    host.faults().ErrorOn(eHS_HandleMemory, 1, -108);  // the close call's lock
    query ? PA_CloseQuery(builder) : PA_CloseOrderBy(builder);
    EXPECT_EQ(sErrorCode, -108);
    EXPECT_FALSE(host.handles().IsLive(builder));
  }
  EXPECT_TRUE(records->criteriaCalls().empty());
}

TEST_F(DatabaseOnHost, ModuleCodeRunDuringTheCloseFindsTheBuilderClosed) {
  // While it sorts or searches, the host may run any routine of the module (a host method, an
  // area event); one that still holds the builder must not grow, send or free it again.
  for (bool query : {false, true}) {
    HostHandle builder = query ? PA_OpenQuery(1) : PA_OpenOrderBy(1);
    const auto add = [&](int16_t field) {
      query ? PA_QueryLongint(builder, 1, field, 0, 1, 5) : PA_AddFieldToOrderBy(builder, 1, field, 1);
    };
    add(1);
    int16_t addedDuring = 0, closedDuring = 0;
    size_t callsDuring = 0;
    records->Next(query ? eHS_Query : eHS_OrderBy, [&](CallContext& c) {
      const size_t before = records->criteriaCalls().size();
      add(2);
      addedDuring = sErrorCode;
      query ? PA_CloseQuery(builder) : PA_CloseOrderBy(builder);
      closedDuring = sErrorCode;
      callsDuring = records->criteriaCalls().size() - before;
      c.block.error = 12;
    });
    query ? PA_CloseQuery(builder) : PA_CloseOrderBy(builder);
    const int16_t missing = query ? 4007 : 4006;
    EXPECT_EQ(addedDuring, missing) << query;
    EXPECT_EQ(closedDuring, missing) << query;
    EXPECT_EQ(callsDuring, 0u) << query;
    EXPECT_EQ(sErrorCode, 12) << query;  // the host's answer to the close
    EXPECT_FALSE(host.handles().IsLive(builder)) << query;
    ASSERT_FALSE(records->criteriaCalls().empty());
    EXPECT_EQ(records->criteriaCalls().back().criteria.size(), 1u) << query;
  }
  EXPECT_EQ(records->criteriaCalls().size(), 2u);
}

// Module code that the host runs while a criterion is being appended (here during the size
// request that precedes the growth) appends to the same builder: both criteria reach the host,
// the one appended during the call first, and neither overwrites the other.
TEST_F(DatabaseOnHost, ACriterionAppendedDuringAnAppendIsKept) {
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query" : "sort");
    HostHandle builder = query ? PA_OpenQuery(1) : PA_OpenOrderBy(1);
    const auto add = [&](int16_t field) {
      query ? PA_QueryLongint(builder, 1, field, 1, 2, field * 10)
            : PA_AddFieldToOrderBy(builder, 1, field, 1);
    };
    bool armed = true;
    host.handlers().Override(eHS_HandleMemory, [&](CallContext& c) {
      if (armed && c.block.param1 == eHM_GetSize) {
        armed = false;
        add(8);
      }
      (*c.host.handlers().Model(eHS_HandleMemory, c.block.param1))(c);
    });
    add(3);
    host.handlers().RemoveOverride(eHS_HandleMemory);
    EXPECT_EQ(sErrorCode, 0);
    EXPECT_EQ(CountIn(builder), 2);
    query ? PA_CloseQuery(builder) : PA_CloseOrderBy(builder);
    ASSERT_FALSE(records->criteriaCalls().empty());
    const auto& criteria = records->criteriaCalls().back().criteria;
    ASSERT_EQ(criteria.size(), 2u);
    EXPECT_EQ(At<int16_t>(criteria[0], 2), 8);
    EXPECT_EQ(At<int16_t>(criteria[1], 2), 3);
    if (query) {
      EXPECT_EQ(At<int32_t>(criteria[0], 8), 80);
      EXPECT_EQ(At<int32_t>(criteria[1], 8), 30);
      EXPECT_EQ(criteria[1][0], 1);  // the second criterion keeps its conjunction
    }
  }
}

TEST_F(DatabaseOnHost, FailedGrowthLeavesTheBuilderUsable) {
  HostHandle builder = PA_OpenQuery(1);
  PA_QueryLongint(builder, 1, 1, 0, 1, 5);
  host.faults().FailMemoryOn(1);
  char16_t units[] = u"a";
  PA_Unistring text{1, units, 0, 0};
  PA_QueryString(builder, 1, 2, 1, 1, &text);
  EXPECT_EQ(sErrorCode, -108);
  EXPECT_EQ(CountIn(builder), 1);
  PA_QueryInteger(builder, 1, 3, 1, 1, 2);
  PA_CloseQuery(builder);
  ASSERT_EQ(records->criteriaCalls().size(), 1u);
  EXPECT_EQ(records->criteriaCalls()[0].criteria.size(), 2u);
}

TEST_F(DatabaseOnHost, OpeningWithoutMemoryAnswersNull) {
  host.faults().FailMemoryOn(1);
  EXPECT_EQ(PA_OpenOrderBy(1), nullptr);
  EXPECT_EQ(sErrorCode, -108);
  host.faults().ErrorOn(eHS_HandleMemory, 2, -108);  // the lock after the new handle
  EXPECT_EQ(PA_OpenQuery(1), nullptr);
  EXPECT_EQ(sErrorCode, -108);
}

TEST_F(DatabaseOnHost, OneShotSortAndDialogs) {
  records->Next(eHS_OrderBy, [](CallContext& c) { c.block.error = 7; });
  PA_OrderBy(5, 9, 0);
  EXPECT_EQ(sErrorCode, 7);  // the sort's answer survives the clean-up
  PA_OrderByDialog(5);
  PA_QueryDialog(6);
  ASSERT_EQ(records->criteriaCalls().size(), 3u);
  const hostsim::CriteriaCall& oneShot = records->criteriaCalls()[0];
  EXPECT_TRUE(oneShot.inHandle);
  EXPECT_EQ(oneShot.table, 5);
  EXPECT_EQ(oneShot.field, 9);
  ASSERT_EQ(oneShot.criteria.size(), 1u);
  EXPECT_EQ(At<int16_t>(oneShot.criteria[0], 2), 9);
  EXPECT_EQ(At<int16_t>(oneShot.criteria[0], 4), 5);
  EXPECT_EQ(oneShot.criteria[0][6], 5);
  for (size_t i : {1u, 2u}) {
    EXPECT_FALSE(records->criteriaCalls()[i].inHandle);
    EXPECT_TRUE(records->criteriaCalls()[i].criteria.empty());
  }
  EXPECT_EQ(records->criteriaCalls()[2].selector, -14);
  EXPECT_EQ(sErrorCode, 0);
}

TEST_F(DatabaseOnHost, ABlobFieldIsSetOnlyFromACopyOfTheCallersBytes) {
  // What each set call handed the host: the handle's bytes, or nothing for a null handle (an
  // empty blob). The host takes the handle over and keeps the bytes.
  std::vector<std::vector<unsigned char>> sent;
  records->Always(eHS_SetFieldValue, [&](CallContext& c) {
    const auto handle = static_cast<HostHandle>(c.block.fieldHandle);
    sent.push_back(handle != nullptr ? c.host.handles().Bytes(handle) : std::vector<unsigned char>{});
    if (handle != nullptr) c.host.handles().Dispose(handle, c.caller());
  });
  const unsigned char bytes[] = {1, 0, 0xFF};
  const struct {
    const char* name;
    const void* buffer;
    int32_t size;
    bool failMemory;
    bool sends;
    int16_t error;
  } cases[] = {
      {"three bytes", bytes, 3, false, true, 0},
      {"no bytes", bytes, 0, false, true, 0},
      {"null buffer empties the field", nullptr, 3, false, true, 0},
      {"negative size", bytes, -1, false, false, hostsim::kHostBadReference},
      {"no memory", bytes, 3, true, false, hostsim::kHostMemoryError},
  };
  for (const auto& c : cases) {
    sent.clear();
    sErrorCode = 0;
    if (c.failMemory) host.faults().FailMemoryOn(1);
    PA_SetBlobField(2, 3, c.buffer, c.size);
    EXPECT_EQ(sErrorCode, c.error) << c.name;
    ASSERT_EQ(sent.size(), c.sends ? 1u : 0u) << c.name;
    if (c.sends && c.buffer != nullptr) {
      EXPECT_EQ(sent[0], std::vector<unsigned char>(bytes, bytes + c.size)) << c.name;
    }
    host.faults().Clear();
  }
}

TEST_F(DatabaseOnHost, SetResourceReadsResizesCopiesAndWrites) {
  const int32_t kind = FourCharCode("DATA");
  resources->AddResource(hostsim::ResourceModel::kDatabaseFilePath, kind, 200, {1, 2, 3});
  const int16_t file = PA_GetDatabaseResFile();
  host.journal().Clear();
  const uint8_t bytes[] = {9, 8, 7, 6, 5};
  PA_SetResource(file, kind, 200, bytes, 5);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-312, -434, -434, -434, -434, -316}));
  const auto& entries = host.journal().entries();
  EXPECT_EQ(entries[0].sent.table(), file);
  EXPECT_EQ(entries[0].sent.param(1), kind);
  EXPECT_EQ(entries[0].sent.param(2), 200);
  EXPECT_EQ(entries[0].sent.option1(), 0);
  EXPECT_EQ(entries[1].sent.param(1), eHM_SetSize);
  EXPECT_EQ(entries[1].sent.param(2), 5);
  EXPECT_EQ(entries[2].sent.param(1), eHM_GetSize);  // the resize is checked before the copy
  EXPECT_EQ(entries[3].sent.param(1), eHM_Lock);
  EXPECT_EQ(entries[4].sent.param(1), eHM_Unlock);
  EXPECT_EQ(entries[5].sent.table(), file);
  EXPECT_EQ(entries[5].sent.handle(), entries[0].answered.handle());
  EXPECT_EQ(resources->Bytes(hostsim::ResourceModel::kDatabaseFilePath, kind, 200),
            (std::vector<uint8_t>{9, 8, 7, 6, 5}));

  // A missing resource, or nothing to copy: the read call alone.
  for (const void* buffer : {static_cast<const void*>(bytes), static_cast<const void*>(nullptr)}) {
    host.journal().Clear();
    const int32_t id = buffer != nullptr ? 201 : 200;
    PA_SetResource(file, kind, id, buffer, 5);
    EXPECT_EQ(Selectors(), std::vector<int32_t>{-312});
    EXPECT_EQ(sErrorCode, buffer != nullptr ? hostsim::kResourceNotFound : 0);
  }
  // A failed resize stops before the copy with the memory error.
  host.journal().Clear();
  host.faults().FailMemoryOn(1);
  const std::vector<uint8_t> large(100, 1);
  PA_SetResource(file, kind, 200, large.data(), 100);
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-312, -434}));
  EXPECT_EQ(sErrorCode, -108);
  // A resize the host leaves unanswered reports no error: the size asked after it shows the
  // handle did not grow, and nothing is copied into it or written.
  host.journal().Clear();
  host.faults().NoAnswerOn(-434, 1);
  PA_SetResource(file, kind, 200, large.data(), 100);
  host.faults().Clear();
  EXPECT_EQ(Selectors(), (std::vector<int32_t>{-312, -434, -434}));
  EXPECT_EQ(sErrorCode, -108);
  // A negative size is refused like a size the memory calls cannot make, never as a success.
  host.journal().Clear();
  PA_SetResource(file, kind, 200, bytes, -1);
  EXPECT_EQ(Selectors(), std::vector<int32_t>{-312});
  EXPECT_EQ(sErrorCode, -108);
  EXPECT_EQ(resources->Bytes(hostsim::ResourceModel::kDatabaseFilePath, kind, 200),
            (std::vector<uint8_t>{9, 8, 7, 6, 5}));
}

TEST_F(DatabaseOnHost, ResourcesByKindAndID) {
  const int32_t kind = FourCharCode("TEXT");
  const int16_t file = PA_GetDatabaseResFile();
  const uint8_t data[] = {'a', 'b', 'c', 'd'};
  const int32_t chosen = PA_CreateResource(file, kind, -1, u"first", data, 4);
  EXPECT_EQ(host.journal().last().sent.option1(), 1);
  EXPECT_EQ(host.journal().last().sent.param(2), 0);
  EXPECT_EQ(chosen, 128);
  EXPECT_EQ(PA_CreateResource(file, kind, 300, u"second", data, 2), 300);
  EXPECT_EQ(host.journal().last().sent.option1(), 0);
  EXPECT_EQ(PA_CountResources(file, kind), 2);
  EXPECT_EQ(PA_GetResourceSize(file, kind, 128), 4);
  EXPECT_EQ(PA_GetUniqueResID(file, kind), 301);

  uint8_t buffer[8] = {};
  EXPECT_EQ(PA_GetResource(file, kind, 128, buffer, 2), 2);  // never past the caller's buffer
  EXPECT_EQ(buffer[1], 'b');
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(PA_GetResource(file, kind, 128, nullptr, 0), 4);
  EXPECT_EQ(PA_GetIndexedResource(file, kind, 2, buffer, 8), 2);
  EXPECT_EQ(PA_GetResource(file, kind, 999, buffer, 8), 0);
  EXPECT_EQ(sErrorCode, hostsim::kResourceNotFound);

  char16_t name[256] = u"kept";
  PA_GetResourceName(file, kind, 999, name);
  EXPECT_EQ(std::u16string(name), u"kept");  // left as it was on an error
  PA_SetResourceName(file, kind, 128, u"renamed");
  PA_GetResourceName(file, kind, 128, name);
  EXPECT_EQ(std::u16string(name), u"renamed");

  EXPECT_TRUE(PA_LockResource(file, kind, 128));
  HostHandle handle = PA_GetResourceHandle(file, kind, 128);
  EXPECT_EQ(host.handles().LockCount(handle), 1);
  PA_UnlockResource(file, kind, 128);
  EXPECT_EQ(host.handles().LockCount(handle), 0);
  PA_LockResourceHandle(file, handle);
  EXPECT_EQ(host.handles().LockCount(handle), 1);
  PA_UnlockResourceHandle(file, handle);
  EXPECT_EQ(host.handles().LockCount(handle), 0);
  EXPECT_FALSE(PA_LockResource(file, kind, 999));  // the host leaves option byte 1 at 1

  const int32_t before = PA_GetResourceTimeStamp(file, kind, 128);
  PA_WriteResourceHandle(file, handle);
  EXPECT_GT(PA_GetResourceTimeStamp(file, kind, 128), before);
  PA_ReleaseResourceHandle(file, handle);
  PA_ReleaseResource(file, kind, 300);
  EXPECT_EQ(sErrorCode, 0);

  PA_RemoveResourceByName(file, kind, u"second");
  EXPECT_EQ(PA_CountResources(file, kind), 1);
  EXPECT_EQ(host.handles().Owner(handle), hostsim::kHostOwner);
  PA_DetachResource(file, handle);  // the handle is now the module's
  EXPECT_EQ(PA_CountResources(file, kind), 0);
  EXPECT_EQ(host.handles().Owner(handle), module_->id());
  PA_DisposeHandle(handle);
  EXPECT_EQ(sErrorCode, 0);
}

// IDs the host chooses when one of the kind already holds the int32 limit: no ID lies above it,
// so the host answers the lowest free one from 128 instead of wrapping past the limit.
TEST_F(DatabaseOnHost, ChosenIDsAfterTheInt32Limit) {
  const std::u16string path = hostsim::ResourceModel::kDatabaseFilePath;
  const int32_t kind = FourCharCode("DATA");
  const int16_t file = PA_GetDatabaseResFile();
  const uint8_t data[] = {1, 2};
  const struct {
    const char* name;
    std::vector<int32_t> taken;
    int32_t unique;
  } cases[] = {
      {"none", {}, 128},
      {"below the first free ID only", {-5, 7}, 128},
      {"the limit alone", {INT32_MAX}, 128},
      {"the limit and the first IDs", {128, 129, INT32_MAX, 131}, 130},
      {"one below the limit", {INT32_MAX - 1}, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t id : c.taken) resources->AddResource(path, kind, id, {0});
    EXPECT_EQ(PA_GetUniqueResID(file, kind), c.unique);
    EXPECT_EQ(PA_CreateResource(file, kind, -1, u"chosen", data, 2), c.unique);
    EXPECT_EQ(sErrorCode, 0);
    EXPECT_EQ(resources->Bytes(path, kind, c.unique), std::vector<uint8_t>(data, data + 2));
    for (int32_t id : c.taken) PA_RemoveResourceByID(file, kind, id);
    PA_RemoveResourceByID(file, kind, c.unique);
    EXPECT_EQ(PA_CountResources(file, kind), 0);
  }
}

// A resource's own handle handed back as the data of a new resource, in the same file or
// another: the host refuses it and the handle stays the first resource's, so removing that one
// later loses no other resource's data.
TEST_F(DatabaseOnHost, AResourcesHandleIsNoDataForAnother) {
  const std::u16string path = hostsim::ResourceModel::kDatabaseFilePath;
  const int32_t kind = FourCharCode("DATA");
  resources->AddFile(u"Other.rsr");
  PA_Unistring otherPath = PA_CreateUnistring(u"Other.rsr");
  const int16_t other = PA_OpenResFile(&otherPath);
  PA_DisposeUnistring(&otherPath);
  const int16_t file = PA_GetDatabaseResFile();
  for (const int16_t target : {file, other}) {
    SCOPED_TRACE(target);
    resources->AddResource(path, kind, 128, {1, 2, 3});
    HostHandle handle = PA_GetResourceHandle(file, kind, 128);
    ASSERT_NE(handle, nullptr);
    PA_CreateResourceFromHandle(target, kind, 200, u"copy", handle);
    EXPECT_EQ(sErrorCode, hostsim::kAddResourceFailed);
    EXPECT_EQ(PA_CountResources(target, kind), target == file ? 1 : 0);
    EXPECT_EQ(host.handles().Owner(handle), hostsim::kHostOwner);
    uint8_t buffer[4] = {};
    EXPECT_EQ(PA_GetResource(file, kind, 128, buffer, 4), 3);
    EXPECT_EQ(buffer[2], 3);
    PA_RemoveResourceByID(file, kind, 128);
    EXPECT_EQ(sErrorCode, 0);
  }
  PA_CloseResFile(other);
}

// A resource is made only from a copy of the caller's bytes: when none can be made, the host is
// not asked (it would refuse a missing handle as a bad one, or file a resource with no data) and
// the copy's error is the answer.
TEST_F(DatabaseOnHost, AResourceIsMadeOnlyFromACopyOfTheCallersBytes) {
  const std::u16string path = hostsim::ResourceModel::kDatabaseFilePath;
  const int32_t kind = FourCharCode("DATA");
  const int16_t file = PA_GetDatabaseResFile();
  const uint8_t bytes[] = {4, 5, 6};
  const struct {
    const char* name;
    int32_t size;
    bool failMemory;
    int16_t error;
  } cases[] = {
      {"three bytes", 3, false, 0},
      {"no memory", 3, true, hostsim::kHostMemoryError},
      {"negative size", -1, false, hostsim::kHostBadReference},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.failMemory) host.faults().FailMemoryOn(1);
    host.journal().Clear();
    sErrorCode = 0;
    const int32_t id = PA_CreateResource(file, kind, 300, u"made", bytes, c.size);
    host.faults().Clear();
    EXPECT_EQ(sErrorCode, c.error);
    const std::vector<int32_t> selectors = Selectors();
    const bool created =
        std::find(selectors.begin(), selectors.end(), eHS_CreateResource) != selectors.end();
    EXPECT_EQ(created, c.error == 0);
    EXPECT_EQ(id, c.error == 0 ? 300 : 0);
    EXPECT_EQ(PA_CountResources(file, kind), c.error == 0 ? 1 : 0);
    if (c.error == 0) {
      EXPECT_EQ(resources->Bytes(path, kind, 300), std::vector<uint8_t>(bytes, bytes + 3));
      PA_RemoveResourceByID(file, kind, 300);
    }
  }
}

TEST_F(DatabaseOnHost, ListsCountFirstAndNeverWritePastTheRoomGiven) {
  const int16_t file = PA_GetDatabaseResFile();
  const std::u16string path = hostsim::ResourceModel::kDatabaseFilePath;
  for (int32_t id : {130, 131, 132}) resources->AddResource(path, FourCharCode("ICON"), id, {1});
  resources->AddResource(path, FourCharCode("PICT"), 1, {1});

  EXPECT_EQ(PA_GetResourceIDList(file, FourCharCode("ICON"), nullptr, 0), 3);
  int32_t ids[4] = {-1, -1, -1, -1};
  EXPECT_EQ(PA_GetResourceIDList(file, FourCharCode("ICON"), ids, 2), 3);
  EXPECT_EQ(ids[0], 130);
  EXPECT_EQ(ids[1], 131);
  EXPECT_EQ(ids[2], -1);
  int32_t kinds[2] = {};
  EXPECT_EQ(PA_GetResourceKindList(file, kinds, 2), 2);
  EXPECT_EQ(kinds[1], FourCharCode("PICT"));
  EXPECT_EQ(PA_CountResourceKinds(file), 2);
  EXPECT_EQ(PA_GetIndexedResourceKind(file, 2), FourCharCode("PICT"));
  EXPECT_EQ(host.journal().last().sent.param(3), 2);
  // Handles the list calls answer are freed by the wrappers (the teardown report checks it).

  // Values that cannot be copied out (the lock of the answered list fails) leave the lock's
  // error beside the count, and the caller's array as it was.
  for (bool kindsList : {false, true}) {
    int32_t values[2] = {-1, -1};
    host.faults().ErrorOn(eHS_HandleMemory, 2, -108);  // size, then the lock
    const int32_t count = kindsList ? PA_GetResourceKindList(file, values, 2)
                                    : PA_GetResourceIDList(file, FourCharCode("ICON"), values, 2);
    EXPECT_EQ(count, kindsList ? 2 : 3) << kindsList;
    EXPECT_EQ(sErrorCode, -108) << kindsList;
    EXPECT_EQ(values[0], -1) << kindsList;
    host.faults().Clear();
  }
}

TEST_F(DatabaseOnHost, ResourceFilesOpenCreateUseAndClose) {
  char16_t path[] = u"Extras.rsr";
  PA_Unistring record{10, path, 0, 0};
  EXPECT_EQ(PA_OpenResFile(&record), -1);
  EXPECT_EQ(sErrorCode, hostsim::kFileNotFound);
  EXPECT_EQ(host.journal().last().sent.param(1), FourCharCode("PRez"));
  EXPECT_EQ(host.journal().last().sent.table(), -1);
  const int16_t created = PA_CreateResFile(&record);
  EXPECT_GT(created, 1);
  PA_UseResFile(created);
  EXPECT_EQ(resources->currentFile(), created);
  PA_CloseResFile(created);
  EXPECT_FALSE(resources->IsOpen(created));
  PA_UseResFile(created);
  EXPECT_EQ(sErrorCode, hostsim::kResFileNotOpen);
  PA_UpdateResFile(created);
  EXPECT_EQ(sErrorCode, 0);  // cleared whatever the host answers
  const int16_t opened = PA_OpenResFile(&record);
  EXPECT_TRUE(resources->IsOpen(opened));
}

TEST_F(DatabaseOnHost, StringListsAreResourcesOtherModelsCanRead) {
  resources->AddStringList(hostsim::ResourceModel::kDatabaseFilePath, 15027,
                           {u"January", u"", u"March"});
  const int16_t file = resources->databaseFile();
  EXPECT_EQ(resources->StringListItem(file, 15027, 1), u"January");
  EXPECT_EQ(resources->StringListItem(file, 15027, 2), u"");
  EXPECT_EQ(resources->StringListItem(file, 15027, 3), u"March");
  EXPECT_FALSE(resources->StringListItem(file, 15027, 4));
  EXPECT_FALSE(resources->StringListItem(file, 15028, 1));
  EXPECT_EQ(PA_CountResources(file, FourCharCode("STR#")), 1);
}

// A builder whose count announces more criteria than its handle holds is refused: the host
// reads none of them, answers -50, and reports the module.
class CriteriaBeyondTheHandle : public DatabaseOnHost {
 public:
  void TearDown() override {
    gCallTK = nullptr;
    sErrorCode = 0;
  }
};

TEST_F(CriteriaBeyondTheHandle, AreRefusedAndReported) {
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query" : "sort");
    HostHandle builder = query ? PA_OpenQuery(1) : PA_OpenOrderBy(1);
    query ? PA_QueryLongint(builder, 1, 1, 0, 1, 5) : PA_AddFieldToOrderBy(builder, 1, 1, 1);
    SetCount(builder, 3);
    query ? PA_CloseQuery(builder) : PA_CloseOrderBy(builder);
    EXPECT_EQ(sErrorCode, -50);
    ASSERT_FALSE(records->criteriaCalls().empty());
    EXPECT_TRUE(records->criteriaCalls().back().criteria.empty());
    const hostsim::TeardownReport report = host.Report();
    ASSERT_FALSE(report.problems.empty());
    EXPECT_EQ(report.problems.back().what,
              "selector " + std::to_string(query ? eHS_Query : eHS_OrderBy) +
                  ": 3 criteria announced beyond the block's memory");
    EXPECT_EQ(report.problems.back().moduleId, module_->id());
    EXPECT_TRUE(report.leaks.empty()) << report.Text();
  }
  EXPECT_EQ(host.Report().problems.size(), 2u);
}

// Wrappers that copy a handle the host answers into the caller's buffer free that handle.
// Blob fields and data from the server are answered with the bytes 1 to 6 in a new handle.
void DatabaseOnHost::AnswerBlobsAndServerDataWithSixBytes() {
  auto answerHandle = [](CallContext& c) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    HostHandle h = c.host.handles().NewWithBytes(bytes, 6, c.caller());
    if (c.selector == eHS_GetFieldValue)
      c.block.fieldHandle = h;
    else
      c.block.handle = h;
  };
  for (int32_t selector : {int32_t(eHS_GetFieldValue), int32_t(eHS_ReceiveDocumentFromServer),
                           int32_t(eHS_ReceiveDataFromServer)})
    records->Always(selector, answerHandle);
}

TEST_F(DatabaseOnHost, AnsweredDataIsCopiedAndFreed) {
  AnswerBlobsAndServerDataWithSixBytes();
  uint8_t buffer[4] = {};
  EXPECT_EQ(PA_GetBlobField(1, 2, buffer, 4), 4);
  EXPECT_EQ(buffer[3], 4);
  EXPECT_EQ(PA_ReceiveDocumentFromServer(u"doc", buffer, 3), 3);
  EXPECT_EQ(PA_ReceiveDataFromServer(1, 2, 3, nullptr, 0), 6);
  EXPECT_EQ(sErrorCode, 0);

  // A refused receive: the host's error, 0, nothing written.
  records->Always(eHS_ReceiveDataFromServer, [](CallContext& c) { c.block.error = -20; });
  std::memset(buffer, 0xAB, sizeof buffer);
  EXPECT_EQ(PA_ReceiveDataFromServer(1, 2, 3, buffer, 4), 0);
  EXPECT_EQ(sErrorCode, -20);
  EXPECT_EQ(buffer[0], 0xAB);
}

// Bytes the host answered but that cannot be copied into the caller's buffer (the transfer or,
// for a buffer smaller than the data, the lock fails) leave that error beside the count of 0:
// without it the answer reads as an empty blob, resource or document.
TEST_F(DatabaseOnHost, DataThatCannotBeCopiedOutIsAnErrorNotAnEmptyAnswer) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  AnswerBlobsAndServerDataWithSixBytes();
  const int32_t kind = FourCharCode("DATA");
  resources->AddResource(hostsim::ResourceModel::kDatabaseFilePath, kind, 300,
                         std::vector<uint8_t>(bytes, bytes + 6));
  const int16_t file = PA_GetDatabaseResFile();
  using Read = std::function<int32_t(uint8_t*, int32_t)>;
  const struct {
    const char* name;
    Read read;
  } reads[] = {
      {"PA_GetBlobField", [](uint8_t* b, int32_t n) { return PA_GetBlobField(1, 2, b, n); }},
      {"PA_GetResource",
       [&](uint8_t* b, int32_t n) { return PA_GetResource(file, kind, 300, b, n); }},
      {"PA_GetIndexedResource",
       [&](uint8_t* b, int32_t n) { return PA_GetIndexedResource(file, kind, 1, b, n); }},
      {"PA_ReceiveDocumentFromServer",
       [](uint8_t* b, int32_t n) { return PA_ReceiveDocumentFromServer(u"doc", b, n); }},
      {"PA_ReceiveDataFromServer",
       [](uint8_t* b, int32_t n) { return PA_ReceiveDataFromServer(1, 2, 3, b, n); }},
  };
  const struct {
    const char* name;
    int32_t selector;
    int32_t room;
  } faults[] = {
      {"transfer", eHS_HandleTransfer, 8},
      {"lock", eHS_HandleMemory, 4},  // the first memory call is the lock of the larger data
  };
  for (const auto& r : reads) {
    uint8_t buffer[8] = {};
    EXPECT_EQ(r.read(buffer, 8), 6) << r.name;
    EXPECT_EQ(sErrorCode, 0) << r.name;
    for (const auto& f : faults) {
      std::memset(buffer, 0xAB, sizeof buffer);
      host.faults().ErrorOn(f.selector, 1, -108);
      EXPECT_EQ(r.read(buffer, f.room), 0) << r.name << " " << f.name;
      EXPECT_EQ(sErrorCode, -108) << r.name << " " << f.name;
      EXPECT_EQ(buffer[0], 0xAB) << r.name << " " << f.name;
      host.faults().Clear();
    }
  }
}

}  // namespace
