// Dialog units to pixels, as the Win32 dialog manager converts them: from the dialog font's
// average character width and height. Plain arithmetic, so that it is tested without a screen.
#pragma once

namespace winport {

// The letters whose extent gives a font's average character width.
extern const char baseUnitAlphabet[];  // "A".."Z" then "a".."z"

struct BaseUnits {
  int x = 0;  // average character width in pixels
  int y = 0;  // character height in pixels
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Win32's MulDiv: a * b / c with a 64-bit product, rounded to the nearest integer and halves away
// from zero; -1 when c is 0 or the result does not fit an int.
int MulDivRounded(int a, int b, int c);

// From the extent of baseUnitAlphabet in pixels and the font's height: the width is
// (extent / 26 + 1) / 2, which rounds the average of the 52 letters to the nearest pixel.
BaseUnits BaseUnitsOf(int alphabetExtent, int fontHeight);

// A dialog-unit length: four horizontal units are one average character width, eight
// vertical units one character height.
int HorizontalPixels(int units, BaseUnits base);
int VerticalPixels(int units, BaseUnits base);
PixelRect DialogUnitsToPixels(int x, int y, int cx, int cy, BaseUnits base);

// The character height in pixels of a font of pointSize at dotsPerInch, as Win32 asks for a
// dialog font (a negative logical height of MulDiv(points, dpi, 72)).
int FontPixelHeight(int pointSize, int dotsPerInch);

}  // namespace winport
