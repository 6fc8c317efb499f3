// The runner's word type and its status answers.
#pragma once

#include <cstdint>

// The runner's `long`: counts, positions, line types, successors and the seal sum. This is the
// width of the macOS x86_64 build (64 bits); the Windows x64 build's `long` is 32 bits, which
// only changes the seal sum of texts whose sum leaves 0 to 2^31 - 1.
using TQLong = int64_t;

// What commands 1 to 4 answer.
enum TQStatus : TQLong {
  eTQ_OK = 0,
  eTQ_WrongSeal = 2,         // the text's last 8 units are not its seal: nothing changed or run
  eTQ_NoText = 3,            // command 1 got no text parameter
  eTQ_ConditionFailed = 4,   // a condition gave no boolean (host error or another kind), or a For loop's increment failed with its counter in range: run stopped
  eTQ_NoMemory = 5,          // the host refused memory or a variable write the command needed: no
                             // line of the method ran (commands 3 and 4), or the text was left as
                             // it was (1 and 2)
  eTQ_ZeroUnit = 6,          // the method text holds a U+0000 unit, which the host's text calls
                             // cannot carry (they end a text there): nothing changed or run
};
