#include "support/avi_movies.h"

#include "support/bmp_builder.h"

#include <gtest/gtest.h>

#include <cstring>

BITMAPINFOHEADER HeaderOf(LONG width, LONG height, WORD bits, DWORD colours) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  header.biSizeImage = StrideOf(width, bits) * static_cast<uint32_t>(height < 0 ? -height : height);
  header.biClrUsed = colours;
  return header;
}

Bytes PatternFrame(const BITMAPINFOHEADER& header, int frame) {
  uint32_t stride = StrideOf(header.biWidth, header.biBitCount);
  uint32_t rowBytes =
      static_cast<uint32_t>((static_cast<uint64_t>(header.biWidth) * header.biBitCount + 7) / 8);
  Bytes pixels(header.biSizeImage, 0);
  for (uint32_t at = 0; at < pixels.size(); ++at) {
    if (at % stride < rowBytes) pixels[at] = static_cast<uint8_t>(at * 7 + frame * 31 + (at >> 8));
  }
  // Bit 15 of a 5-5-5 pixel is unused; ffmpeg decodes it as zero.
  if (header.biBitCount == 16) {
    for (uint32_t at = 1; at < pixels.size(); at += 2) pixels[at] &= 0x7F;
  }
  return pixels;
}

std::vector<RGBQUAD> GreyRamp(int count) {
  std::vector<RGBQUAD> palette(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    palette[static_cast<size_t>(i)] = {static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3),
                                       static_cast<BYTE>(i), 0};
  }
  return palette;
}

Bytes FormatOf(const EngineMovie& movie) {
  Bytes format(sizeof movie.header + movie.palette.size() * sizeof(RGBQUAD));
  std::memcpy(format.data(), &movie.header, sizeof movie.header);
  if (!movie.palette.empty())
    std::memcpy(format.data() + sizeof movie.header, movie.palette.data(),
                movie.palette.size() * sizeof(RGBQUAD));
  return format;
}

