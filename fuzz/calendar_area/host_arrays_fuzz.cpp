// Fuzz target of the binding of a calendar area to host arrays: the input chooses the names the
// settings record binds, each host array's kind, count and raw elements (dates with any month,
// reals of any bits, times of any size, texts that are null or of any length; now and then a
// header counting more elements than the storage holds), the display
// options and the range; then the area synchronises, rebuilds, draws on a small surface,
// follows the clock and is deleted. Nothing may crash, hang or trip the sanitizers.
//
// The area's code runs in this process, answered by the host simulator as the probe module.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CalendarSession.h"
#include "VarValues.h"
#include "VariableModel.h"
#include "VariableStore.h"
#include "core/PSPropertyInfo.h"
#include "gdiplus/draw_log.h"

namespace {

// The input, read byte by byte; zeros once it runs out.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Short() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  void Bytes(void* out, size_t n) {
    auto* p = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) p[i] = Byte();
  }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Kinds an array name may turn out to have: the accepted ones, the older text arrays, other
// arrays, a scalar and none at all.
constexpr uint8_t kKinds[] = {eVK_ArrayDate, eVK_ArrayText, eVK_ArrayReal, eVK_ArrayInteger, eVK_ArrayLongint,
                              eVK_ArrayTime, 18,            21,            eVK_ArrayBoolean, eVK_ArrayPicture,
                              eVK_Longint,   eVK_Undefined};

calendar_session::Session& TheSession() {
  static calendar_session::Session session(240, 200, 1618480800000);  // 2021-04-15 10:00:00 UTC
  tkgdip::SetDrawLogEnabled(false);
  return session;
}

// The kind an array of each role should have, most of the time: dates, texts, numbers, times.
enum class Role { Dates, Texts, Numbers, Times };
constexpr Role kRoles[] = {Role::Dates,   Role::Texts,   Role::Texts,   Role::Numbers, Role::Numbers, Role::Numbers,
                           Role::Times,   Role::Dates,   Role::Numbers, Role::Numbers, Role::Dates,   Role::Dates,
                           Role::Texts,   Role::Texts,   Role::Numbers, Role::Numbers, Role::Numbers, Role::Numbers};

uint8_t KindFor(Role role, uint8_t pick) {
  if (pick % 4 == 0) return kKinds[(pick / 4) % sizeof kKinds];  // any kind at all
  switch (role) {
    case Role::Dates: return eVK_ArrayDate;
    case Role::Texts: return eVK_ArrayText;
    case Role::Times: return pick % 2 != 0 ? eVK_ArrayTime : eVK_ArrayLongint;
    case Role::Numbers: break;
  }
  const uint8_t numbers[] = {eVK_ArrayReal, eVK_ArrayInteger, eVK_ArrayLongint};
  return numbers[pick % 3];
}

