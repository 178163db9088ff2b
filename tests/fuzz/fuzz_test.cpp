// The fuzz driver: valid seed files (made by make-fuzz-seeds.sh and by the code below) are mutated and fed
// to the whole decoder chain, the EXIF and ICC readers, the zip reader and the layout parser. Every input
// runs on a worker under a watchdog: one that takes longer than kHangLimit is a hang, one that raises a
// structured exception or lets a C++ exception escape is a crash. Either is written to
// fuzz_findings\<target>_<n>.bin beside the test program and fails the run.
//
// A run is bounded by time (VISTROMA_FUZZ_SECONDS per target, 4 by default) or by a number of mutations
// per target (VISTROMA_FUZZ_MUTATIONS); VISTROMA_FUZZ_SEED fixes the sequence (26 by default). The long
// run is scripts/fuzz.sh.
#include <windows.h>
#include <psapi.h>
#include <pthread.h>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/colour_transform.h"
#include "image/exif_parser.h"
#include "image/image_loader.h"
#include "image/jpeg_markers.h"
#include "image/picture_header.h"
#include "image/png_source.h"
#include "image/wic_factory.h"
#include "tests/fuzz/mutator.h"
#include "tests/support/freeimage_library.h"
#include "tests/support/png_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/zip_builder.h"
#include "ui_toolkit/layout_document.h"
#include "ui_toolkit/zip_archive.h"
#include "view_render/gif_frames.h"

namespace fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr auto kHangLimit = 20s;

unsigned long long Setting(const char* name, unsigned long long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::wstring SeedPath(const std::wstring& folder, const std::wstring& name) {
  return test_support::TestBinDirectory() + L"fixtures\\" + folder + L"\\" + name;
}

Bytes ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::wstring& path, const Bytes& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

// What the crash filter writes when the process goes down: the input being fed.
struct Current {
  std::mutex lock;
  std::string target;
  Bytes input;
  std::atomic<const char*> stage{"starting"};  // feeding an input, or the work around it
} g_current;

// Where findings go; made before any input is fed, so that recording one needs no heap (a crash may
// have happened with the heap's lock held or the heap damaged).
wchar_t g_findings[MAX_PATH] = {};

std::wstring FindingsFolder() { return test_support::TestBinDirectory() + L"fuzz_findings\\"; }

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void PrepareFindings() {
  const std::wstring folder = FindingsFolder();
  CreateDirectoryW(folder.c_str(), nullptr);
  lstrcpynW(g_findings, folder.c_str(), MAX_PATH);
}

// A line on the error stream through Win32 alone: after a crash the heap and the C runtime's locks may be
// damaged or held.
void RawPrint(const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = wvsprintfA(line, format, arguments);
  va_end(arguments);
  DWORD written = 0;
  if (length > 0) WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

// Writes the input being fed to fuzz_findings\<target>_<process>_<tick>.bin with the stack and Win32 alone.
void RecordFinding(const char* kind) {
  wchar_t path[MAX_PATH + 64];
  wsprintfW(path, L"%s%hs_%lu_%lu.bin", g_findings, g_current.target.c_str(), GetCurrentProcessId(), GetTickCount());
  const basic_lib::ScopedFileHandle file(
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.get(), g_current.input.data(), static_cast<DWORD>(g_current.input.size()), &written, nullptr);
  RawPrint("fuzz %s: %s while %s, input written to %ls\n", g_current.target.c_str(), kind, g_current.stage.load(),
           path);
}

// "module+offset" of an address of code, for addr2line.
void PrintCodeAddress(const char* what, DWORD64 address) {
  HMODULE module = nullptr;
  wchar_t name[MAX_PATH] = L"?";
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(address), &module))
    GetModuleFileNameW(module, name, MAX_PATH);
  RawPrint("fuzz:   %s %ls+0x%I64x\n", what, name, address - reinterpret_cast<DWORD64>(module));
}

