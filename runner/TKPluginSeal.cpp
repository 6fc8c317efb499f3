// The seal: 8 hexadecimal digits of the text's sum appended to a method text, so that the runner
// recognises a text that has been sealed and not changed since.
//
// The seal is an integrity check, not a protection: anyone who knows this algorithm can seal any
// text. It is kept exactly as it is because sealed texts stored by hosts depend on it.
#include <cstring>

#include "TKPlugin.h"
#include "TQMemory.h"
#include "Utilities.h"

namespace {

// Fixed for good: texts sealed with one constant verify only with the same constant.
constexpr TQLong kSealConstant = 0x13579BDF;
constexpr TQLong kSealWidth = 8;

}  // namespace

TQLong TQSealSum(const char16_t* units, TQLong count) {
  TQLong sum = kSealConstant + count;
  for (TQLong i = 0; units != nullptr && i < count; ++i) sum += static_cast<int16_t>(units[i]);
  return sum;
}

TQLong TQAddSum(PA_Unistring* text) {
  if (text == nullptr) return eTQ_NoText;
  // The sealed text would reach the host cut at its first U+0000, without its seal.
  if (UnistringHoldsZeroUnit(text)) return eTQ_ZeroUnit;
  const TQLong length = UnistringLength(text);
  PA_Unistring seal{};
  DecToHex(TQSealSum(text->text, length), &seal, kSealWidth);
  HostHandle sealed = NewUnicharHandle(length + kSealWidth);
  // Without the memory the text stays as it was, and the caller is told so.
  bool made = sealed != nullptr && seal.text != nullptr;
  if (made) {
    char16_t* out = UnicharHandleText(sealed);
    if (length > 0) std::memcpy(out, text->text, static_cast<size_t>(length) * 2);
    std::memcpy(out + length, seal.text, static_cast<size_t>(kSealWidth) * 2);
    made = SetUnistringText(text, out);
  }
  FreeUnicharHandle(&sealed);
  DisposeUnistringIfAny(&seal);
  return made ? eTQ_OK : eTQ_NoMemory;
}

TQLong TQDelSum(PA_Unistring* text) {
  // The unsealed text would reach the host cut at its first U+0000.
  if (UnistringHoldsZeroUnit(text)) return eTQ_ZeroUnit;
  const TQLong length = UnistringLength(text) - kSealWidth;
  if (length < 0) return eTQ_OK;  // too short to carry a seal: nothing to check
  // A seal that could not be computed, or removed, is not a wrong seal: the host refused memory.
  const TQRefusalWatch watch;
  PA_Unistring seal{};
  DecToHex(TQSealSum(text->text, length), &seal, kSealWidth);
  if (seal.text == nullptr) return eTQ_NoMemory;
  const bool matches = PA_CompareUniBuffers(seal.text, static_cast<int32_t>(kSealWidth),
                                            text->text + length, static_cast<int32_t>(kSealWidth),
                                            0, 0) == 0;
  DisposeUnistringIfAny(&seal);
  // 8 units alone are a seal only when they are the empty text's: a sealed empty method. Any
  // other 8 units are too short to carry a seal over a text, and stay as they are.
  if (!matches) return length == 0 ? eTQ_OK : eTQ_WrongSeal;
  SetUnistringUnits(text, text->text, length);
  return watch.Refused() ? eTQ_NoMemory : eTQ_OK;
}