// One array variable made from the input, as the host keeps it.
void MakeArray(calendar_session::Session& s, Input& in, const std::u16string& name, uint8_t kind) {
  hostsim::VariableStore& store = s.host().FindModel<hostsim::VariableModel>()->store();
  if (kind == eVK_Undefined) return;
  if (kind == eVK_Longint) {
    PA_VarBlock value{};
    value.kind = eVK_Longint;
    value.value.longint = static_cast<int32_t>(in.Short());
    store.Assign(hostsim::Scope::Process, name, value);
    return;
  }
  const uint8_t countByte = in.Byte();
  const int32_t count = countByte == 255 ? 40000 : countByte % 48;  // 40000 rows: past int16
  if (!IsArrayKind(kind)) {
    // The older text-array kinds: a header the host would never hand out with elements.
    PA_VarBlock value{};
    value.kind = kind;
    value.value.array.count = count;
    store.Assign(hostsim::Scope::Process, name, value);
    return;
  }
  if (!store.DeclareArray(hostsim::Scope::Process, name, kind, count)) return;
  PA_VarBlock* array = store.FindMutable(hostsim::Scope::Process, name);
  if (array == nullptr || array->value.array.elements == nullptr) return;
  // Now and then a header that counts more elements than its storage holds, as a host short of
  // memory for the copy it answers may hand over.
  const uint8_t cut = in.Byte();
  int32_t held = count;
  if (cut % 8 == 0 && count > 0) {
    held = cut / 8 % count;
    s.host().handles().Resize(array->value.array.elements, static_cast<int32_t>(ArrayStorageBytes(kind, held)),
                              hostsim::kHostOwner);
  }
  auto* data = reinterpret_cast<unsigned char*>(*array->value.array.elements);
  const int32_t size = ArrayElementSize(kind);
  for (int32_t i = 1; i <= held && !in.Empty(); ++i) {
    unsigned char* element = data + static_cast<size_t>(i) * static_cast<size_t>(size);
    if (kind == eVK_ArrayText) {
      // Null texts with any length, or host texts of any units.
      PA_Unistring text{};
      const uint8_t length = in.Byte();
      if (length % 3 == 0) {
        text.length = static_cast<int32_t>(in.Short()) - 100;
      } else {
        std::u16string units;
        for (uint8_t k = 0; k < length % 12; ++k) units.push_back(static_cast<char16_t>(in.Short()));
        text = s.host().strings().Create(units, hostsim::kHostOwner);
      }
      std::memcpy(element, &text, sizeof text);
    } else if (kind == eVK_ArrayDate && in.Byte() % 4 != 0) {
      // Mostly days around the displayed range, else any three int16 (months 0, 13, -1...).
      const uint8_t pick = in.Byte();
      const PA_VarDate date{static_cast<int16_t>(1 + pick % 31), static_cast<int16_t>(3 + pick % 3), 2021};
      std::memcpy(element, &date, sizeof date);
    } else if (kind != eVK_ArrayPicture && size > 0) {
      in.Bytes(element, static_cast<size_t>(size));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  calendar_session::Session& s = TheSession();
  Input in(data, size);

  // The area, from 10 by 10 units, with its settings record.
  PA_AreaRect rect{};
  rect.top = static_cast<int16_t>(in.Byte() % 40);
  rect.left = static_cast<int16_t>(in.Byte() % 40);
  rect.bottom = static_cast<int16_t>(rect.top + 10 + in.Byte() % 150);
  rect.right = static_cast<int16_t>(rect.left + 10 + in.Byte() % 190);
  calendar_session::SessionArea session(s, rect);
  VNArea* area = session.area();
  if (area == nullptr) return 0;
  VNAdvancedProperties* settings = session.settings();

  settings->highlight_mode = static_cast<int16_t>(in.Byte() % 4);
  settings->event_marker = static_cast<int16_t>(in.Byte() % 3);
  settings->word_wrap = static_cast<int16_t>(in.Byte() % 2);
  settings->show_time = static_cast<int16_t>(in.Byte() % 2);
  settings->show_header = in.Byte() % 2;
  settings->banner_frame = static_cast<int16_t>(in.Byte() % 3);
  settings->extend_frame = in.Byte() % 2;
  area->SetUnusedDaysMode(in.Byte() % 3);
  area->SetShowsMonthPrefix(in.Byte() % 2 != 0);
  const uint8_t hidden = in.Byte();
  for (int day = 0; day < 7; ++day) area->VisibleWeekdays()[day] = (hidden >> day & 1) == 0 ? 1 : 0;
  gFirstDayOfWeek = in.Byte() % 9 - 1;
  // Mostly a range of a few weeks around April 2021; now and then any dates, reversed or far off.
  const uint8_t rangePick = in.Byte();
  for (const int32_t code : {PSCode("datS"), PSCode("datE")}) {
    RWValue date;
    const uint8_t pick = in.Byte();
    if (rangePick % 4 != 3) {
      date.SetDate(1 + pick % 28, code == PSCode("datS") ? 3 + pick % 2 : 4 + pick % 3, 2021);
    } else {
      date.SetDate(1 + pick % 31, 1 + (pick >> 5) % 12, pick % 7 == 0 ? in.Short() : 2021);
    }
    area->SetProperty(code, date);
  }

  XF::UString* names[] = {&settings->event_dates,        &settings->event_text,       &settings->event_fonts,
                          &settings->event_sizes,        &settings->event_styles,     &settings->event_colors,
                          &settings->event_times,        &settings->icon_dates,       &settings->icon_numbers,
                          &settings->icon_sizes,         &settings->banner_start_dates, &settings->banner_end_dates,
                          &settings->banner_text,        &settings->banner_fonts,     &settings->banner_sizes,
                          &settings->banner_styles,      &settings->banner_foreground_colors,
                          &settings->banner_background_colors};
  static_assert(sizeof names / sizeof names[0] == sizeof kRoles / sizeof kRoles[0]);
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    const uint8_t choice = in.Byte();
    if (choice % 8 == 0) continue;  // left empty
    // Each name its own array, or now and then one another name has.
    const size_t array = choice % 8 == 1 ? (choice >> 3) % 18 : i;
    const std::u16string name = u"a" + std::u16string(1, static_cast<char16_t>(u'A' + array));
    names[i]->SetUTF16(name.c_str(), -1);
    if (array == i) MakeArray(s, in, name, KindFor(kRoles[i], in.Byte()));
  }
  settings->changed = 1;
  session.Update();  // binding, rebuild and drawing
  settings->changed = 1;
  settings->SyncFromArrays();
  session.Update();
  tkwin::SetClock(1000000, 1618480800000 + int64_t{in.Byte()} * 3600 * 1000);
  session.Send(0);  // idle: today's cell and the happening-now marks follow the clock
  s.host().FindModel<hostsim::VariableModel>()->store().Clear();
  gFirstDayOfWeek = 0;
  return 0;
}
