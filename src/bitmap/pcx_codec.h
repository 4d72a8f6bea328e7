// The PCX run-length code, shared by the PCX loader and writer and the TIFF
// converter: a byte of 0xC0 or more is a count (its low six bits) for the
// byte after it; any other byte stands for itself. The encoder works on the
// bytes of one screen row at a time, so no run ever crosses into the next
// row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_reader.h"

namespace kst::bitmap {

constexpr int kRleMaxRun = 63;
constexpr std::uint8_t kRleCountMark = 0xC0;

// Reads one code: the number of input bytes consumed (1 or 2), 0 at the end
// of the input (a count byte without its value byte is an end too).
int rle_read(platform::ByteReader& in, std::uint8_t& value, int& count);

// Appends one run: the number of bytes written (1 or 2); 0 for a count of 0
// or one above kRleMaxRun.
int rle_put(std::vector<std::uint8_t>& out, std::uint8_t value, int count);

// Appends the code of `bytes`: the number of bytes written, 0 for no input.
std::int32_t rle_encode(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

}  // namespace kst::bitmap
