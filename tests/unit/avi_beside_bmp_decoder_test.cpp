// The AVI reader and the BMP decoder in one program, as the preview links them: each once had a
// class of the same name and another layout, and whichever constructor the linker kept wrote
// past the other's object. Under AddressSanitizer a recurrence shows here as a heap overflow.
#include "support/avi_movies.h"
#include "support/test_support.h"

#include "avi_reader.h"
#include "bmp_decoder.h"

#include <gtest/gtest.h>

namespace {

// A 2x2 24-bit BMP worked out by hand: 14-byte file header, 40-byte info header, then two
// bottom-up rows of 6 pixel bytes each padded to 8.
Bytes TwoByTwoBmp() {
  Bytes file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
                0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0};
  Bytes rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

TEST(ReaderBesideDecoder, BitmapDecodedThenMovieOfItReadBack) {
  TempDir dir;
  std::string bmpPath = dir.Path("frame.bmp");
  Bytes bmp = TwoByTwoBmp();
  WriteBytes(bmpPath, bmp);
  winport::DecodedBitmap fromFile, fromMemory;
  ASSERT_TRUE(winport::DecodeBmpFile(bmpPath.c_str(), fromFile));
  ASSERT_TRUE(winport::DecodeBmpFromMemory(bmp.data(), bmp.size(), fromMemory));
  ASSERT_EQ(fromFile.header.biSizeImage, 16u);
  Bytes pixels(fromFile.pixels.get(), fromFile.pixels.get() + 16);
  EXPECT_EQ(pixels, Bytes(bmp.begin() + infoHeaderEnd, bmp.end()));

  EngineMovie movie;
  movie.header = fromFile.header;
  movie.frames = {pixels, pixels};
  std::string aviPath = dir.Path("movie.avi");
  WriteEngineMovie(aviPath, movie);
  winport::AviReader fromDisk, fromBytes;
  ASSERT_TRUE(fromDisk.Open(aviPath.c_str()));
  Bytes avi = ReadBytes(aviPath);
  ASSERT_TRUE(fromBytes.OpenMemory(avi.data(), avi.size()));
  for (const winport::AviReader* reader : {&fromDisk, &fromBytes}) {
    ASSERT_EQ(reader->FrameCount(), 2);
    std::vector<BYTE> frame;
    ASSERT_TRUE(reader->ReadFrame(1, frame));
    EXPECT_EQ(Bytes(frame.begin(), frame.end()), pixels);
  }
}

}  // namespace
