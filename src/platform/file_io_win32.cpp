// Whole-file reads and atomic replacement with Win32 calls.
#include "platform/file_io.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/wide_text_win32.h"

namespace rvx {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, const std::string& reason) {
  throw std::runtime_error(std::string(what) + " " + path + ": " + reason);
}

[[noreturn]] void Fail(const char* what, const std::string& path, DWORD error) {
  Fail(what, path, SystemMessage(error));
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    const bool closed = !valid() || CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Removes the temporary file unless released.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  void Release() { path_.clear(); }

 private:
  std::wstring path_;
};

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  // Shared for writing and deleting too: another program that has the file open
  // (an editor, a second RVX) must not make RVX fail.
  Handle file(CreateFileW(WideText(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    Fail("Cannot read", path, error);
  }
  // A pipe or a device would block or never end; a settings file is a disk file.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) Fail("Cannot read", path, "not a regular file");
  const std::string tooLarge = "larger than " + std::to_string(kReadFileLimit >> 20) + " MiB";
  std::string bytes;
  LARGE_INTEGER size;
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    if (static_cast<unsigned long long>(size.QuadPart) > kReadFileLimit) Fail("Cannot read", path, tooLarge);
    bytes.reserve(size.QuadPart);
  }
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr))
      Fail("Cannot read", path, GetLastError());
    if (count == 0) break;
    if (bytes.size() + count > kReadFileLimit) Fail("Cannot read", path, tooLarge);
    bytes.append(buffer, count);
  }
  return bytes;
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const fs::path target(WideText(path));
  const fs::path folder = target.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
      throw std::runtime_error("Cannot save " + path + ": cannot create the folder " +
                               Utf8Text(folder.wstring()) + ": " + error.message());
  }

  static std::atomic<unsigned> counter{0};
  std::wstring temporaryPath;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; created == INVALID_HANDLE_VALUE; ++attempt) {
    temporaryPath = (folder / (target.filename().wstring() + L"." +
                               std::to_wstring(GetCurrentProcessId()) + L"." +
                               std::to_wstring(counter++) + L".tmp"))
                        .wstring();
    created = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE &&
        (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
      Fail("Cannot save", path, GetLastError());
  }
  Handle file(created);
  TemporaryFile temporary(temporaryPath);

  for (std::size_t written = 0; written < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    DWORD count = 0;
    if (!WriteFile(file.get(), bytes.data() + written, chunk, &count, nullptr))
      Fail("Cannot save", path, GetLastError());
    written += count;
  }
  if (!FlushFileBuffers(file.get())) Fail("Cannot save", path, GetLastError());
  if (!file.Close()) Fail("Cannot save", path, GetLastError());
  // One rename over the old file: a reader sees the old file or the new one, never a part.
  if (!MoveFileExW(temporaryPath.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail("Cannot save", path, GetLastError());
  temporary.Release();
}

bool IsExistingFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace rvx
