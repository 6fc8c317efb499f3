// UTF-8/UTF-16 conversions with one policy for ill-formed input, in a lenient and a strict form.
//
// Ill-formed input is a lone surrogate on the UTF-16 side and, on the UTF-8 side, any byte
// sequence that is not the shortest encoding of a Unicode scalar value: stray continuation bytes,
// overlong forms (C0, C1, E0 80..9F, F0 80..8F), encoded surrogates (ED A0..BF), values beyond
// U+10FFFF (F4 90.., F5..FF, which also covers the old 5- and 6-byte forms) and sequences cut
// short. Noncharacters such as U+FFFF and U+10FFFF are well-formed and convert like any other.
//
// The lenient form never fails: it writes U+FFFD for each lone surrogate and for each maximal
// ill-formed part of UTF-8 (the longest prefix of a sequence that could still have become
// well-formed, else one byte), which is the replacement practice Unicode recommends, so every
// converter that follows it counts the same replacement characters. Use it for text that is shown
// or passed on, where a replacement character is better than losing the whole text.
//
// The strict form answers false at the first ill-formed part and leaves `out` empty. Use it where a
// replacement would silently name something else: file names, keys, identifiers.
//
// The functions keep no state and are safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace tkutf {

inline constexpr char32_t kReplacement = 0xFFFD;

std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

[[nodiscard]] bool ToUtf8Strict(std::u16string_view text, std::string& out);
[[nodiscard]] bool ToUtf16Strict(std::string_view text, std::u16string& out);

}  // namespace tkutf