// The calls that led to `context`: where a crash happened (the code that damaged memory is often a caller
// of the copy routine that faulted), or where a hanging input spends its time.
void PrintCalls(CONTEXT context) {
  for (int frame = 0; frame < 12 && context.Rip; ++frame) {
    PrintCodeAddress(frame == 0 ? "at" : "from", context.Rip);
    DWORD64 base = 0;
    RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
    if (!function) {  // a leaf function: its return address is on top of the stack
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += 8;
      continue;
    }
    void* handler_data = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handler_data, &establisher, nullptr);
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  if (!info) return EXCEPTION_EXECUTE_HANDLER;
  RawPrint("fuzz: exception 0x%08lX\n", info->ExceptionRecord->ExceptionCode);
  PrintCalls(*info->ContextRecord);
  RecordFinding("crash");
  return EXCEPTION_EXECUTE_HANDLER;
}

// Where a thread is now, stopped for the moment it takes to look.
void PrintWhereThreadIs(HANDLE thread) {
  if (SuspendThread(thread) == static_cast<DWORD>(-1)) return;
  CONTEXT context{};
  context.ContextFlags = CONTEXT_FULL;
  if (GetThreadContext(thread, &context)) {
    RawPrint("fuzz: the input's thread\n");
    PrintCalls(context);
  }
  ResumeThread(thread);
}

void InstallCrashHandlers() {
  SetUnhandledExceptionFilter(OnCrash);
  // abort() (a failed assertion, the runtime's verdict on a damaged heap) raises no exception.
  std::signal(SIGABRT, [](int) {
    RecordFinding("crash (abort)");
    std::_Exit(4);
  });
  std::set_terminate([] {
    RecordFinding("crash (terminate)");
    std::_Exit(4);
  });
}

// Runs each input on one worker thread and waits for it at most kHangLimit.
class Watchdog {
 public:
  Watchdog() : worker_([this] { Work(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
    if (thread_) CloseHandle(thread_);
  }
  // False when the input did not finish in time.
  bool Run(const std::function<void()>& job) {
    if (!thread_) DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(pthread_gethandle(worker_.native_handle())),
                                  GetCurrentProcess(), &thread_, 0, FALSE, DUPLICATE_SAME_ACCESS);
    std::unique_lock<std::mutex> hold(lock_);
    job_ = job;
    done_ = false;
    wake_.notify_all();
    const bool finished = finished_.wait_for(hold, kHangLimit, [this] { return done_; });
    if (!finished && thread_) PrintWhereThreadIs(thread_);
    return finished;
  }

 private:
  void Work() {
    InstallCrashHandlers();  // the runtime keeps a terminate handler per thread
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return quit_ || job_; });
      if (quit_) return;
      auto job = std::move(job_);
      job_ = nullptr;
      hold.unlock();
      try {
        g_current.stage = "feeding an input";
        job();
        g_current.stage = "between inputs";
      } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: exception escaped: %s\n", e.what());
        RecordFinding("crash");
        std::_Exit(4);
      }
      hold.lock();
      done_ = true;
      finished_.notify_all();
    }
  }
  std::mutex lock_;
  std::condition_variable wake_, finished_;
  std::function<void()> job_;
  bool done_ = false, quit_ = false;
  std::thread worker_;
  HANDLE thread_ = nullptr;  // the worker's, to look at where a hanging input is
};

// A line every few hundred inputs of a long run: how far it is, and the process's memory, whose growth
// would show a leak per input before it shows as a failure.
void Progress(const std::string& target, unsigned long long tried, std::chrono::steady_clock::time_point start) {
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  std::printf("fuzz %s: %llu tried, %.1f s, working set %llu MB\n", target.c_str(), tried,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              static_cast<unsigned long long>(memory.WorkingSetSize >> 20));
  std::fflush(stdout);
}

struct Figures {
  unsigned long long tried = 0;
  unsigned long long accepted = 0;  // inputs the target read (a picture opened, an archive parsed...)
};

