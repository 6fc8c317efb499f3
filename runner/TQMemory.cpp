#include "TQMemory.h"

namespace {

uint64_t sRefusedMemory = 0;

}  // namespace

void TQNoteRefusedMemory() { ++sRefusedMemory; }

TQRefusalWatch::TQRefusalWatch() : start_(sRefusedMemory) {}

bool TQRefusalWatch::Refused() const { return sRefusedMemory != start_; }
