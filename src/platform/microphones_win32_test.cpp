// The microphones from the audio endpoints: through a fake enumerator, what the
// list asks for and what it makes of each endpoint; and the system's own list
// under Wine, which may hold none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/microphones_win32.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

// Every fake lives on the test's stack: reference counting is answered, never acted on.
template <typename... Interfaces>
struct FakeCom : Interfaces... {
  // One override replaces this method of IUnknown in each base, so FakeEnumerator, which inherits
  // IUnknown twice, still has a single final version. It hands out no interface: code under test
  // that asked a fake for another one would get E_NOINTERFACE and a null pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants above zero, so a smart pointer in the code under test may add and
  // release as it likes without destroying a fake.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

struct FakeProperties : FakeCom<IPropertyStore> {
  HRESULT STDMETHODCALLTYPE GetCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
  // A key other than the friendly name, and an empty `name`, answer S_OK with VT_EMPTY, which is
  // how a property store reports a property that is absent. Code under test must therefore look at
  // the type and not just at the result.
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
    PropVariantInit(value);
    // PKEY_Device_FriendlyName
    const GUID friendlyName{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}};
    if (name.empty() || key.fmtid != friendlyName || key.pid != 14) return S_OK;
    value->vt = VT_LPWSTR;
    // PropVariantClear frees a VT_LPWSTR with CoTaskMemFree, so the string must come from the
    // matching allocator. The 22 characters of "Microphone (USB Audio)" take 23 wchar_t with the
    // terminator, which copy() does not write.
    value->pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(wchar_t)));
    name.copy(value->pwszVal, name.size());
    value->pwszVal[name.size()] = L'\0';
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Commit() override { return E_NOTIMPL; }
  std::wstring name;  // empty: the endpoint has none
};

struct FakeEndpoint : FakeCom<IMMDevice> {
  // In `id(std::move(id))` the outer name is the member and the inner one the parameter. The name
  // goes into the property store, since that is where GetValue reads it.
  FakeEndpoint(std::wstring id, std::wstring name) : id(std::move(id)) { properties.name = std::move(name); }
  HRESULT STDMETHODCALLTYPE Activate(REFIID, DWORD, PROPVARIANT*, void**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore** store) override {
    *store = &properties;
    return S_OK;
  }
  // The caller owns the text and frees it with CoTaskMemFree, as for a real endpoint, so a fresh
  // copy is made per call.
  HRESULT STDMETHODCALLTYPE GetId(LPWSTR* text) override {
    *text = static_cast<LPWSTR>(CoTaskMemAlloc((id.size() + 1) * sizeof(wchar_t)));
    id.copy(*text, id.size());
    (*text)[id.size()] = L'\0';
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
    *state = DEVICE_STATE_ACTIVE;
    return S_OK;
  }
  std::wstring id;
  FakeProperties properties;
};

// The enumerator is its own endpoint collection.
struct FakeEnumerator : FakeCom<IMMDeviceEnumerator, IMMDeviceCollection> {
  HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD states,
                                               IMMDeviceCollection** collection) override {
    // Recorded for the test to check. The fake filters nothing by them, so a wrong request would
    // show in these two fields and not in the list.
    askedFlow = flow;
    askedStates = states;
    *collection = this;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow, ERole, IMMDevice**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
    *count = static_cast<UINT>(endpoints.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** device) override {
    // With three endpoints, 0 to 2 are answered and 3 is refused.
    if (index >= endpoints.size()) return E_INVALIDARG;
    *device = &endpoints[index];
    return S_OK;
  }
  // Item() gives out addresses inside this vector, so a test adds its endpoints before it passes
  // the enumerator on; growth would move them.
  std::vector<FakeEndpoint> endpoints;
  // Both start at values other than the ones the test expects, so an enumeration that never
  // happened fails it too.
  EDataFlow askedFlow = eAll;
  DWORD askedStates = 0;
};

TEST(Win32Microphones, ActiveCaptureEndpointsByFriendlyNameAndId) {
  FakeEnumerator enumerator;
  enumerator.endpoints.emplace_back(L"{0.0.1.00000000}.{aaaa}", L"Microphone (USB Audio)");
  enumerator.endpoints.emplace_back(L"{0.0.1.00000000}.{bbbb}", L"マイク (ヘッドセット)");
  enumerator.endpoints.emplace_back(L"{0.0.1.00000000}.{cccc}", L"");
  const std::vector<Microphone> listed = MicrophonesOf(enumerator);
  EXPECT_EQ(enumerator.askedFlow, eCapture);
  EXPECT_EQ(enumerator.askedStates, static_cast<DWORD>(DEVICE_STATE_ACTIVE));
  // Fatal on purpose: the loop below indexes `expected`, which has three entries, by the length of
  // the list.
  ASSERT_EQ(listed.size(), 3u);
  const std::pair<std::string, std::string> expected[] = {
      {"{0.0.1.00000000}.{aaaa}", "Microphone (USB Audio)"},
      {"{0.0.1.00000000}.{bbbb}", "マイク (ヘッドセット)"},
      {"{0.0.1.00000000}.{cccc}", "{0.0.1.00000000}.{cccc}"},  // no friendly name: its id
  };
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].id, expected[i].first);
    EXPECT_EQ(listed[i].label, expected[i].second);
  }
}

// Wine may have no capture device at all; whatever it lists has an id and a name.
TEST(Win32Microphones, TheSystemsListComesWithinTheBound) {
  // An empty list skips the body and passes.
  for (const Microphone& microphone : ListMicrophones(std::chrono::seconds(10))) {
    EXPECT_FALSE(microphone.id.empty());
    EXPECT_FALSE(microphone.label.empty());
  }
}

}  // namespace
}  // namespace rvx