// Feeds mutations of the seeds to `feed` (which says whether the input was accepted) until the time or
// count bound, and reports the figures. A hang ends the process after recording the input.
Figures Campaign(const std::string& target, const std::vector<Bytes>& seeds, const std::function<bool(const Bytes&)>& feed) {
  const unsigned long long seconds = Setting("VISTROMA_FUZZ_SECONDS", 4);
  const unsigned long long count = Setting("VISTROMA_FUZZ_MUTATIONS", 0);
  Mutator mutator(Setting("VISTROMA_FUZZ_SEED", 26) ^ std::hash<std::string>{}(target));
  // VISTROMA_FUZZ_FRESH_THREAD=1 gives every input a thread of its own, so that damage found only when a
  // thread ends (its thread-local state freed) is pinned on the input that caused it.
  const bool fresh_thread = Setting("VISTROMA_FUZZ_FRESH_THREAD", 0) != 0;
  const bool keep_current = Setting("VISTROMA_FUZZ_KEEP_CURRENT", 0) != 0;
  std::optional<Watchdog> watchdog(std::in_place);
  Figures figures;
  const auto start = std::chrono::steady_clock::now();
  const auto in_time = [&] { return std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds); };
  // VISTROMA_FUZZ_REPLAY names a file fed as it is instead (a finding, to see it again).
  const char* replay = std::getenv("VISTROMA_FUZZ_REPLAY");
  const bool replaying = replay && *replay;
  while (replaying ? figures.tried < 1 : count ? figures.tried < count : in_time()) {
    Bytes input = replaying ? ReadBytes(std::wstring(replay, replay + std::strlen(replay)))
                            : mutator.Mutate(seeds[figures.tried % seeds.size()]);
    {
      std::lock_guard<std::mutex> hold(g_current.lock);
      g_current.target = target;
      g_current.input = input;
    }
    // VISTROMA_FUZZ_KEEP_CURRENT=1 writes each input to fuzz_findings\<target>_current.bin before it is fed:
    // what a process that dies without a word (its handlers never ran) was reading.
    if (keep_current) WriteBytes(FindingsFolder() + Widen(target) + L"_current.bin", input);
    bool accepted = false;
    if (!watchdog->Run([&] { accepted = feed(input); })) {
      RecordFinding("hang");
      std::printf("fuzz %s: %llu tried, hang\n", target.c_str(), figures.tried + 1);
      std::fflush(stdout);
      TerminateProcess(GetCurrentProcess(), 3);
    }
    if (fresh_thread) {
      g_current.stage = "ending the thread of an input";
      watchdog.reset();
      watchdog.emplace();
    }
    ++figures.tried;
    figures.accepted += accepted;
    if (figures.tried % 500 == 0) Progress(target, figures.tried, start);
  }
  g_current.stage = "ending the campaign";
  watchdog.reset();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz %s: %llu mutations tried, %llu accepted, 0 crashes, 0 hangs, %.1f s\n", target.c_str(),
              figures.tried, figures.accepted, elapsed);
  std::fflush(stdout);
  return figures;
}

class FuzzTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PrepareFindings();
    InstallCrashHandlers();
  }
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    image::CreateImagingFactory();
  }
  void TearDown() override {
    g_current.stage = "tearing down";
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
};

// The profile's bytes; the profile is closed.
Bytes Saved(cmsHPROFILE p) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  return bytes;
}

Bytes SrgbProfile() { return Saved(cmsCreate_sRGBProfile()); }

// A wide-gamut RGB profile with a plain gamma: another kind of tag layout than sRGB's.
Bytes WideGamutProfile() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  return Saved(p);
}

