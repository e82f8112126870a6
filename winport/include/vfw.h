// The Video for Windows AVI file library, as far as our programs call it, for the Linux build.
// Handles are opaque; the movie is written by winport's own RIFF writer (winport/avifile).
#pragma once

#include <windows.h>

// A typedef may be repeated with the same type, so these stay valid if windows.h gains them.
typedef LONG HRESULT;
typedef uint32_t ULONG;

#ifndef STDAPI
#define STDAPI HRESULT WINAPI
#endif
#ifndef STDAPI_
#define STDAPI_(type) type WINAPI
#endif

#ifndef GUID_DEFINED
#define GUID_DEFINED
typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
#endif
#ifndef CLSID_DEFINED
#define CLSID_DEFINED
typedef GUID CLSID;
typedef CLSID* LPCLSID;
#endif

#ifndef mmioFOURCC
#define mmioFOURCC(ch0, ch1, ch2, ch3)                                           \
  ((DWORD)(BYTE)(ch0) | ((DWORD)(BYTE)(ch1) << 8) | ((DWORD)(BYTE)(ch2) << 16) | \
   ((DWORD)(BYTE)(ch3) << 24))
#endif

#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
#define comptypeDIB mmioFOURCC('D', 'I', 'B', ' ')

#define AVIIF_KEYFRAME 0x00000010L
#define AVICOMPRESSF_VALID 0x00000008

#ifndef OF_WRITE
#define OF_WRITE 0x00000001
#endif
#ifndef OF_CREATE
#define OF_CREATE 0x00001000
#endif

// Error results: severity error, facility ITF, code 0x4000 + n.
#define MAKE_AVIERR(error) ((HRESULT)(0x80040000u | (0x4000u + (error))))
#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED MAKE_AVIERR(101)
#define AVIERR_BADFORMAT MAKE_AVIERR(102)
#define AVIERR_MEMORY MAKE_AVIERR(103)
#define AVIERR_BADPARAM MAKE_AVIERR(106)
#define AVIERR_BADSIZE MAKE_AVIERR(107)
#define AVIERR_BADHANDLE MAKE_AVIERR(108)
#define AVIERR_FILEWRITE MAKE_AVIERR(110)
#define AVIERR_FILEOPEN MAKE_AVIERR(111)
#define AVIERR_NOCOMPRESSOR MAKE_AVIERR(113)

typedef struct IAVIFile* PAVIFILE;
typedef struct IAVIStream* PAVISTREAM;

typedef struct _AVISTREAMINFOA {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  CHAR szName[64];
} AVISTREAMINFOA;

static_assert(sizeof(AVISTREAMINFOA) == 140, "AVISTREAMINFOA is 140 bytes");
static_assert(offsetof(AVISTREAMINFOA, dwScale) == 20, "dwScale at 20");
static_assert(offsetof(AVISTREAMINFOA, rcFrame) == 52, "rcFrame at 52");
static_assert(offsetof(AVISTREAMINFOA, szName) == 76, "szName at 76");

typedef struct {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwKeyFrameEvery;
  DWORD dwQuality;
  DWORD dwBytesPerSecond;
  DWORD dwFlags;
  LPVOID lpFormat;
  DWORD cbFormat;
  LPVOID lpParms;
  DWORD cbParms;
  DWORD dwInterleaveEvery;
} AVICOMPRESSOPTIONS;

STDAPI_(void) AVIFileInit(void);
STDAPI_(void) AVIFileExit(void);
STDAPI AVIFileOpenA(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID lpHandler);
STDAPI AVIFileCreateStreamA(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFOA* psi);
STDAPI AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM ppsSource,
                               AVICOMPRESSOPTIONS* lpOptions, CLSID* pclsidHandler);
STDAPI AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat);
STDAPI AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                      DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten);
STDAPI_(ULONG) AVIStreamRelease(PAVISTREAM pavi);
STDAPI_(ULONG) AVIFileRelease(PAVIFILE pfile);
