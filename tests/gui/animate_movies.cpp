/*
 * Builds a movie in memory, with a grey colour table up to 8 bits a pixel and 5-6-5 masks above
 * that, then hands it to WriteEngineMovie in one call.
 */
#include "animate_movies.h"

#include "support/avi_test_support.h"

void WriteMovieThroughCalls(const std::string& path, LONG width, LONG height, WORD bits,
                            int frames, DWORD fps) {
  EngineMovie movie;
  movie.header = HeaderOf(width, height, bits);
  movie.rate = fps;
  if (bits <= 8) {
    movie.palette = GreyRamp(1 << bits);
    movie.header.biClrUsed = 1u << bits;
  } else {
    // The masks go behind the header where a colour table would.
    movie.header.biCompression = BI_BITFIELDS;
    // The palette's three entries must hold exactly these twelve bytes, the red, green and blue
    // mask.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    movie.palette.resize(3);
    std::memcpy(movie.palette.data(), masks, sizeof masks);
  }
  for (int i = 0; i < frames; ++i) movie.frames.push_back(PatternFrame(movie.header, i));
  WriteEngineMovie(path, movie);
}
