// Shared by the AVI tests: scratch folders in the build tree, movies written through the
// AVIFile calls exactly as the movie engine makes them, and ffprobe/ffmpeg as oracles.
#pragma once

#include <vfw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using Bytes = std::vector<uint8_t>;

// A fresh folder under the build's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::filesystem::create_directories(AVI_TEST_TEMP);
    std::string pattern = std::string(AVI_TEST_TEMP) + "/avi.XXXXXX";
    path = mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string Path(const std::string& name) const { return path + "/" + name; }

 private:
  std::string path;
};

inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t U32At(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

inline void PutU32(Bytes& bytes, size_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

inline std::string FourCcAt(const Bytes& bytes, size_t at) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

// Runs a shell command and gives its standard output.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  int result = pclose(pipe);
  if (status != nullptr) *status = result;
  return output;
}

// What ffprobe sees of a movie's streams: width, height, rate, counted frames.
struct Probe {
  int streams = 0;
  std::string codec;
  int width = 0;
  int height = 0;
  std::string rate;
  long frames = -1;
  std::string pixelFormat;
};

inline std::string ProbeField(const std::string& text, const std::string& key) {
  size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return text.substr(at, text.find('\n', at) - at);
}

inline Probe ProbeMovie(const std::string& path) {
  std::string text = "\n" + RunCommand(
                                "ffprobe -v error -count_frames -show_entries "
                                "stream=codec_type,codec_name,width,height,r_frame_rate,"
                                "nb_read_frames,pix_fmt -of default=nw=1 '" +
                                path + "'");
  Probe probe;
  for (size_t at = 0; (at = text.find("\ncodec_type=", at)) != std::string::npos; ++at)
    ++probe.streams;
  probe.codec = ProbeField(text, "codec_name");
  probe.width = static_cast<int>(std::strtol(ProbeField(text, "width").c_str(), nullptr, 10));
  probe.height = static_cast<int>(std::strtol(ProbeField(text, "height").c_str(), nullptr, 10));
  probe.rate = ProbeField(text, "r_frame_rate");
  std::string frames = ProbeField(text, "nb_read_frames");
  probe.frames = frames.empty() ? -1 : std::atol(frames.c_str());
  probe.pixelFormat = ProbeField(text, "pix_fmt");
  return probe;
}

// Every frame decoded by ffmpeg to packed top-down rows of pixelFormat.
inline Bytes DecodeMovie(const std::string& path, const std::string& pixelFormat) {
  std::string raw =
      RunCommand("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt " + pixelFormat + " -");
  return Bytes(raw.begin(), raw.end());
}

inline uint32_t StrideOf(LONG width, WORD bits) {
  return static_cast<uint32_t>((static_cast<uint64_t>(width) * bits + 31) / 32 * 4);
}

inline BITMAPINFOHEADER HeaderOf(LONG width, LONG height, WORD bits, DWORD colours = 0) {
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

// A frame whose every byte depends on its place and the frame number; row padding stays zero,
// as a DIB section has it.
inline Bytes PatternFrame(const BITMAPINFOHEADER& header, int frame) {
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

// A movie made with the calls, in the order and with the arguments of the movie engine.
struct EngineMovie {
  BITMAPINFOHEADER header;
  std::vector<RGBQUAD> palette;  // sent behind the header in the stream format
  DWORD rate = 25;
  std::vector<Bytes> frames;
};

inline Bytes FormatOf(const EngineMovie& movie) {
  Bytes format(sizeof movie.header + movie.palette.size() * sizeof(RGBQUAD));
  std::memcpy(format.data(), &movie.header, sizeof movie.header);
  if (!movie.palette.empty())
    std::memcpy(format.data() + sizeof movie.header, movie.palette.data(),
                movie.palette.size() * sizeof(RGBQUAD));
  return format;
}

// Writes count frames in the movie's format, each put into pixels by fill(frame number, pixels)
// just before it is written, so that a movie of gigabytes needs one frame's memory. Every call
// is expected to succeed.
inline void WriteMovieFrames(const std::string& path, const EngineMovie& movie, int count,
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

// Writes the movie's frames.
inline void WriteEngineMovie(const std::string& path, const EngineMovie& movie) {
  WriteMovieFrames(path, movie, static_cast<int>(movie.frames.size()),
                   [&](int i, Bytes& pixels) { pixels = movie.frames[static_cast<size_t>(i)]; });
}

// A DIB's pixels as ffmpeg gives them: top-down packed rows, 8-bit frames through the palette
// as bgr24.
inline Bytes AsDecoded(const Bytes& dib, const BITMAPINFOHEADER& header,
                       const std::vector<RGBQUAD>& palette) {
  LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  uint32_t stride = StrideOf(header.biWidth, header.biBitCount);
  uint32_t bytesPerPixel = header.biBitCount / 8;
  Bytes out;
  for (LONG y = 0; y < height; ++y) {
    LONG row = header.biHeight < 0 ? y : height - 1 - y;
    const uint8_t* source = dib.data() + static_cast<size_t>(row) * stride;
    for (LONG x = 0; x < header.biWidth; ++x) {
      if (header.biBitCount == 8) {
        const RGBQUAD& colour = palette.at(source[x]);
        out.insert(out.end(), {colour.rgbBlue, colour.rgbGreen, colour.rgbRed});
      } else {
        out.insert(out.end(), source + x * bytesPerPixel, source + (x + 1) * bytesPerPixel);
      }
    }
  }
  return out;
}

inline std::vector<RGBQUAD> GreyRamp(int count) {
  std::vector<RGBQUAD> palette(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    palette[static_cast<size_t>(i)] = {static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3),
                                       static_cast<BYTE>(i), 0};
  }
  return palette;
}
