// The AVIFile calls over AviWriter. A file and its streams are reference counted as the
// platform counts them: a stream holds its file, a compressed stream holds its source, and the
// movie is finished and closed when the last reference goes, in whatever order that happens.
#include "avi_writer.h"
#include "avifile_seam.h"
#include "winport/kernel/call_trace_seam.h"

#include <vfw.h>

#include <new>

struct IAVIFile {
  ULONG references = 1;
  winport::AviWriter writer;
};

struct IAVIStream {
  ULONG references = 1;
  IAVIFile* file = nullptr;      // set for the stream created in the file
  IAVIStream* source = nullptr;  // set for a compressed stream
};

namespace winport {
namespace {

uint64_t splitSizeForNewFiles = defaultSplitSize;

// The stream that owns the file: a compressed stream passes its frames through to its source.
IAVIStream* PlainStreamOf(IAVIStream* stream) {
  while (stream != nullptr && stream->source != nullptr) stream = stream->source;
  return stream;
}

AviWriter* WriterOf(IAVIStream* stream) {
  IAVIStream* plain = PlainStreamOf(stream);
  return plain != nullptr && plain->file != nullptr ? &plain->file->writer : nullptr;
}

}  // namespace

// A test seam (avifile_seam.h): the programs never call it.
void SetAviSplitSize(uint64_t bytes) {
  splitSizeForNewFiles = bytes != 0 ? bytes : defaultSplitSize;
}

// The releases a stream makes of what it holds are its own, not the caller's calls. Their
// results are not examined, so a movie that cannot be finished (memory ran out for its index)
// is closed as it stands, and nothing is reported.
ULONG ReleaseFile(IAVIFile* file) {
  if (file == nullptr) return 0;
  ULONG left = --file->references;
  if (left == 0) {
    try {
      file->writer.Close();
    } catch (const std::bad_alloc&) {
      file->writer.Abandon();
    }
    delete file;
  }
  return left;
}

ULONG ReleaseStream(IAVIStream* stream) {
  if (stream == nullptr) return 0;
  ULONG left = --stream->references;
  if (left == 0) {
    if (stream->source != nullptr) ReleaseStream(stream->source);
    if (stream->file != nullptr) ReleaseFile(stream->file);
    delete stream;
  }
  return left;
}

}  // namespace winport

using namespace winport;

// The library keeps no state between runs, so starting and ending its use cost nothing.
STDAPI_(void) AVIFileInit(void) { TraceCall("AVIFileInit"); }

STDAPI_(void) AVIFileExit(void) { TraceCall("AVIFileExit"); }

STDAPI AVIFileOpenA(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler) {
  if (ppfile == nullptr) return AVIERR_BADPARAM;
  *ppfile = nullptr;
  if (!TraceCall("AVIFileOpenA")) return AVIERR_MEMORY;
  // Only creating a movie is provided; the preview reads movies through AviReader.
  if (!(uMode & OF_CREATE)) return AVIERR_UNSUPPORTED;
  if (lpHandler != nullptr) return AVIERR_UNSUPPORTED;
  if (szFile == nullptr || szFile[0] == '\0') return AVIERR_FILEOPEN;
  IAVIFile* file = new (std::nothrow) IAVIFile;
  if (file == nullptr) return AVIERR_MEMORY;
  file->writer.splitSize = splitSizeForNewFiles;
  HRESULT result = AVIERR_MEMORY;
  try {
    result = file->writer.Create(szFile);
  } catch (const std::bad_alloc&) {
    file->writer.Abandon();
  }
  if (result != AVIERR_OK) {
    delete file;
    return result;
  }
  *ppfile = file;
  return AVIERR_OK;
}

STDAPI AVIFileCreateStreamA(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFOA* psi) {
  if (ppavi == nullptr) return AVIERR_BADPARAM;
  *ppavi = nullptr;
  if (!TraceCall("AVIFileCreateStreamA")) return AVIERR_MEMORY;
  if (pfile == nullptr) return AVIERR_BADHANDLE;
  if (psi == nullptr) return AVIERR_BADPARAM;
  // One uncompressed video stream per movie is all the programs write.
  if (psi->fccType != streamtypeVIDEO || pfile->writer.HasStream()) return AVIERR_UNSUPPORTED;
  IAVIStream* stream = new (std::nothrow) IAVIStream;
  if (stream == nullptr) return AVIERR_MEMORY;
  stream->file = pfile;
  ++pfile->references;
  pfile->writer.SetStream(*psi);
  *ppavi = stream;
  return AVIERR_OK;
}

STDAPI AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM ppsSource,
                               AVICOMPRESSOPTIONS* lpOptions, CLSID* pclsidHandler) {
  if (ppsCompressed == nullptr) return AVIERR_BADPARAM;
  *ppsCompressed = nullptr;
  if (!TraceCall("AVIMakeCompressedStream")) return AVIERR_MEMORY;
  if (ppsSource == nullptr) return AVIERR_BADHANDLE;
  if (lpOptions == nullptr) return AVIERR_BADPARAM;
  if (pclsidHandler != nullptr) return AVIERR_UNSUPPORTED;
  // Full frames are the one "compressor" there is: frames stay uncompressed DIBs.
  if (lpOptions->fccHandler != comptypeDIB) return AVIERR_NOCOMPRESSOR;
  IAVIStream* stream = new (std::nothrow) IAVIStream;
  if (stream == nullptr) return AVIERR_MEMORY;
  stream->source = ppsSource;
  ++ppsSource->references;
  *ppsCompressed = stream;
  return AVIERR_OK;
}

STDAPI AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat) {
  if (!TraceCall("AVIStreamSetFormat")) return AVIERR_MEMORY;
  AviWriter* writer = WriterOf(pavi);
  if (writer == nullptr) return AVIERR_BADHANDLE;
  if (lPos != 0) return AVIERR_UNSUPPORTED;
  try {
    return writer->SetFormat(lpFormat, cbFormat);
  } catch (const std::bad_alloc&) {
    return AVIERR_MEMORY;
  }
}

STDAPI AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                      DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten) {
  if (plSampWritten != nullptr) *plSampWritten = 0;
  if (plBytesWritten != nullptr) *plBytesWritten = 0;
  if (!TraceCall("AVIStreamWrite")) return AVIERR_FILEWRITE;
  AviWriter* writer = WriterOf(pavi);
  if (writer == nullptr) return AVIERR_BADHANDLE;
  // Frames go one chunk each, strictly in order.
  if (lStart != writer->FramesWritten() || lSamples != 1) return AVIERR_BADPARAM;
  if (cbBuffer < 0 || (cbBuffer > 0 && lpBuffer == nullptr)) return AVIERR_BADPARAM;
  HRESULT result = AVIERR_MEMORY;
  try {
    result = writer->WriteFrame(lpBuffer, cbBuffer, (dwFlags & AVIIF_KEYFRAME) != 0);
  } catch (const std::bad_alloc&) {
    // The frame's index entry, or the buffer gathering its bytes, could not be had.
  }
  if (result != AVIERR_OK) return result;
  if (plSampWritten != nullptr) *plSampWritten = 1;
  if (plBytesWritten != nullptr) *plBytesWritten = cbBuffer;
  return AVIERR_OK;
}

STDAPI_(ULONG) AVIStreamRelease(PAVISTREAM pavi) {
  TraceCall("AVIStreamRelease");
  return ReleaseStream(pavi);
}

STDAPI_(ULONG) AVIFileRelease(PAVIFILE pfile) {
  TraceCall("AVIFileRelease");
  return ReleaseFile(pfile);
}
