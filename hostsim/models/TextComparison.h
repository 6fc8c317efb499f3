// How the simulated host compares texts (selector -611 and the language's = and #): exactly, unit
// by unit, or as people read them, ignoring letter case and the accents of Latin letters.
#pragma once

#include <cstdint>
#include <string>

namespace hostsim {

enum class ComparisonMode { Exact, IgnoreCaseAndAccents };

// -1, 0 or 1.
int CompareTexts(const char16_t* a, int64_t lengthA, const char16_t* b, int64_t lengthB,
                 ComparisonMode mode);
int CompareTexts(const std::u16string& a, const std::u16string& b, ComparisonMode mode);

}  // namespace hostsim
