// The halftoner's table of 512 pseudo-random values and its read index. The
// table is filled once at start-up; the index persists for the whole run, so
// two identical bilevel fills in a row get different jitter.
#pragma once

#include <cstdint>

namespace kst::render {

constexpr int kRandomTableSize = 512;

// Fills the table from the linear congruential generator
// s <- s * 214013 + 2531011 (mod 2^32), value = (s >> 16) & 0x7FFF, s = 1.
void init_random_table();
// Advances the index (wrapping 511 -> 0) and returns that entry; the first
// read after a reset returns entry 1.
int next_random();
int random_entry(int index);
int random_index();
void set_random_index(int index);
// Index back to 0 (the table itself stays filled).
void reset_random_table();

}  // namespace kst::render
