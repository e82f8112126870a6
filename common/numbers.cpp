#include "numbers.h"

#include <cstdint>

int ParseArgumentNumber(const char* text) {
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
  bool negative = *at == '-';
  if (*at == '+' || *at == '-') ++at;
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t value = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    value = value * 10 + (*at - '0');
    if (value > limit) value = limit;  // keeps the product far below 64-bit overflow
  }
  return static_cast<int>(negative ? -value : value);
}
