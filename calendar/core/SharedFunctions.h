// Small functions that several parts of the calendar plug-in share.
#pragma once

#include <cstddef>
#include <cstdint>

// Default virtual operations shared by several classes.
void NoOperation();
bool ReturnFalse();
void* ReturnZero();

// Replaces the UTF-16 block the cell holds with a new heap copy of a non-null, non-empty text,
// or with null (also when the allocation fails). The text may be the cell's own.
void AssignUTF16Copy(char16_t** cell, const char16_t* text);
// Frees the block the cell holds, when there is one, and stores block (whose ownership passes
// to the cell). Blocks are malloc'd.
void ReplaceHeapPointer(void** cell, void* block);

// Index of text in a null-terminated list, without regard to case; -1 when absent or null.
int32_t FindNameInList(const char* text, const char* const* names);

// Compares at most n bytes of two texts with ASCII letters taken without case, as strncasecmp does
// in the "C" locale (n = SIZE_MAX: up to the terminator): -1, 0 or 1. The keywords of styles,
// colours and XML are ASCII; the process's locale must not decide whether they match (a Turkish
// locale folds "I" to no ASCII letter, so "WHITE" would not be "white").
int CompareASCIINoCase(const char* a, const char* b, size_t n = SIZE_MAX);

// Rounds a coordinate to an integer, halves toward zero: floor(x + 0.5) below 0, else ceil(x - 0.5).
double RoundCoordinate(double x);
