// gildan.dll: the HTTP library the viewer's feedback form sends through, on WinHTTP, with zlib's one-shot
// calls beside it.
//
// The service's base address: a request given a relative address ("/live/intf/addFeedback") goes under
// the REG_SZ value "FeedbackService" of HKCU\Software\Vistroma when it is an http or https address, read at
// each start (so a test or an administrator can point the form at another server), and under
// https://feedback.vistroma.com otherwise.
#include <windows.h>
#include <zlib.h>

#include <mutex>
#include <string>

#include "siblings/gildan/gildan_api.h"
#include "siblings/gildan/http_request.h"

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Vistroma";
constexpr wchar_t kServiceValue[] = L"FeedbackService";
constexpr wchar_t kDefaultService[] = L"https://feedback.vistroma.com";

std::wstring ServiceBase() {
  wchar_t text[1024] = {};
  DWORD size = sizeof(text) - sizeof(wchar_t);
  const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kServiceValue, RRF_RT_REG_SZ, nullptr, text, &size);
  const std::wstring base = read == ERROR_SUCCESS ? text : L"";
  const bool usable = _wcsnicmp(base.c_str(), L"http://", 7) == 0 || _wcsnicmp(base.c_str(), L"https://", 8) == 0;
  return usable ? base : kDefaultService;
}

class Engine final : public IHttpEngine {
 public:
  IHttpRequest* CreateRequest() override { return new (std::nothrow) gildan::HttpRequest(ServiceBase()); }
};

// One engine for the process, counted by HttpInit and HttpUninit. Requests do not need it once made.
std::mutex g_lock;
Engine* g_engine = nullptr;
int g_users = 0;

// zlib's one-shot calls with their arguments checked: a null buffer is an error, not a crash.
template <int (*Call)(Bytef*, uLongf*, const Bytef*, uLong)>
int OneShot(unsigned char* dest, unsigned long* dest_len, const unsigned char* source, unsigned long source_len) {
  if (!dest || !dest_len || (!source && source_len)) return Z_STREAM_ERROR;
  uLongf out = *dest_len;
  const int result = Call(dest, &out, source, source_len);
  *dest_len = out;
  return result;
}

}  // namespace

extern "C" {

__declspec(dllexport) IHttpEngine* __cdecl HttpInit() {
  std::lock_guard guard(g_lock);
  if (!g_engine) g_engine = new (std::nothrow) Engine;
  if (g_engine) ++g_users;
  return g_engine;
}

__declspec(dllexport) void __cdecl HttpUninit() {
  std::lock_guard guard(g_lock);
  if (g_users > 0 && --g_users == 0) {
    delete g_engine;
    g_engine = nullptr;
  }
}

__declspec(dllexport) int __cdecl zlib_uncompress(unsigned char* dest, unsigned long* dest_len,
                                                  const unsigned char* source, unsigned long source_len) {
  return OneShot<uncompress>(dest, dest_len, source, source_len);
}

__declspec(dllexport) int __cdecl zlib_compress(unsigned char* dest, unsigned long* dest_len,
                                                const unsigned char* source, unsigned long source_len) {
  return OneShot<compress>(dest, dest_len, source, source_len);
}

__declspec(dllexport) unsigned long __cdecl zlib_compressBound(unsigned long source_len) {
  return compressBound(source_len);
}

}  // extern "C"
