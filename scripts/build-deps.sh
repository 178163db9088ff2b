#!/usr/bin/env bash
# Cross-builds the pinned static libraries (scripts/deps.pins) and GoogleTest for x86_64 Windows.
# Each result is cached under $VISTROMA_DEPS_CACHE, keyed by the version built and a hash of the recipe,
# and merged into $VISTROMA_DEPS_PREFIX for the project's build. A run with nothing changed only checks stamps.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

toolchain=$VISTROMA_ROOT/cmake/mingw-toolchain.cmake
mkdir -p "$VISTROMA_DEPS_CACHE"/{src,work}

# The corrections a recipe makes in place (sed and perl find nothing to change in a source that moved on, and
# say nothing): each "file" "pattern" pair must find its pattern in its file after them.
require_corrections() { # library, then file and pattern pairs
  local library=$1; shift
  while (($#)); do
    grep -q -- "$2" "$1" || { echo "the corrections to $library no longer apply to this source ($1: $2)" >&2; return 1; }
    shift 2
  done
}
cmake_cross() { # source dir, build dir, install prefix, extra options...
  local src=$1 bld=$2 prefix=$3; shift 3
  cmake -S "$src" -B "$bld" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$bld.log" 2>&1 || { tail -n 40 "$bld.log"; return 1; }
  cmake --build "$bld" -j "$JOBS" >>"$bld.log" 2>&1 || { tail -n 40 "$bld.log"; return 1; }
  cmake --install "$bld" >>"$bld.log" 2>&1
}

build_libjpeg-turbo() {
  cmake_cross "$1" "$2" "$3" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DREQUIRE_SIMD=ON -DWITH_TURBOJPEG=ON
}
build_lcms2() {
  mkdir -p "$2" && (
    cd "$2"
    "$1/configure" --host=$MINGW_HOST CC=$MINGW_CC --prefix="$3" --enable-static --disable-shared \
      --without-jpeg --without-tiff --without-zlib CFLAGS=-O2 >configure.log 2>&1 || { tail -n 40 configure.log; exit 1; }
    # Only the library: the utilities and the test bed are not needed and double the time.
    { make -C src -j "$JOBS" && make -C src install && make -C include install; } >make.log 2>&1 \
      || { tail -n 40 make.log; exit 1; }
  )
}
build_cjson() {
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DENABLE_CJSON_TEST=OFF -DENABLE_CJSON_UTILS=OFF \
    -DENABLE_CUSTOM_COMPILER_FLAGS=OFF -DENABLE_PUBLIC_SYMBOLS=OFF -DENABLE_HIDDEN_SYMBOLS=ON
}
build_pugixml() {
  # Wide-character mode: the viewer works in UTF-16 throughout; consumers define the same macro.
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-DPUGIXML_WCHAR_MODE
}
build_libwebp() {
  # Decoding only: the tools would look for image libraries this build does not provide.
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
    -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
}
build_tiff() {
  # Every codec libtiff has built in (LogLuv, old-style JPEG, predictors, CCITT), on our libjpeg and zlib;
  # the optional outside codecs stay off so the library needs nothing more.
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
    -Dtiff-docs=OFF -Dcxx=OFF -Djpeg=ON -Dold-jpeg=ON -Dzlib=ON -Dwebp=OFF -Dzstd=OFF -Dlzma=OFF -Djbig=OFF \
    -Dlerc=OFF -Dlibdeflate=OFF -DCMAKE_PREFIX_PATH="$4" -DJPEG_INCLUDE_DIR="$4/include" \
    -DJPEG_LIBRARY="$4/lib/libjpeg.a" -DZLIB_USE_STATIC_LIBS=ON
}
build_libpng1.6() {
  cmake_cross "$1" "$2" "$3" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_USE_STATIC_LIBS=ON -Dld-version-script=OFF
}
build_openjpeg2() {
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_CODEC=OFF -DBUILD_TESTING=OFF
}
build_libraw() {
  # The Debian source ships no configure script. The thread-safe library (libraw_r) is what we link.
  (cd "$1" && autoreconf -fi >autoreconf.log 2>&1) || { tail -n 40 "$1/autoreconf.log"; return 1; }
  mkdir -p "$2" && (
    cd "$2"
    "$1/configure" --host=$MINGW_HOST CC=$MINGW_CC CXX=$MINGW_CXX CPPFLAGS="-I$4/include" LDFLAGS="-L$4/lib" \
      CXXFLAGS=-O2 --prefix="$3" --disable-shared --enable-static --disable-openmp --enable-jpeg --enable-zlib \
      --disable-jasper --disable-lcms --disable-examples >configure.log 2>&1 || { tail -n 40 configure.log; exit 1; }
    { make -j "$JOBS" && make install; } >make.log 2>&1 || { tail -n 40 make.log; exit 1; }
  )
}
build_imath() {
  # FreeImage reads half-float TIFFs through Imath's half type.
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DPYTHON=OFF -DDOCS=OFF
}
build_openexr() {
  # Imath and zlib are given explicitly: OpenEXR's build would otherwise fetch its own copies from the net.
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DOPENEXR_BUILD_TOOLS=OFF \
    -DOPENEXR_INSTALL_TOOLS=OFF -DOPENEXR_INSTALL_EXAMPLES=OFF -DDOCS=OFF -DFETCHCONTENT_FULLY_DISCONNECTED=ON \
    -DImath_DIR="$4/lib/cmake/Imath" -DZLIB_LIBRARY=/usr/$MINGW_HOST/lib/libz.a \
    -DZLIB_INCLUDE_DIR=/usr/$MINGW_HOST/include
}
build_jxrlib() {
  # jxrlib's own makefile hard-codes the host's ar and builds its test programs; a small CMake project
  # compiles the sources that makefile lists for libjpegxr (image/) and libjxrglue (jxrgluelib/), with the
  # flags it gives every compiler but MSVC's.
  # mingw defines WIN32, which in jxrlib's code means MSVC (backslashed include paths, fopen_s, SAL
  # annotations, _rotl): it is left undefined here and wherever jxrlib's headers are read, so the portable
  # code is built and read. Two corrections for 64-bit Windows, where long is 32 bits wide:
  # - the pointer-sized integer of the portable code was 32 bits wide unless __LP64__;
  sed -i 's/^#if __LP64__$/#if defined(__LP64__) || defined(_WIN64)/' "$1/image/sys/ansi.h"
  # - the portable byte swap clashed with the one the platform's stdlib.h declares, which it now uses.
  sed -i 's/^#if (defined(WIN32) \(&& !defined(UNDER_CE)) || (defined(UNDER_CE) && defined(_ARM_))\)$/#if (defined(_WIN32) \1/' \
    "$1/image/sys/strcodec.c"
  # Reading faults on damaged files (found by fuzzing: tests/fuzz, and its kind of mutations fed to a build
  # of this library with the address sanitizer), corrected in place:
  # - a header with no colour channel left the macroblock buffers unallocated, and decoding wrote through null;
  sed -i 's/^    cbChannel = cbChannels\[SC.WMISCP.bdBitDepth\];$/    if (SC.m_param.cNumChannels == 0) return ICERR_ERROR;\n&/' \
    "$1/image/decode/strdec.c"
  # - an orientation out of range was only asserted (and assertions are compiled out), then used as an index;
  sed -i 's/assert(uValue < O_MAX);/FailIf(uValue >= O_MAX, WMP_errUnsupportedFormat);/' "$1/jxrgluelib/JXRGlueJxr.c"
  # - a low-pass block's runs were not bounded by the block's 16 places: its run-length list overran on the
  #   stack and its coefficients were written past the block;
  sed -i '/^static _FORCEINLINE Int DecodeBlock (/,/^}/ s/^    while (iSRn != 0) {/    while (iSRn != 0 \&\& iLocation <= 15) {/' \
    "$1/image/decode/segdec.c"
  sed -i 's/pCoeffs\[pScan\[iIndex\]\.uScan\] = aRLCoeffs/pCoeffs[pScan[iIndex \& 0xf].uScan] = aRLCoeffs/' \
    "$1/image/decode/segdec.c"
  # - a bit depth or colour format out of range was only asserted, then used as an index;
  sed -i 's|^// 12 - Variable length fields|    FailIf(pII->cfColorFormat >= CFT_MAX \|\| pII->bdBitDepth >= BDB_MAX, WMP_errUnsupportedFormat);\n&|' \
    "$1/image/decode/strdec.c"
  # - the picture is written in the bit depth and colour format its bitstream says, into a buffer sized by
  #   the pixel format its container says: the two must agree;
  sed -i 's/^    FailIf(ICERR_OK != ImageStrDecGetInfo(&pID->WMP.wmiI, &pID->WMP.wmiSCP), WMP_errFail);/&\n    {\n'\
'        PKPixelInfo container;\n        container.pGUIDPixFmt = \&pID->guidPixFormat;\n'\
'        Call(PixelFormatLookup(\&container, LOOKUP_FORWARD));\n'\
'        FailIf(container.bdBitDepth != pID->WMP.wmiI.bdBitDepth ||\n'\
'               container.cfColorFormat != pID->WMP.wmiI.cfColorFormat, WMP_errUnsupportedFormat);\n    }/' \
    "$1/jxrgluelib/JXRGlueJxr.c"
  # - a high-pass block went on past its last place, reading past a table;
  sed -i '/^static _FORCEINLINE Int DecodeBlockHighpass (/,/^}/ s/^    while (iSRn != 0) {/    while (iSRn != 0 \&\& iLoc != 0) {/' \
    "$1/image/decode/segdec.c"
  # - a caption was given its closing null through whatever its tag held, a number or nothing included;
  sed -i 's/^\( *\)pID->WMP.sDescMetadata.pvarCaption.VT.pwszVal\[uCount\/sizeof(U16)\] = 0;/'\
'\1if ((DPKVT_BYREF | DPKVT_UI1) != pID->WMP.sDescMetadata.pvarCaption.vt ||\n'\
'\1    NULL == pID->WMP.sDescMetadata.pvarCaption.VT.pbVal)\n\1    break;\n&/' "$1/jxrgluelib/JXRGlueJxr.c"
  # - two signatures were matched with strstr on buffers without a terminating null.
  sed -i "s/FailIf(szSig != strstr(szSig, \"II\"), /FailIf(szSig[0] != 'I' || szSig[1] != 'I', /" \
    "$1/jxrgluelib/JXRGlueJxr.c"
  sed -i 's/FailIf(szMS != (U8 \*) strstr((char \*) szMS, "WMPHOTO"), /FailIf(0 != memcmp(szMS, "WMPHOTO", 7), /' \
    "$1/image/decode/strdec.c"
  require_corrections jxrlib \
    "$1/image/sys/ansi.h" '^#if defined(__LP64__) || defined(_WIN64)$' \
    "$1/image/sys/strcodec.c" '^#if (defined(_WIN32) && !defined(UNDER_CE))' \
    "$1/image/decode/strdec.c" 'if (SC.m_param.cNumChannels == 0) return ICERR_ERROR;' \
    "$1/jxrgluelib/JXRGlueJxr.c" 'FailIf(uValue >= O_MAX, ' \
    "$1/image/decode/segdec.c" 'while (iSRn != 0 && iLocation <= 15) {' \
    "$1/image/decode/segdec.c" 'while (iSRn != 0 && iLoc != 0) {' \
    "$1/jxrgluelib/JXRGlueJxr.c" 'NULL == pID->WMP.sDescMetadata.pvarCaption.VT.pbVal)' \
    "$1/image/decode/strdec.c" 'pII->bdBitDepth >= BDB_MAX, WMP_errUnsupportedFormat);' \
    "$1/jxrgluelib/JXRGlueJxr.c" 'container.cfColorFormat != pID->WMP.wmiI.cfColorFormat' \
    "$1/image/decode/segdec.c" 'pCoeffs\[pScan\[iIndex & 0xf\]' \
    "$1/jxrgluelib/JXRGlueJxr.c" "FailIf(szSig\\[0\\] != 'I' || szSig\\[1\\] != 'I', " \
    "$1/image/decode/strdec.c" 'FailIf(0 != memcmp(szMS, "WMPHOTO", 7), ' || return 1
  local list
  for list in SYS DEC ENC GLUE; do
    sed -n "s/^SRC_$list=//p" "$1/Makefile" | tr ' ' '\n' | grep . |
      sed "s|^|$(sed -n "s/^DIR_$list=//p" "$1/Makefile")/|" >"$2.$list"
    [[ -s $2.$list ]] || { echo "jxrlib's makefile lists no SRC_$list"; return 1; }
  done
  cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(jxrlib C)
file(STRINGS "$2.SYS" sys)
file(STRINGS "$2.DEC" dec)
file(STRINGS "$2.ENC" enc)
file(STRINGS "$2.GLUE" glue)
add_library(jpegxr STATIC \${sys} \${dec} \${enc})
add_library(jxrglue STATIC \${glue})
foreach(lib jpegxr jxrglue)
  target_compile_definitions(\${lib} PRIVATE __ANSI__ DISABLE_PERF_MEASUREMENT)
  # The code reads one type through another's pointer; no strict aliasing, as its makefile's -O has none.
  target_compile_options(\${lib} PRIVATE -UWIN32 -w -fno-strict-aliasing)
  target_include_directories(\${lib} PRIVATE . common/include image/sys jxrgluelib)
endforeach()
install(TARGETS jpegxr jxrglue ARCHIVE DESTINATION lib)
# Where Debian's libjxr-dev puts them, as FreeImage expects them.
file(GLOB headers jxrgluelib/*.h common/include/*.h)
install(FILES \${headers} image/sys/windowsmediaphoto.h DESTINATION include/jxrlib)
CMAKE
  cmake_cross "$1" "$2" "$3"
}
build_freeimage() {
  # Debian's source keeps only FreeImage's own code and builds it on the codec libraries above. Its makefile
  # asks pkg-config for libraries this build has no .pc files for, so a small CMake project compiles the same
  # sources into a static library. WebP (read by libwebp directly) is not among the libraries, so its plugin
  # is left out of the build and out of the plugin list.
  local skip='PluginWebP|JPEGTransform'
  sed -i '/InitWEBP)/d' "$1/Source/FreeImage/Plugin.cpp"
  grep -q 'InitJXR)' "$1/Source/FreeImage/Plugin.cpp" || { echo "FreeImage's plugin list has no JPEG XR"; return 1; }
  # Reading faults of this release, corrected in place:
  # - the TGA run-length reader freed the picture on a truncated file and the loader returned it freed;
  sed -i 's/^loadRLE(FIBITMAP\* dib,/loadRLE(FIBITMAP*\& dib,/' "$1/Source/FreeImage/PluginTARGA.cpp"
  # - an indexed PSD without the optional colour-count resource (ImageMagick writes none) lost its palette;
  sed -i 's/ || _ColourCount < 0)/)/' "$1/Source/FreeImage/PSDParser.cpp"
  # - a Sun raster with a full 256-entry colour map (netpbm writes one) was refused as invalid;
  sed -i 's/if((DWORD)(3 \* numcolors) > header.maplength)/if((DWORD)(3 * numcolors) >= header.maplength)/' \
    "$1/Source/FreeImage/PluginRAS.cpp"
  # - PFM stores its rows bottom first, and the reader took them top first;
  sed -i -E 's/\((FIRGBF|float)\*\)FreeImage_GetScanLine\(dib, height - 1 - y\)/(\1*)FreeImage_GetScanLine(dib, y)/' \
    "$1/Source/FreeImage/PluginPFM.cpp"
  # - the PSD run-length unpacker, given a packet longer than its row or than the bytes left, went on past
  #   the row's end (a negative length to memcpy) and past the packed data;
  perl -0pi -e 's{(void psdParser::UnpackRLE\(BYTE\* line, const BYTE\* rle_line, BYTE\* line_end, unsigned srcSize\) \{).*?\}//< rle_line\n\}}{$1
	while (srcSize > 0 && line < line_end) {
		int len = *rle_line++;
		srcSize--;
		const int room = (int)(line_end - line);
		if (len < 128) {
			++len;
			if ((unsigned)len > srcSize) len = (int)srcSize;
			memcpy(line, rle_line, len > room ? room : len);
			line += len;
			rle_line += len;
			srcSize -= len;
		} else if (len > 128 && srcSize > 0) {
			len = 257 - len;
			memset(line, *rle_line++, len > room ? room : len);
			line += len;
			srcSize--;
		}
	}
\}}s' "$1/Source/FreeImage/PSDParser.cpp"
  # - the JNG/MNG chunk reader compared a chunk's length with the file's as a signed 32-bit number, so a
  #   length of 2 GB or more passed and was read and checksummed; and it went on reading chunks at the end of
  #   a file that stops before its end chunk, without end;
  sed -i -e 's/if(Offset + (long)mLength > mLOF) {/if(Offset > mLOF || mLength > (DWORD)(mLOF - Offset)) {/' \
    -e 's/^\(\t*\)LastOffset = io->tell_proc(handle);$/&\n\1if(LastOffset < 0 || LastOffset >= mLOF) throw (const char*)NULL;/' \
    "$1/Source/FreeImage/MNGHelper.cpp"
  # - the XBM reader's character reader never reported the end of the file, so a file cut short inside its
  #   data kept it looking for the next "0x" without end;
  perl -0pi -e 's/(readChar\(FreeImageIO \*io, fi_handle handle\) \{\n\tBYTE c;\n)\tio->read_proc\(&c, 1, 1, handle\);/$1\tif(io->read_proc(&c, 1, 1, handle) != 1) return EOF;/' \
    "$1/Source/FreeImage/PluginXBM.cpp"
  # - the WBMP reader read extension headers while the last octet read said more would follow, and at the
  #   end of the file that octet stayed what it was: without end;
  sed -i 's/^\(\t*\)io->read_proc(&header.ExtHeaderFields, 1, 1, handle);$/\1if (io->read_proc(\&header.ExtHeaderFields, 1, 1, handle) != 1) throw FI_MSG_ERROR_UNSUPPORTED_FORMAT;/' \
    "$1/Source/FreeImage/PluginWBMP.cpp"
  # - the IFF reader's chunk loop neither stopped at the end of the file nor when a chunk was larger than the
  #   form's size left, and took the remaining size round through zero: billions of rounds.
  sed -i -e 's/io->read_proc(&ch_type, 4, 1, handle);/if (io->read_proc(\&ch_type, 4, 1, handle) != 1) break;/' \
    -e 's/io->read_proc(&ch_size,4,1,handle );/if (io->read_proc(\&ch_size, 4, 1, handle) != 1) break;/' \
    -e 's/^\(\t*\)size -= ch_size + 8;$/\1if (ch_size > size || ch_size + 8 > size) break;\n&/' "$1/Source/FreeImage/PluginIFF.cpp"
  # - the PSD header's depth and channel count were taken as they came: a depth of 32,776 made the reader
  #   allocate a picture of 8-bit rows and read rows of gigabytes into them;
  perl -0pi -e 's{(\t+)(_ColourMode = \(short\)psdGetValue\( header\.Mode, sizeof\(header\.Mode\) \);\n)}{$1$2$1if (_Channels < 1 || _Channels > 56 || _Width < 1 || _Height < 1 || _Width > 300000 || _Height > 300000 ||\n$1    (_BitsPerChannel != 1 \&\& _BitsPerChannel != 8 \&\& _BitsPerChannel != 16 \&\& _BitsPerChannel != 32)) {\n$1\treturn false;\n$1}\n}' \
    "$1/Source/FreeImage/PSDParser.cpp"
  # - a size of 2^31 or more (a reader's unsigned header field) was taken as a negative number and then as
  #   its absolute value: a Sun raster 4,294,967,295 pixels wide got a picture one pixel wide, which its
  #   reader filled with rows of 4 GB;
  perl -0pi -e 's{(\twidth = abs\(width\);(\r?\n))}{\tif(width < 0 || height < 0) {$2\t\treturn NULL;$2\t}$2$1}' \
    "$1/Source/FreeImage/BitmapAccess.cpp"
  # - no reader may allocate more pixels than a picture is allowed here (2^28, as the decoders beside the
  #   library): several (PICT, PSD, DDS) allocate by their header before they find the data missing;
  perl -0pi -e 's{(\theight = abs\(height\);\r?\n\tif\(!\(\(width > 0\) && \(height > 0\)\)\) \{\r?\n\t\treturn NULL;\r?\n\t\}(\r?\n))}{$1\tif(!header_only && !ext_bits && (double)width * (double)height > (double)(1 << 28)) {$2\t\treturn NULL;$2\t}$2}' \
    "$1/Source/FreeImage/BitmapAccess.cpp"
  # - the PICT reader unpacked rows without looking at their ends: runs went past the row and the picture,
  #   32-bit rows were read from a buffer a quarter of their size, and a colour table of up to 65,536 entries
  #   was written into a table of 256 on the stack. Its row unpackers are replaced by ones that unpack into
  #   a scratch row with room for one run past its end, stop at the end, and take the next row where the
  #   row's byte count says;
  local pict_rows
  pict_rows=$(cat <<'CODE'
#include <vector>

// Throws unless the bounds are the picture's own size: the unpackers below write rows of that size.
static void
CheckBounds( FIBITMAP* dib, const MacRect* bounds ) {
	const int width = bounds->right - bounds->left;
	const int height = bounds->bottom - bounds->top;
	if (width <= 0 || height <= 0 || (unsigned)width != FreeImage_GetWidth(dib) || (unsigned)height != FreeImage_GetHeight(dib)) {
		throw "Bounds do not match the picture.";
	}
}

// Unpacks one row of srcBytes packed bytes (rowBytes of them unpacked) into at most room bytes of line,
// and leaves the file at the next row whatever the runs held.
static BYTE*
UnpackPictRow( FreeImageIO *io, fi_handle handle, BYTE* line, int room, int rowBytes, int srcBytes ) {
	if (rowBytes < 8) { // not packed
		const int kept = MIN(rowBytes, room);
		io->read_proc( line, kept, 1, handle );
		io->seek_proc( handle, rowBytes - kept, SEEK_CUR );
		return line;
	}
	const long start = io->tell_proc( handle );
	BYTE* at = line;
	BYTE* const end = line + room;
	for (int j = 0; j < srcBytes && at < end; ) {
		const BYTE flag = Read8( io, handle );
		if (flag == 0x80) { // a repeat of nothing: Apple says ignore
			j++;
		} else if (flag & 0x80) {
			const int len = MIN(((flag ^ 255) & 255) + 2, (int)(end - at));
			memset( at, Read8( io, handle ), len );
			at += len;
			j += 2;
		} else {
			const int len = MIN((flag & 255) + 1, (int)(end - at));
			io->read_proc( at, len, 1, handle );
			at += len;
			j += (flag & 255) + 2;
		}
	}
	io->seek_proc( handle, start + srcBytes, SEEK_SET );
	return line;
}

// 32-bit rows (packType 4): each row holds its planes one after the other, alpha first when there are four.
static void
Unpack32Bits( FreeImageIO *io, fi_handle handle, FIBITMAP* dib, MacRect* bounds, WORD rowBytes, int numPlanes ) {
	CheckBounds( dib, bounds );
	const int height = bounds->bottom - bounds->top;
	const int width = bounds->right - bounds->left;
	const int packed = rowBytes ? rowBytes : width * 4;
	std::vector<BYTE> line((size_t)MAX(packed, width * 4));
	for (int i = 0; i < height; i++) {
		const int linelen = packed > 250 ? Read16( io, handle ) : Read8( io, handle );
		const BYTE* pBuf = UnpackPictRow( io, handle, &line[0], (int)line.size(), packed, linelen );
		BYTE* dst = FreeImage_GetScanLine( dib, height - 1 - i );
		for (int j = 0; j < width; j++, dst += 4, pBuf++) {
			if (numPlanes == 3) {
				dst[ FI_RGBA_RED ] = pBuf[0];
				dst[ FI_RGBA_GREEN ] = pBuf[width];
				dst[ FI_RGBA_BLUE ] = pBuf[width * 2];
				dst[ FI_RGBA_ALPHA ] = 0xFF;
			} else {
				dst[ FI_RGBA_ALPHA ] = pBuf[0];
				dst[ FI_RGBA_RED ] = pBuf[width];
				dst[ FI_RGBA_GREEN ] = pBuf[width * 2];
				dst[ FI_RGBA_BLUE ] = pBuf[width * 3];
			}
		}
	}
}

// 8-bit rows, padded to rowBytes before packing; the padding is unpacked and dropped.
static void
Unpack8Bits( FreeImageIO *io, fi_handle handle, FIBITMAP* dib, MacRect* bounds, WORD rowBytes ) {
	CheckBounds( dib, bounds );
	const int height = bounds->bottom - bounds->top;
	const int width = bounds->right - bounds->left;
	rowBytes &= 0x7fff; // the high bit is a flag
	const int packed = rowBytes ? rowBytes : width;
	std::vector<BYTE> line((size_t)MAX(packed, width));
	for (int i = 0; i < height; i++) {
		const int linelen = packed > 250 ? Read16( io, handle ) : Read8( io, handle );
		UnpackPictRow( io, handle, &line[0], (int)line.size(), packed, linelen );
		memcpy( FreeImage_GetScanLine( dib, height - 1 - i ), &line[0], width );
	}
}

// Every other depth: 1, 2 and 4 bits expanded to a byte a pixel, 16 bits (packed a pixel at a time) to 32.
static void
UnpackBits( FreeImageIO *io, fi_handle handle, FIBITMAP* dib, MacRect* bounds, WORD rowBytes, int pixelSize ) {
	CheckBounds( dib, bounds );
	const int height = bounds->bottom - bounds->top;
	const int width = bounds->right - bounds->left;
	int PixelPerRLEUnit;
	switch (pixelSize) {
		case 1: PixelPerRLEUnit = 8; break;
		case 2: PixelPerRLEUnit = 4; break;
		case 4: PixelPerRLEUnit = 2; break;
		case 8: PixelPerRLEUnit = 1; break;
		case 16: PixelPerRLEUnit = 1; break;
		default: throw "Illegal bpp value in unpackbits.";
	}
	if (pixelSize <= 8) {
		rowBytes &= 0x7fff; // the high bit is a flag
	}
	const int pkpixsize = pixelSize == 16 ? 2 : 1; // the unit of a run: a byte, or a 16-bit pixel
	if (rowBytes == 0) {
		rowBytes = (WORD)(width * pkpixsize);
	}
	// The picture's row, and room past it for the longest run (129 units of up to 8 bytes) and for a row
	// that is not packed (8 bytes for each of its bytes).
	const unsigned line = FreeImage_GetLine( dib );
	std::vector<BYTE> row((size_t)line + 8 * (size_t)width + 2048);
	for (int i = 0; i < height; i++) {
		BYTE* dst = &row[0];
		if (rowBytes < 8) {
			if (pixelSize == 16) {
				expandBuf( io, handle, width, pixelSize, dst );
			} else {
				expandBuf8( io, handle, width, pixelSize, dst );
			}
		} else {
			const int linelen = rowBytes > 250 ? Read16( io, handle ) : Read8( io, handle );
			const long start = io->tell_proc( handle );
			for (int j = 0; j < linelen && dst < &row[0] + line; ) {
				const BYTE flag = Read8( io, handle );
				if (flag == 0x80) { // a repeat of nothing: Apple says ignore
					j++;
				} else if (flag & 0x80) { // one unit repeated
					const int len = ((flag ^ 255) & 255) + 2;
					const int unit = pixelSize == 16 ? 4 * PixelPerRLEUnit : PixelPerRLEUnit;
					if (pixelSize == 16) {
						expandBuf( io, handle, 1, pixelSize, dst );
					} else {
						expandBuf8( io, handle, 1, pixelSize, dst );
					}
					for (int k = 1; k < len; k++) {
						memcpy( dst + k * unit, dst, unit );
					}
					dst += len * unit;
					j += pkpixsize + 1;
				} else { // units as they are
					const int len = (flag & 255) + 1;
					if (pixelSize == 16) {
						expandBuf( io, handle, len, pixelSize, dst );
						dst += len * 4 * PixelPerRLEUnit;
					} else {
						expandBuf8( io, handle, len, pixelSize, dst );
						dst += len * PixelPerRLEUnit;
					}
					j += len * pkpixsize + 1;
				}
			}
			io->seek_proc( handle, start + linelen, SEEK_SET );
		}
		memcpy( FreeImage_GetScanLine( dib, height - 1 - i ), &row[0], line );
	}
}
CODE
)
  PICT_ROWS=$pict_rows perl -0pi -e 's{\nstatic BYTE\* \nUnpackPictRow\(.*?\n(static void \nDecodeOp9a\()}{\n$ENV{PICT_ROWS}\n$1}s' \
    "$1/Source/FreeImage/PluginPICT.cpp"
  sed -i 's/^\(\t*\)\*pNumColors = numColors;$/&\n\1if (numColors > 256) {\n\1\tthrow "Colour table larger than 256 entries.";\n\1}/' \
    "$1/Source/FreeImage/PluginPICT.cpp"
  # - and it looked for the version opcode, and for a JPEG stream's start, past the end of the file without
  #   end, and took a negative length of a reserved opcode back to where it had been.
  sed -i -e 's/^\(\t*\)while ((b = Read8(io, handle)) == 0);$/\1while (io->read_proc(\&b, 1, 1, handle) == 1 \&\& b == 0);/' \
    -e 's/^\(\t*\)LONG len = Read32( io, handle );$/&\n\1if (len < 0) {\n\1\tthrow "Invalid PICT file";\n\1}/' \
    "$1/Source/FreeImage/PluginPICT.cpp"
  sed -i 's/^\(\t*\)while ( !found \&\& i < opLen ) {$/\1for (BYTE probe[2]; !found \&\& i < opLen \&\& io->read_proc( probe, 2, 1, handle ) == 1 \&\&\n\1     io->seek_proc( handle, -2, SEEK_CUR ) == 0; ) {/' \
    "$1/Source/FreeImage/PluginPICT.cpp"
  require_corrections "FreeImage's readers" \
    "$1/Source/FreeImage/PluginTARGA.cpp" '^loadRLE(FIBITMAP\*& dib,' \
    "$1/Source/FreeImage/PluginIFF.cpp" 'if (io->read_proc(&ch_size, 4, 1, handle) != 1) break;' \
    "$1/Source/FreeImage/PluginIFF.cpp" 'if (ch_size > size || ch_size + 8 > size) break;' \
    "$1/Source/FreeImage/PluginXBM.cpp" 'if(io->read_proc(&c, 1, 1, handle) != 1) return EOF;' \
    "$1/Source/FreeImage/PluginWBMP.cpp" 'if (io->read_proc(&header.ExtHeaderFields, 1, 1, handle) != 1) throw' \
    "$1/Source/FreeImage/MNGHelper.cpp" 'mLength > (DWORD)(mLOF - Offset)' \
    "$1/Source/FreeImage/MNGHelper.cpp" 'LastOffset >= mLOF) throw' \
    "$1/Source/FreeImage/PSDParser.cpp" 'while (srcSize > 0 && line < line_end) {' \
    "$1/Source/FreeImage/PSDParser.cpp" '_Length != 768) {' \
    "$1/Source/FreeImage/PSDParser.cpp" '_BitsPerChannel != 16 && _BitsPerChannel != 32)) {' \
    "$1/Source/FreeImage/PluginRAS.cpp" '>= header.maplength' \
    "$1/Source/FreeImage/PluginPFM.cpp" 'GetScanLine(dib, y)' \
    "$1/Source/FreeImage/BitmapAccess.cpp" '(double)width \* (double)height > (double)(1 << 28)' \
    "$1/Source/FreeImage/BitmapAccess.cpp" 'if(width < 0 || height < 0) {' \
    "$1/Source/FreeImage/PluginPICT.cpp" '^CheckBounds( FIBITMAP\* dib, const MacRect\* bounds ) {' \
    "$1/Source/FreeImage/PluginPICT.cpp" 'if (numColors > 256) {' \
    "$1/Source/FreeImage/PluginPICT.cpp" 'while (io->read_proc(&b, 1, 1, handle) == 1 && b == 0);' \
    "$1/Source/FreeImage/PluginPICT.cpp" 'if (len < 0) {' \
    "$1/Source/FreeImage/PluginPICT.cpp" 'for (BYTE probe\[2\]; !found && i < opLen && io->read_proc( probe, 2, 1, handle ) == 1 &&' || return 1
  (cd "$1" && find Source/FreeImage Source/Metadata Source/FreeImageToolkit -name '*.c' -o -name '*.cpp' |
    grep -vE "$skip" | LC_ALL=C sort) >"$2.sources"
  cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(FreeImage C CXX)
file(STRINGS "$2.sources" sources)
add_library(freeimage STATIC \${sources})
target_compile_definitions(freeimage PRIVATE FREEIMAGE_LIB OPJ_STATIC LIBRAW_NODLL NO_LCMS)
target_include_directories(freeimage PRIVATE Source Source/Metadata Source/FreeImageToolkit
  "$4/include" "$4/include/openjpeg-2.5" "$4/include/OpenEXR" "$4/include/Imath")
# jxrlib's headers for its plugin alone (among them is a guiddef.h of its own, which elsewhere would stand in
# for the platform's under windows.h), read as the library was built (see build_jxrlib).
set_source_files_properties(Source/FreeImage/PluginJXR.cpp PROPERTIES INCLUDE_DIRECTORIES "$4/include/jxrlib"
  COMPILE_OPTIONS -UWIN32)
set_target_properties(freeimage PROPERTIES CXX_STANDARD 14)
install(TARGETS freeimage ARCHIVE DESTINATION lib)
install(FILES Source/FreeImage.h DESTINATION include)
CMAKE
  cmake_cross "$1" "$2" "$3"
}
build_googletest() {
  cmake_cross "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
}

dsc_name() { local v=${2#*:}; echo "${1}_${v}.dsc"; } # package, version (epoch dropped)

# jxrlib: Debian serves the .dsc and the upstream (orig) tarball of its source package, but its
# debian.tar.xz answers 404, so apt-get source ends in an error and dpkg-source cannot unpack it. The
# library is built from the orig tarball alone, checked against the sha256 the pinned .dsc lists for it;
# what its packaging would have corrected for this build, its recipe corrects.
declare -A orig_only=([jxrlib]=1)

# The orig tarball's name and sha256 as the .dsc lists them.
orig_of() {
  awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on && $3 ~ /\.orig\.tar\./ {print $1, $3}' "$1"
}

# apt-get source into the folder; for an orig-only package, enough when the .dsc and the orig tarball came.
download_source() { # name, version, folder
  (cd "$3" && apt-get source -q --download-only "$1=$2" >/dev/null 2>&1) && return 0
  [[ -n ${orig_only[$1]:-} ]] || return 1
  local dsc=$3/$(dsc_name "$1" "$2") orig
  [[ -s $dsc ]] && orig=$(orig_of "$dsc") && [[ -n $orig && -s $3/${orig#* } ]]
}

# The source tree of a downloaded package: dpkg-source's, or for an orig-only package the orig tarball
# unpacked once its sha256 matches the .dsc's.
unpack_source() { # .dsc, name, into
  if [[ -z ${orig_only[$2]:-} ]]; then
    dpkg-source -x "$1" "$3" >/dev/null 2>&1
    return
  fi
  local orig
  orig=$(orig_of "$1") && [[ -n $orig ]] || return 1
  (cd "$(dirname "$1")" && echo "${orig% *}  ${orig#* }" | sha256sum -c --quiet - >/dev/null 2>&1) || return 1
  mkdir -p "$3" && tar -xf "$(dirname "$1")/${orig#* }" -C "$3" --strip-components=1
}

# Fetches the source of name=version into the cache unless it is there; prints the version fetched.
# A pin Debian no longer serves stops the build: the pins say what was tested. VISTROMA_DEPS_ACCEPT_SERVED=1
# builds the version Debian serves instead, for that run, with the change printed.
fetch_source() {
  local name=$1 pin=$2 sha=$3
  local version=$pin
  local dir=$VISTROMA_DEPS_CACHE/src/$name/${version//:/_}
  local dsc=$dir/$(dsc_name "$name" "$version")
  if [[ ! -s $dsc ]]; then
    mkdir -p "$dir"
    if ! download_source "$name" "$version" "$dir"; then
      apt-cache showsrc "$name" 2>/dev/null | grep -q '^Version:' || apt-get update -q >/dev/null
      local served
      served=$(apt-cache showsrc "$name" | awk '/^Version:/ {print $2; exit}')
      [[ -n $served ]] || die "Debian offers no source package $name"
      if [[ ${VISTROMA_DEPS_ACCEPT_SERVED:-0} != 1 ]]; then
        rmdir "$dir" 2>/dev/null || true
        die "$name: Debian no longer serves the pinned $pin (it serves $served). Update its line in" \
          "scripts/deps.pins (version and .dsc checksum), or set VISTROMA_DEPS_ACCEPT_SERVED=1 to build $served."
      fi
      log "$name: pinned $pin is not served any more; building $served instead (VISTROMA_DEPS_ACCEPT_SERVED)"
      version=$served
      dir=$VISTROMA_DEPS_CACHE/src/$name/${version//:/_}
      dsc=$dir/$(dsc_name "$name" "$version")
      mkdir -p "$dir"
      [[ -s $dsc ]] || download_source "$name" "$version" "$dir" || die "cannot download the source of $name=$version"
    fi
  fi
  if [[ $version == "$pin" ]]; then
    echo "$sha  $dsc" | sha256sum -c --quiet - >/dev/null 2>&1 || die "$dsc does not match its pinned checksum"
  fi
  echo "$version"
}

# What each library is built on, among the ones before it in scripts/deps.pins.
declare -A needs=([tiff]="libjpeg-turbo" [libraw]="libjpeg-turbo"
  [openexr]="imath"
  [freeimage]="libjpeg-turbo tiff libpng1.6 openjpeg2 libraw imath openexr jxrlib")
declare -A slot_of=()

# A library's key: the compiler, the toolchain, its own recipe and the slots it is built on, so changing one
# recipe or pin rebuilds that library and those built on it, and nothing else.
recipe_hash() {
  { "$MINGW_CXX" --version; cat "$toolchain"; declare -f cmake_cross "build_$1"
    for d in ${needs[$1]:-}; do echo "${slot_of[$d]}"; done; } | sha256sum | cut -c1-12
}

# Builds one library into its cache slot unless the slot is complete; prints the slot. The libraries it
# needs are merged into one prefix under the work folder and passed to its recipe as a fourth argument.
build_one() {
  local name=$1 version=$2 src_dsc=$3
  local slot=$VISTROMA_DEPS_CACHE/$name/${version//:/_}-$(recipe_hash "$name")
  if [[ ! -e $slot/.done ]]; then
    log "building $name $version"
    local t0=$SECONDS work=$VISTROMA_DEPS_CACHE/work/$name
    rm -rf "$slot" "$work" && mkdir -p "$work"
    if [[ -n $src_dsc ]]; then
      unpack_source "$src_dsc" "$name" "$work/src" || die "cannot unpack $src_dsc"
    else
      cp -a /usr/src/googletest "$work/src"
    fi
    mkdir -p "$work/deps"
    for d in ${needs[$name]:-}; do cp -a "${slot_of[$d]}/." "$work/deps/"; done
    "build_$name" "$work/src" "$work/build" "$slot" "$work/deps" || die "building $name failed (logs in $work)"
    rm -rf "$work"
    touch "$slot/.done"
    log "$name built in $((SECONDS - t0)) s"
  fi
  echo "$slot"
}

slots=()
while read -r name pin sha; do
  [[ -z $name || $name == \#* ]] && continue
  version=$(fetch_source "$name" "$pin" "$sha")
  dir=$VISTROMA_DEPS_CACHE/src/$name/${version//:/_}
  slot_of[$name]=$(build_one "$name" "$version" "$dir/$(dsc_name "$name" "$version")")
  slots+=("${slot_of[$name]}")
done <"$VISTROMA_ROOT/scripts/deps.pins"

gtest_version=$(dpkg-query -W -f='${Version}' googletest)
slots+=("$(build_one googletest "$gtest_version" "")")

# Merge the slots into one prefix; redo it only when the set of slots changed.
stamp=$(printf '%s\n' "${slots[@]}")
if [[ ! -e $VISTROMA_DEPS_PREFIX/.slots || $(<"$VISTROMA_DEPS_PREFIX/.slots") != "$stamp" ]]; then
  rm -rf "$VISTROMA_DEPS_PREFIX" && mkdir -p "$VISTROMA_DEPS_PREFIX"
  for s in "${slots[@]}"; do cp -a "$s/." "$VISTROMA_DEPS_PREFIX/"; done
  rm -f "$VISTROMA_DEPS_PREFIX/.done"
  echo "$stamp" >"$VISTROMA_DEPS_PREFIX/.slots"
fi
