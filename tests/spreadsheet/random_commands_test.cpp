// Seeded random sequences of routines with random ids, positions and options, as a careless or
// hostile host method might send them: the module must neither crash nor leak (ASan and UBSan
// watch), whatever stale or foreign ids it is given.
#include <random>

#include "TabrelFixture.h"

namespace tabrel_test {
namespace {

// Parameter kinds of each routine: L longint, W 16-bit, R real, T text.
const char* const kSignatures[115] = {
    "",      "L",     "LT",    "LT",    "L",     "",      "LT",    "LL",    "LLLLL", "LLLL",  // 0-9
    "LLL",   "LLLL",  "LLLLRL", "LLLLT", "LLWL", "LLWL",  "LLLLL", "LLLLL", "LLL",   "LLLLL", // 10-19
    "LLLLTT", "LLLLTT", "LLLLL", "L",   "LL",    "LL",    "L",     "L",     "LL",    "L",     // 20-29
    "LL",    "LL",    "LL",    "LL",    "LL",    "LL",    "LW",    "LT",    "LL",    "LL",    // 30-39
    "LLL",   "LL",    "LL",    "LL",    "LL",    "LLL",   "LL",    "LLL",   "L",     "LL",    // 40-49
    "LL",    "LL",    "LL",    "LL",    "LL",    "LL",    "LL",    "LW",    "LT",    "LL",    // 50-59
    "LL",    "LLL",   "LL",    "LL",    "LL",    "LL",    "LLL",   "LL",    "LLL",   "L",     // 60-69
    "LT",    "LW",    "LL",    "LL",    "LL",    "LL",    "LL",    "LL",    "L",     "L",     // 70-79
    "L",     "L",     "L",     "L",     "L",     "L",     "LL",    "L",     "L",     "L",     // 80-89
    "LL",    "L",     "LL",    "L",     "LL",    "LL",    "LL",    "LLL",   "LL",    "LL",    // 90-99
    "LLL",   "LL",    "LL",    "L",     "L",     "LLL",   "L",     "L",     "LLL",   "LL",    // 100-109
    "LL",    "L",     "L",     "L",     "L"};                                                  // 110-114

class RandomHost {
 public:
  explicit RandomHost(unsigned seed) : rng_(seed) {}

  int Routine() { return Pick(1, 114); }

  int32_t Long() {
    switch (Pick(0, 9)) {
      case 0: return Pick(-3, 60);                      // options
      case 1: return kExtremes[Pick(0, 5)];             // outside every table and sheet
      default: return Pick(0, 7);                       // ids, small rows and columns
    }
  }
  Word Short() { return Word{static_cast<int16_t>(Pick(-2, 400))}; }
  double Real() { return Pick(-1000, 1000) / 7.0; }
  std::u16string Text() {
    static const std::u16string kTexts[] = {u"", u"abc", u"Grüße", u"\U0001F600", u"a\0b", u"Feuille"};
    return kTexts[Pick(0, 5)];
  }

 private:
  static constexpr int32_t kExtremes[6] = {-1, 65536, 256, 70000, INT32_MIN, INT32_MAX};
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::mt19937 rng_;
};

TEST_F(TabrelTest, RandomRoutineSequencesNeverCrash) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    RandomHost random(seed);
    for (int step = 0; step < 3000; ++step) {
      const int routine = random.Routine();
      if (routine == 3) continue;  // saving is covered elsewhere; it only slows the sequence down
      hostsim::RoutineCall call(host_);
      for (const char* kind = kSignatures[routine]; *kind; ++kind) {
        switch (*kind) {
          case 'L': call.AddLong(random.Long()); break;
          case 'W': call.AddShort(random.Short().value); break;
          case 'R': call.AddReal(random.Real()); break;
          case 'T': call.AddText(random.Text()); break;
        }
      }
      if (routine == 78) call.ExpectResult(hostsim::ResultType::Text);
      module_->Call(routine, call);
      if (routine == 5) books_.insert(static_cast<int32_t>(call.Slot()));
    }
    // Delete every workbook a random routine 4 did not already delete.
    for (int32_t book = 1; book <= 64; ++book) Run(4, {book});
    books_.clear();
  }
}

}  // namespace
}  // namespace tabrel_test