// The JPEG seed with the profile in an APP2 "ICC_PROFILE" segment after SOI.
Bytes JpegWithProfile(const Bytes& jpeg, const Bytes& profile) {
  static constexpr char kHead[] = "\xFF\xE2\0\0ICC_PROFILE\0\x01\x01";  // marker, length, name, chunk 1 of 1
  Bytes segment(kHead, kHead + sizeof kHead - 1);
  segment.insert(segment.end(), profile.begin(), profile.end());
  segment[2] = static_cast<std::uint8_t>((segment.size() - 2) >> 8);
  segment[3] = static_cast<std::uint8_t>(segment.size() - 2);
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// One picture through everything the viewer does with a file: open (header verdict, back-ends, shooting
// information, profile), a colour-managed fit-size decode, the full-size source, and the animation frames.
bool FeedPicture(const std::wstring& path, const Bytes& bytes) {
  if (!WriteBytes(path, bytes)) return false;
  (void)image::ReadPictureHeader(bytes);
  image::OpenOptions options;
  options.freeimage_folder = test_support::DistDirectory();
  const auto loader = image::OpenImageFile(path, options);
  if (!loader) return false;
  const auto [w, h] = image::GetOrientedSize(loader.get());
  image::BgraBuffer fitted;
  (void)image::DecodeToPixels(*loader, std::clamp(w, 1, 48), std::clamp(h, 1, 48), true, fitted);
  if (static_cast<long long>(w) * h <= 4096 * 4096) (void)image::GetFullSource(*loader, true);
  if (auto composer = view_render::CGifComposer::Open(path, 0x272727)) {
    view_render::AnimationFrame frame;
    for (int i = 0; i < 8 && composer->Next(frame); ++i) {
    }
  }
  return true;
}

// One picture through FreeImage.dll alone, as the viewer calls it: for the formats the platform's decoders
// read first, whose damaged files reach the library only when the platform refuses them.
bool FeedFreeImage(const std::wstring& path, const Bytes& bytes) {
  return WriteBytes(path, bytes) && test_support::LoadThroughFreeImage(path, image::ImagingFactory());
}

// JPEG XR pictures are not fed through the whole chain in the normal run: Wine's platform decoder of them
// (its own jxrlib, assertions compiled in) aborts on damaged files before FreeImage.dll is reached; the
// library is fed them directly. scripts/fuzz.sh --gtest_also_run_disabled_tests feeds them through it too.
struct PictureSeed {
  const wchar_t* name;     // in the seed folder; the extension is the one the viewer would see
  bool with_profile;       // composed here: the JPEG or PNG with an embedded profile
  // The fixture folder: the seeds of this driver, or the 40 x 30 pictures of the format test (every kind the
  // decoder library reads, from the tools that write them).
  const wchar_t* folder = L"fuzz";
  bool freeimage = false;  // fed to FreeImage.dll alone
};

void PrintTo(const PictureSeed& seed, std::ostream* out) {
  *out << std::string(seed.name, seed.name + wcslen(seed.name)) << (seed.with_profile ? " with a profile" : "")
       << (seed.freeimage ? " to FreeImage.dll" : "");
}

class PictureFuzzTest : public FuzzTest, public ::testing::WithParamInterface<PictureSeed> {};

TEST_P(PictureFuzzTest, MutatedPicturesNeitherCrashNorHangTheDecoderChain) {
  const PictureSeed seed = GetParam();
  std::wstring name = seed.name;
  Bytes bytes = ReadBytes(SeedPath(seed.folder, name));
  ASSERT_FALSE(bytes.empty()) << "the seed is made by make-fuzz-seeds.sh";
  if (seed.with_profile) {
    if (name.ends_with(L".png")) {
      bytes = test_support::BuildPng(24, 16, [](int x, int y) { return 0x102030u * static_cast<unsigned>(x + y); },
                                     WideGamutProfile());
    } else {
      bytes = JpegWithProfile(bytes, WideGamutProfile());
    }
  }
  const test_support::TempDir folder(L"fuzz");
  const std::wstring path = folder.File(L"input" + name.substr(name.find_last_of(L'.')));
  const auto feed = seed.freeimage ? FeedFreeImage : FeedPicture;
  ASSERT_TRUE(feed(path, bytes)) << "the unmutated seed opens";
  std::string target(name.begin(), name.end());
  if (seed.with_profile) target += "+icc";
  if (seed.freeimage) target += "+freeimage";
  const Figures figures = Campaign(target, {bytes}, [&](const Bytes& input) { return feed(path, input); });
  EXPECT_GT(figures.tried, 0u);
}

std::string SeedName(const ::testing::TestParamInfo<PictureSeed>& info) {
  std::string name;
  for (const wchar_t* c = info.param.name; *c; ++c) name += iswalnum(*c) ? static_cast<char>(*c) : '_';
  return name + (info.param.with_profile ? "_icc" : "") + (info.param.freeimage ? "_freeimage" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureFuzzTest,
    ::testing::Values(PictureSeed{L"jpeg.jpg", false}, PictureSeed{L"jpeg.jpg", true},
                      PictureSeed{L"jpeg_progressive.jpg", false}, PictureSeed{L"png_rgb.png", false},
                      PictureSeed{L"png_rgb.png", true}, PictureSeed{L"png_alpha.png", false},
                      PictureSeed{L"png_palette.png", false}, PictureSeed{L"gif_animated.gif", false},
                      PictureSeed{L"bmp.bmp", false}, PictureSeed{L"tiff_lzw.tif", false},
                      PictureSeed{L"tiff_pages.tif", false}, PictureSeed{L"webp.webp", false},
                      PictureSeed{L"ppm.ppm", false}, PictureSeed{L"pgm.pgm", false},
                      PictureSeed{L"icon.ico", false}, PictureSeed{L"tga.tga", false},
                      PictureSeed{L"known_rle.tga", false, L"formats"}, PictureSeed{L"known_mapped.tga", false, L"formats"},
                      PictureSeed{L"known.psd", false, L"formats"}, PictureSeed{L"known.dds", false, L"formats"},
                      PictureSeed{L"known.hdr", false, L"formats"}, PictureSeed{L"known.pfm", false, L"formats"},
                      PictureSeed{L"known.exr", false, L"formats"}, PictureSeed{L"known.jng", false, L"formats"},
                      PictureSeed{L"known.ras", false, L"formats"},
                      PictureSeed{L"known.sgi", false, L"formats"}, PictureSeed{L"known.pcx", false, L"formats"},
                      PictureSeed{L"known.xpm", false, L"formats"}, PictureSeed{L"known_mono.xbm", false, L"formats"},
                      PictureSeed{L"known_mono.wbmp", false, L"formats"}, PictureSeed{L"known.iff", false, L"formats"},
                      PictureSeed{L"known.jp2", false, L"formats"}, PictureSeed{L"known.j2k", false, L"formats"},
                      PictureSeed{L"known_mono.koa", false, L"formats"}, PictureSeed{L"known_mono.cut", false, L"formats"},
                      PictureSeed{L"known_mono.g3", false, L"formats"}, PictureSeed{L"known_mono.pbm", false, L"formats"},
                      PictureSeed{L"raw_jpeg_preview.dng", false, L"formats"},
                      PictureSeed{L"raw_no_preview.dng", false, L"formats"},
                      PictureSeed{L"tiff_old_jpeg.tif", false, L"formats"}, PictureSeed{L"tiff_logluv.tif", false, L"formats"},
                      PictureSeed{L"tiff_tiled_jpeg.tif", false, L"formats"},
                      PictureSeed{L"tiff_float_predictor.tif", false, L"formats"},
                      PictureSeed{L"known.pict", false, L"formats"}, PictureSeed{L"jxr.jxr", false, L"fuzz", true}),
    SeedName);

INSTANTIATE_TEST_SUITE_P(DISABLED_FormatsStillFailing, PictureFuzzTest,
                         ::testing::Values(PictureSeed{L"jxr.jxr", false}),
                         SeedName);

// The decoder that reads PNGs too large for a full decode a row at a time, fed directly: the viewer gives it
// only pictures declaring more pixels than mutations of small seeds ever hold data for.
TEST_F(FuzzTest, MutatedPngsAreReducedOrRefusedByTheRowDecoder) {
  std::vector<Bytes> seeds;
  for (const wchar_t* name : {L"png_rgb.png", L"png_alpha.png", L"png_palette.png"})
    seeds.push_back(ReadBytes(SeedPath(L"fuzz", name)));
  seeds.push_back(test_support::BuildPng(24, 16, [](int x, int y) { return 0x102030u * static_cast<unsigned>(x + y); },
                                         WideGamutProfile()));
  const test_support::TempDir folder(L"fuzz");
  const std::wstring path = folder.File(L"input.png");
  const auto feed = [&](const Bytes& input) {
    if (!WriteBytes(path, input)) return false;
    const auto png = image::CPngImage::Open(path);
    if (!png) return false;
    image::BgraBuffer pixels;
    (void)png->Decode(std::min(png->width(), 48), std::min(png->height(), 48), pixels);
    // A ratio that is no whole number, where the picture is small enough to ask for most of it.
    if (static_cast<long long>(png->width()) * png->height() <= 1 << 20)
      (void)png->Decode(png->width() * 2 / 3 + 1, png->height() * 2 / 3 + 1, pixels);
    return true;
  };
  for (const Bytes& s : seeds) ASSERT_TRUE(feed(s));
  EXPECT_GT(Campaign("png_rows", seeds, feed).accepted, 0u);
}

TEST_F(FuzzTest, MutatedExifBlocksAreReadQuietly) {
  const Bytes jpeg = ReadBytes(SeedPath(L"fuzz", L"jpeg.jpg"));
  const auto tiff = image::FindJpegExif(jpeg);
  ASSERT_TRUE(tiff.has_value()) << "the seed carries shooting information";
  const Bytes seed(tiff->begin(), tiff->end());
  const auto feed = [](const Bytes& input) {
    image::ExifBlock block;
    if (!image::ParseExif(input, block)) return false;
    for (const auto* ifd : {&block.ifd0, &block.exif, &block.gps})
      for (const auto& [tag, value] : *ifd) {
        (void)image::ExifAnsiText(value);
        (void)image::ExifInteger(value);
        (void)image::ExifRationalOneDecimal(value);
        (void)image::ExifExposure(value);
      }
    (void)image::ExifGpsCoordinate(block.Find(image::ExifIfd::kGps, 2), block.Find(image::ExifIfd::kGps, 1), 'S');
    (void)image::FindExifThumbnail(input);
    return true;
  };
  ASSERT_TRUE(feed(seed));
  EXPECT_GT(Campaign("exif", {seed}, feed).accepted, 0u);
}

TEST_F(FuzzTest, MutatedColourProfilesAreIgnoredOrUsed) {
  const std::vector<Bytes> seeds{SrgbProfile(), WideGamutProfile()};
  const auto feed = [](const Bytes& profile) {
    image::BgraBuffer pixels;
    pixels.Resize(8, 8);
    for (size_t i = 0; i < pixels.pixels.size(); ++i) pixels.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x030507);
    const bool used = image::TransformColours(profile, image::ColourDirection::kToSrgb, pixels);
    (void)image::TransformColours(profile, image::ColourDirection::kFromSrgb, pixels);
    return used;
  };
  for (const Bytes& s : seeds) ASSERT_TRUE(feed(s));
  EXPECT_GT(Campaign("icc", seeds, feed).accepted, 0u);
}

std::vector<Bytes> LayoutSeeds() {
  std::vector<Bytes> seeds;
  for (const wchar_t* name : {L"about.xml", L"menu.xml", L"msgbox.xml", L"imginfo.xml", L"modifysize.xml"})
    seeds.push_back(ReadBytes(SeedPath(L"fuzz", name)));
  return seeds;
}

TEST_F(FuzzTest, MutatedArchivesAreRefusedOrRead) {
  const std::vector<Bytes> layouts = LayoutSeeds();
  test_support::ZipBuilder deflated, stored;
  deflated.Add("about.xml", layouts[0]).Add("layouts/menu.xml", layouts[1]);
  stored.Add("msgbox.xml", layouts[2], test_support::ZipBuilder::Method::kStored).Add("empty.txt", std::string());
  const std::vector<Bytes> seeds{deflated.Build(), stored.Build()};
  const auto feed = [](const Bytes& input) {
    ui_toolkit::CZipArchive archive;
    if (!archive.Open(input)) return false;
    Bytes entry;
    for (const std::wstring& name : archive.Names()) (void)archive.Read(name, entry);
    return true;
  };
  for (const Bytes& s : seeds) ASSERT_TRUE(feed(s));
  EXPECT_GT(Campaign("zip", seeds, feed).accepted, 0u);
}

TEST_F(FuzzTest, MutatedLayoutsAreRefusedOrParsed) {
  const std::vector<Bytes> seeds = LayoutSeeds();
  const auto feed = [](const Bytes& input) {
    ui_toolkit::LayoutDocument document;
    return ui_toolkit::ParseLayout(input, document);
  };
  for (const Bytes& s : seeds) ASSERT_TRUE(feed(s));
  EXPECT_GT(Campaign("layout", seeds, feed).accepted, 0u);
}

}  // namespace
}  // namespace fuzz
