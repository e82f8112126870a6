#include "dialog_units.h"

#include <climits>
#include <cstdint>

namespace winport {

const char baseUnitAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int MulDivRounded(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  bool negative = (product < 0) != (c < 0);
  uint64_t magnitude = product < 0 ? 0 - static_cast<uint64_t>(product) : product;
  uint64_t divisor = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : c;
  uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (quotient > static_cast<uint64_t>(INT_MAX) + (negative ? 1 : 0)) return -1;
  int64_t value = static_cast<int64_t>(quotient);
  return static_cast<int>(negative ? -value : value);
}

BaseUnits BaseUnitsOf(int alphabetExtent, int fontHeight) {
  return {(alphabetExtent / 26 + 1) / 2, fontHeight};
}

int HorizontalPixels(int units, BaseUnits base) { return MulDivRounded(units, base.x, 4); }

int VerticalPixels(int units, BaseUnits base) { return MulDivRounded(units, base.y, 8); }

PixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, BaseUnits base) {
  return {HorizontalPixels(x, base), VerticalPixels(y, base), HorizontalPixels(cx, base),
          VerticalPixels(cy, base)};
}

int FontPixelHeight(int pointSize, int dotsPerInch) {
  return MulDivRounded(pointSize, dotsPerInch, 72);
}

}  // namespace winport
