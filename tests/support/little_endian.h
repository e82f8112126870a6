// Byte vectors and the little-endian fields that BMP, RIFF and resource fixtures are built of:
// Put appends a field, Get reads one, Set overwrites one in place, With sets one in a copy.
// Get and Set check the offset, so a fixture that reaches past its bytes throws instead of
// reading or writing beyond them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(Bytes& bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

inline uint32_t Get16(const Bytes& bytes, size_t at) {
  return bytes.at(at) | uint32_t{bytes.at(at + 1)} << 8;
}

inline uint32_t Get32(const Bytes& bytes, size_t at) {
  return Get16(bytes, at) | Get16(bytes, at + 2) << 16;
}

inline void Set16(Bytes& bytes, size_t at, uint32_t value) {
  bytes.at(at) = static_cast<uint8_t>(value);
  bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

inline void Set32(Bytes& bytes, size_t at, uint32_t value) {
  Set16(bytes, at, value & 0xFFFF);
  Set16(bytes, at + 2, value >> 16);
}

inline Bytes With16(Bytes bytes, size_t at, uint32_t value) {
  Set16(bytes, at, value);
  return bytes;
}

inline Bytes With32(Bytes bytes, size_t at, uint32_t value) {
  Set32(bytes, at, value);
  return bytes;
}

// The first size bytes: a file cut short.
inline Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}
