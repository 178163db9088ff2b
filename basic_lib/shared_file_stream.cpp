/*
 * Wraps a file opened for reading in a read-only COM IStream, so that stream readers can use a
 * file that other processes may still write, rename or delete. CreateSharedReadStream opens the
 * file and hands out the stream. Read, Seek and Stat go straight to the one file handle, while
 * Write and SetSize refuse with access denied.
 */
#include "basic_lib/shared_file_stream.h"

#include <utility>

#include "basic_lib/com_object.h"
#include "basic_lib/scoped_handle.h"

namespace basic_lib {
namespace {

class SharedFileStream final : public CComObject<IStream> {
 public:
  explicit SharedFileStream(ScopedFileHandle file) : file_(std::move(file)) {}

  // A short read gives S_FALSE along with the count. For example, asking for 4096 bytes with 1000
  // left sets read to 1000, and a read at the end gives S_FALSE with 0.
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    DWORD got = 0;
    if (!ReadFile(file_.get(), buffer, size, &got, nullptr)) return HRESULT_FROM_WIN32(GetLastError());
    if (read) *read = got;
    return got < size ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    // STREAM_SEEK_SET, CUR and END are 0, 1 and 2, the same values as FILE_BEGIN, CURRENT and END,
    // so origin is passed through unchanged.
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    LARGE_INTEGER now{};
    if (!SetFilePointerEx(file_.get(), move, &now, origin)) return STG_E_INVALIDPOINTER;
    if (position) position->QuadPart = static_cast<ULONGLONG>(now.QuadPart);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  // Nothing is ever written, so there is nothing to commit or revert.
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  // Only type, size and mode are filled; the name stays null whatever the flag asks.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = {};
    stat->type = STGTY_STREAM;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.get(), &size)) return HRESULT_FROM_WIN32(GetLastError());
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
    stat->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 protected:
  bool Supports(REFIID iid) const override { return iid == IID_ISequentialStream || iid == IID_IStream; }

 private:
  // Private, so no code outside the class can destroy the object directly; the file handle closes
  // with it.
  ~SharedFileStream() override = default;
  ScopedFileHandle file_;
};

}  // namespace

HRESULT CreateSharedReadStream(const std::wstring& path, IStream** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  // All three share modes let other processes keep writing, renaming or deleting the file while
  // the stream is open.
  ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return HRESULT_FROM_WIN32(GetLastError());
  *stream = new SharedFileStream(std::move(file));
  return S_OK;
}

}  // namespace basic_lib
