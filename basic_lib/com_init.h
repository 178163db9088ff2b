#pragma once
// COM for one thread: the task queues' pool workers, the folder scan, the application itself.
#include <objbase.h>

namespace basic_lib {

// COM for the calling thread; uninitialised when it was initialised (S_FALSE included).
class FCAutoInitializeCOM {
 public:
  FCAutoInitializeCOM() : result_(CoInitialize(nullptr)) {}
  FCAutoInitializeCOM(const FCAutoInitializeCOM&) = delete;
  FCAutoInitializeCOM& operator=(const FCAutoInitializeCOM&) = delete;
  ~FCAutoInitializeCOM() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

}  // namespace basic_lib
