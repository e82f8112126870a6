// A DIB section read back as a picture, for comparison with an independent decoder, and the
// soundness of its row padding.
#pragma once

#include <windows.h>

#include <QImage>

namespace winport {
struct DecodedBitmap;
}

QImage ImageOfSection(const winport::DecodedBitmap& section);
QImage ImageOfBitmap(HBITMAP bitmap);  // through GetObjectA and GetDIBColorTable
// Bytes of the section's row padding that are not zero (the decoder clears them: padding is no
// data). It reads up to the section's last byte, so ASan also checks the buffer's extent.
int NonzeroPaddingBytes(const DIBSECTION& section);
