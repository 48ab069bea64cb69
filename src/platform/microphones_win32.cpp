// The microphones as the system's audio endpoints list them: the active capture
// endpoints, which are the devices the browser offers.
#include "platform/microphones_win32.h"

#include <propidl.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

// PKEY_Device_FriendlyName, spelled out: the header only declares it.
constexpr PROPERTYKEY kFriendlyName{{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}},
                                    14};

// Lets unique_ptr own one COM reference. Wrapping a raw pointer adds no reference; it takes over
// the one the call handed out, and gives it back on every return path.
template <typename Interface>
struct Released {
  void operator()(Interface* object) const { object->Release(); }
};
template <typename Interface>
using ComPointer = std::unique_ptr<Interface, Released<Interface>>;

// Gives an empty string on any failure, which MicrophonesOf replaces with the endpoint's id.
std::wstring FriendlyName(IMMDevice& device) {
  IPropertyStore* rawStore = nullptr;
  if (FAILED(device.OpenPropertyStore(STGM_READ, &rawStore)) || !rawStore) return {};
  const ComPointer<IPropertyStore> store(rawStore);
  PROPVARIANT value;
  // Must come before GetValue, because the value is cleared below even when that call fails.
  PropVariantInit(&value);
  std::wstring name;
  // The text belongs to the PROPVARIANT, so it is copied before PropVariantClear frees it.
  if (SUCCEEDED(store->GetValue(kFriendlyName, &value)) && value.vt == VT_LPWSTR && value.pwszVal)
    name = value.pwszVal;
  PropVariantClear(&value);
  return name;
}

}  // namespace

// Borrows the enumerator; the caller releases it. A device that fails is skipped and the rest are
// kept: if the second of three gives no id, the first and third are listed.
std::vector<Microphone> MicrophonesOf(IMMDeviceEnumerator& enumerator) {
  std::vector<Microphone> microphones;
  IMMDeviceCollection* rawCollection = nullptr;
  if (FAILED(enumerator.EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, &rawCollection)) || !rawCollection)
    return microphones;
  const ComPointer<IMMDeviceCollection> collection(rawCollection);
  UINT count = 0;
  if (FAILED(collection->GetCount(&count))) return microphones;
  for (UINT i = 0; i < count; ++i) {
    IMMDevice* rawDevice = nullptr;
    if (FAILED(collection->Item(i, &rawDevice)) || !rawDevice) continue;
    const ComPointer<IMMDevice> device(rawDevice);
    LPWSTR id = nullptr;
    if (FAILED(device->GetId(&id)) || !id) continue;
    const std::wstring wideId = id;
    // GetId allocates the string for the caller, so it is freed here once copied.
    CoTaskMemFree(id);
    const std::wstring name = FriendlyName(*device);
    microphones.push_back({Utf8Text(wideId), Utf8Text(name.empty() ? wideId : name)});
  }
  return microphones;
}

// On a thread of its own, so that an audio service that does not answer costs
// the window no more than the bound; the thread finishes on its own afterwards.
std::vector<Microphone> ListMicrophones(std::chrono::milliseconds bound) {
  struct Listing {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::vector<Microphone> microphones;
  };
  // Shared with the thread, so the mutex and the list outlive this function when the wait runs out
  // first.
  const auto listing = std::make_shared<Listing>();
  std::thread([listing] {
    // Filled without the lock: wait_for must take the mutex again before it returns, so holding it
    // during slow COM calls would stretch the wait past the bound.
    std::vector<Microphone> microphones;
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
      IMMDeviceEnumerator* enumerator = nullptr;
      if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                     __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator))) &&
          enumerator) {
        microphones = MicrophonesOf(*enumerator);
        // The last interface has to be released before COM is shut down on this thread.
        enumerator->Release();
      }
      CoUninitialize();
    }
    const std::lock_guard lock(listing->mutex);
    listing->microphones = std::move(microphones);
    // Reached after failed COM calls too, so the waiting side gets an empty list at once instead
    // of sitting out the bound.
    listing->done = true;
    listing->finished.notify_all();
  }).detach();
  std::unique_lock lock(listing->mutex);
  // The predicate covers a thread that finished before the wait began, as well as spurious
  // wake-ups. With a bound of 500 ms, an answer after 20 ms returns then; one after 800 ms comes
  // too late and is dropped with the last reference to the listing.
  if (!listing->finished.wait_for(lock, bound, [&] { return listing->done; })) return {};
  return std::move(listing->microphones);
}

}  // namespace rvx
