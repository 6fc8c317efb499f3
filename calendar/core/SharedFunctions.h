// Small functions that several parts of the calendar plug-in share.
#pragma once

#include <cstdint>

// Default virtual operations shared by several classes.
void NoOperation();
bool ReturnFalse();
void* ReturnZero();

// Frees the UTF-16 block the cell holds and sets it to null; then, for a non-null, non-empty
// text, stores a new heap copy (the cell stays null when the allocation fails).
void AssignUTF16Copy(char16_t** cell, const char16_t* text);
// Frees the block the cell holds, when there is one, and stores block (whose ownership passes
// to the cell). Blocks are malloc'd.
void ReplaceHeapPointer(void** cell, void* block);

// Index of text in a null-terminated list, without regard to case; -1 when absent or null.
int32_t FindNameInList(const char* text, const char* const* names);

// Rounds a coordinate to an integer, halves toward zero: floor(x + 0.5) below 0, else ceil(x - 0.5).
double RoundCoordinate(double x);