void WriteMovieFrames(const std::string& path, const EngineMovie& movie, int count,
                      const std::function<void(int, Bytes&)>& fill) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM plain = nullptr, compressed = nullptr;
  ASSERT_EQ(AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
  AVISTREAMINFOA info;
  std::memset(&info, 0, sizeof info);
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = movie.rate;
  info.dwSuggestedBufferSize = movie.header.biSizeImage;
  SetRect(&info.rcFrame, 0, 0, movie.header.biWidth, movie.header.biHeight);
  ASSERT_EQ(AVIFileCreateStreamA(file, &plain, &info), AVIERR_OK);
  AVICOMPRESSOPTIONS options;
  std::memset(&options, 0, sizeof options);
  options.fccHandler = comptypeDIB;
  options.dwFlags = AVICOMPRESSF_VALID;
  ASSERT_EQ(AVIMakeCompressedStream(&compressed, plain, &options, nullptr), AVIERR_OK);
  Bytes format = FormatOf(movie);
  ASSERT_EQ(AVIStreamSetFormat(compressed, 0, format.data(), static_cast<LONG>(format.size())),
            AVIERR_OK);
  Bytes pixels;
  for (int i = 0; i < count; ++i) {
    fill(i, pixels);
    ASSERT_EQ(AVIStreamWrite(compressed, i, 1, pixels.data(), static_cast<LONG>(pixels.size()),
                             AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_OK)
        << "frame " << i;
  }
  AVIStreamRelease(plain);
  AVIStreamRelease(compressed);
  AVIFileRelease(file);
  AVIFileExit();
}

void WriteEngineMovie(const std::string& path, const EngineMovie& movie) {
  WriteMovieFrames(path, movie, static_cast<int>(movie.frames.size()),
                   [&](int i, Bytes& pixels) { pixels = movie.frames[static_cast<size_t>(i)]; });
}

std::string FourCcAt(const Bytes& bytes, size_t at) {
  if (at + 4 > bytes.size()) return "";
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

void SetFourCc(Bytes& bytes, size_t at, const char* code) {
  for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(code[i]);
}

size_t FindFourCc(const Bytes& bytes, const char* code, size_t from) {
  for (size_t at = from; at + 4 <= bytes.size(); ++at) {
    if (std::memcmp(bytes.data() + at, code, 4) == 0) return at;
  }
  ADD_FAILURE() << code << " not found";
  return 0;
}

// ---- palette changes ---------------------------------------------------------------------------

Bytes RiffChunk(const char* id, const Bytes& data) {
  Bytes out(id, id + 4);
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) out.push_back(0);
  return out;
}

Bytes RiffList(const char* type, const char* listType, const Bytes& body) {
  Bytes data(listType, listType + 4);
  data.insert(data.end(), body.begin(), body.end());
  return RiffChunk(type, data);
}

RGBQUAD PaletteColour(int n, int i) {
  return {uint8_t(i * 3 + n * 90), uint8_t(255 - i + n * 31), uint8_t(i * 7 + n * 50), 0};
}

Bytes PaletteChangeChunk(int first, int count, int entries, int n) {
  Bytes change = {uint8_t(first), uint8_t(count), 0, 0};
  for (int i = first; i < first + entries; ++i) {
    RGBQUAD colour = PaletteColour(n, i);
    change.insert(change.end(), {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0});
  }
  return change;
}

namespace {

Bytes PaletteMovieHeaders(int frames, bool indexed) {
  const uint32_t side = 16;
  Bytes avih, strh, strf;
  for (uint32_t v : {100000u, 0u, 0u, indexed ? 0x10u : 0u, uint32_t(frames), 0u, 1u, 0u, side,
                     side, 0u, 0u, 0u, 0u})
    Put32(avih, v);  // flags: AVIF_HASINDEX
  strh = {'v', 'i', 'd', 's', 0, 0, 0, 0};
  for (uint32_t v : {0x10000u, 0u, 0u, 1u, 10u, 0u, uint32_t(frames), 0u, 0xFFFFFFFFu, 0u, 0u,
                     side | side << 16})
    Put32(strh, v);  // flags: AVISF_VIDEO_PALCHANGES; scale 1, rate 10; rcFrame
  for (uint32_t v : {40u, side, side, 1u | 8u << 16, 0u, side * side, 0u, 0u, 256u, 0u})
    Put32(strf, v);
  for (int i = 0; i < 256; ++i) {
    RGBQUAD colour = PaletteColour(0, i);
    strf.insert(strf.end(), {colour.rgbBlue, colour.rgbGreen, colour.rgbRed, 0});
  }
  Bytes stream = RiffChunk("strh", strh), format = RiffChunk("strf", strf);
  stream.insert(stream.end(), format.begin(), format.end());
  Bytes hdrl = RiffChunk("avih", avih), strl = RiffList("LIST", "strl", stream);
  hdrl.insert(hdrl.end(), strl.begin(), strl.end());
  return RiffList("LIST", "hdrl", hdrl);
}

}  // namespace

Bytes PaletteChangeMovie(const std::vector<Bytes>& changes, bool indexed) {
  Bytes frame, movi, idx1;
  for (int y = 15; y >= 0; --y)  // bottom-up
    for (int x = 0; x < 16; ++x) frame.push_back(uint8_t(y * 16 + x));
  auto add = [&](const char* id, const Bytes& data, uint32_t flags) {
    Bytes entry(id, id + 4);
    for (uint32_t v : {flags, uint32_t(4 + movi.size()), uint32_t(data.size())}) Put32(entry, v);
    idx1.insert(idx1.end(), entry.begin(), entry.end());
    Bytes chunk = RiffChunk(id, data);
    movi.insert(movi.end(), chunk.begin(), chunk.end());
  };
  for (const Bytes& change : changes) {
    add("00db", frame, 0x10);     // AVIIF_KEYFRAME
    add("00pc", change, 0x100);   // AVIIF_NOTIME
  }
  Bytes body = PaletteMovieHeaders(static_cast<int>(changes.size()), indexed);
  Bytes list = RiffList("LIST", "movi", movi);
  body.insert(body.end(), list.begin(), list.end());
  if (indexed) {
    Bytes index = RiffChunk("idx1", idx1);
    body.insert(body.end(), index.begin(), index.end());
  }
  return RiffList("RIFF", "AVI ", body);
}
