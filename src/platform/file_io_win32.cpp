// Whole-file reads and atomic replacement with Win32 calls.
#include "platform/file_io.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/system_failure.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

[[noreturn]] void Fail(FailedStep step, const std::string& path, FailureCause cause, const std::string& reason,
                       DWORD error = 0) {
  throw SystemFailure(std::string(FailedStepWords(step)) + " " + path + ": " + reason, step, path, cause,
                      ErrorCodes::Windows, static_cast<int>(error), reason);
}

[[noreturn]] void Fail(FailedStep step, const std::string& path, DWORD error) {
  // Windows refuses a folder opened as a file as it refuses a file without permission: the folder
  // is told as such, as the permission would name the wrong cause.
  const DWORD attributes = error == ERROR_ACCESS_DENIED ? GetFileAttributesW(WidePath(path).c_str())
                                                        : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    Fail(step, path, FailureCause::IsAFolder, "it is a folder, not a file", error);
  Fail(step, path, FailureCause::SystemError, SystemMessage(error), error);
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
  TemporaryFile(TemporaryFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  ~TemporaryFile() {
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  void Release() { path_.clear(); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// Attributes a replaced file passes on to the new one.
constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// How long a save waits for another program to let go of the file, in milliseconds.
constexpr ULONGLONG kSharingWait = 1000;
// A temporary file younger than this may belong to a save still under way.
constexpr ULONGLONG kStaleAge = 10ull * 60 * 10'000'000;  // ten minutes in 100 ns

// Creates the folder and every missing parent, on an extended-length path too;
// the error of the first creation that failed, or 0.
DWORD CreateFolders(const std::wstring& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  const DWORD error = GetLastError();
  const std::size_t cut = folder.find_last_of(L"\\/");
  if (error != ERROR_PATH_NOT_FOUND || cut == std::wstring::npos || cut == 0) return error;
  if (const DWORD parentError = CreateFolders(folder.substr(0, cut))) return parentError;
  return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS ? 0 : GetLastError();
}

// Whether the process still runs: a process that cannot be asked (another
// user's) counts as running.
bool ProcessRuns(DWORD id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

// The process of a temporary file's name part "<pid>.<counter>", or 0 when the
// text is no such part.
DWORD ProcessOfTemporary(std::wstring_view text) {
  const std::size_t dot = text.find(L'.');
  if (dot == 0 || dot == std::wstring_view::npos || dot + 1 == text.size()) return 0;
  DWORD pid = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == dot) continue;
    if (text[i] < L'0' || text[i] > L'9') return 0;
    if (i < dot) pid = pid * 10 + (text[i] - L'0');
  }
  return pid;
}

// ERROR_SHARING_VIOLATION while another program has the file open without
// sharing its deletion, which ReplaceFileW needs; else ERROR_SUCCESS. Asked
// before each try, as ReplaceFileW under Wine leaves a file behind at each
// refusal.
DWORD HoldError(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return ERROR_SUCCESS;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : ERROR_SUCCESS;
}

ULONGLONG Ticks(FILETIME time) { return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

// A save killed midway leaves its temporary file "<prefix><pid>.<counter>.tmp"
// behind. One is removed when its process has ended and it is older than ten
// minutes: a process id comes back soon on Windows. Failures change nothing here.
void RemoveStaleTemporaries(const std::wstring& prefix) {
  const std::size_t cut = prefix.find_last_of(L"\\/");
  const std::wstring folder = cut == std::wstring::npos ? std::wstring() : prefix.substr(0, cut + 1);
  const std::wstring namePrefix = prefix.substr(folder.size());
  constexpr std::wstring_view suffix = L".tmp";
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((prefix + L"*" + std::wstring(suffix)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  do {
    const std::wstring_view entry = found.cFileName;
    if (!entry.starts_with(namePrefix) || !entry.ends_with(suffix) ||
        entry.size() < namePrefix.size() + suffix.size())
      continue;
    const DWORD pid = ProcessOfTemporary(
        entry.substr(namePrefix.size(), entry.size() - namePrefix.size() - suffix.size()));
    if (pid != 0 && Ticks(now) > Ticks(found.ftLastWriteTime) + kStaleAge && !ProcessRuns(pid))
      DeleteFileW((folder + std::wstring(entry)).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The whole of the open disk file.
std::string ReadAll(HANDLE file, const std::string& path) {
  const std::string tooLarge = "larger than " + std::to_string(kReadFileLimit >> 20) + " MiB";
  std::string bytes;
  LARGE_INTEGER size;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
    if (static_cast<unsigned long long>(size.QuadPart) > kReadFileLimit) Fail(FailedStep::ReadFile, path, FailureCause::TooLarge, tooLarge);
    bytes.reserve(size.QuadPart);
  }
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) Fail(FailedStep::ReadFile, path, GetLastError());
    if (count == 0) break;
    if (bytes.size() + count > kReadFileLimit) Fail(FailedStep::ReadFile, path, FailureCause::TooLarge, tooLarge);
    bytes.append(buffer, count);
  }
  return bytes;
}

// What an own file's path holds, when it is no regular file.
enum class NonFile { None, Link, Folder, Device };

std::string KindOfNonFile(NonFile kind) {
  switch (kind) {
    case NonFile::Link: return "a symbolic link";
    case NonFile::Folder: return "a folder";
    case NonFile::Device: return "a device or pipe";
    case NonFile::None: break;
  }
  return "something else";
}

// What the handle, opened with FILE_FLAG_OPEN_REPARSE_POINT (the link itself, never what it
// points to), holds. A reparse point that is no link (a cloud file's placeholder, a deduplicated
// file) is a file like any other.
NonFile NonFileOf(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info)) {
    if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(info.ReparseTag))
      return NonFile::Link;
    if (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return NonFile::Folder;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) return NonFile::Device;
  return NonFile::None;
}

constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The path itself opened, a link's own entry rather than its target.
HANDLE OpenNoFollow(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags = 0) {
  return CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, kFullSharing, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
}

// What the path holds, looked at without following a link; a folder is opened too.
NonFile NonFileAtPath(const std::wstring& path) {
  Handle file(OpenNoFollow(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  return file.valid() ? NonFileOf(file.get()) : NonFile::None;
}

[[noreturn]] void FailNotRegular(FailedStep step, const std::string& path, NonFile kind) {
  throw NotARegularFile(NotARegularFileText(FailedStepWords(step), path, KindOfNonFile(kind)));
}

// An own file that would not open (a folder is refused as a file): NotARegularFile when the path
// holds no regular file, else the system's reason.
[[noreturn]] void FailOwnOpen(FailedStep step, const std::string& path, DWORD error) {
  const NonFile kind = NonFileAtPath(WidePath(path));
  if (kind != NonFile::None) FailNotRegular(step, path, kind);
  Fail(step, path, error);
}

// A new file "<prefix><process>.<n>.tmp" holding bytes, flushed and closed: what a replacement
// puts in the place of the file at path. It is removed again unless released.
TemporaryFile WriteTemporaryFile(const std::wstring& prefix, std::string_view bytes, const std::string& path) {
  static std::atomic<unsigned> counter{0};
  std::wstring temporaryPath;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; created == INVALID_HANDLE_VALUE; ++attempt) {
    temporaryPath = prefix + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(counter++) + L".tmp";
    created = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE &&
        (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
      Fail(FailedStep::SaveFile, path, GetLastError());
  }
  Handle file(created);
  TemporaryFile temporary(temporaryPath);

  for (std::size_t written = 0; written < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    DWORD count = 0;
    if (!WriteFile(file.get(), bytes.data() + written, chunk, &count, nullptr))
      Fail(FailedStep::SaveFile, path, GetLastError());
    written += count;
  }
  if (!FlushFileBuffers(file.get())) Fail(FailedStep::SaveFile, path, GetLastError());
  if (!file.Close()) Fail(FailedStep::SaveFile, path, GetLastError());
  return temporary;
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  // Shared for writing and deleting too: another program that has the file open
  // (an editor, a second RVX) must not make RVX fail.
  Handle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    Fail(FailedStep::ReadFile, path, error);
  }
  // A pipe or a device would block or never end; a settings file is a disk file.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) Fail(FailedStep::ReadFile, path, FailureCause::NotARegularFile, "not a regular file");
  return ReadAll(file.get(), path);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::wstring target = WidePath(path);
  const std::size_t cut = target.find_last_of(L"\\/");
  const std::wstring folder = cut == std::wstring::npos ? std::wstring() : target.substr(0, cut);
  const std::wstring name = target.substr(cut == std::wstring::npos ? 0 : cut + 1);
  if (!folder.empty()) {
    const DWORD attributes = GetFileAttributesW((folder + L"\\").c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (const DWORD error = CreateFolders(folder))
        throw SystemFailure("Cannot save " + path + ": cannot create the folder " + Utf8Text(folder) + ": " +
                                SystemMessage(error),
                            FailedStep::CreateFolder, Utf8Text(folder), FailureCause::SystemError,
                            ErrorCodes::Windows, static_cast<int>(error), SystemMessage(error));
    }
  }
  const std::wstring prefix = (folder.empty() ? std::wstring() : folder + L"\\") + name + L".";
  RemoveStaleTemporaries(prefix);

  TemporaryFile temporary = WriteTemporaryFile(prefix, bytes, path);
  const std::wstring temporaryPath = temporary.path();

  // A hidden or system file stays one. ReplaceFileW carries the attributes over
  // itself on Windows, not under Wine; given to the new file first, they hold on both.
  const DWORD oldAttributes = GetFileAttributesW(target.c_str());
  if (oldAttributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(temporaryPath.c_str(), oldAttributes & kCarriedAttributes);
  // One replacement of the old file: a reader sees the old file or the new one,
  // never a part. ReplaceFileW keeps the old file's security (who may read the
  // deploy ID); MoveFileExW only puts a file where none is. A virus scanner or
  // an indexer that has the file open for a moment is waited for.
  const ULONGLONG giveUp = GetTickCount64() + kSharingWait;
  for (;;) {
    DWORD error = HoldError(target);
    if (error == ERROR_SUCCESS) {
      if (ReplaceFileW(target.c_str(), temporaryPath.c_str(), nullptr, 0, nullptr, nullptr)) break;
      error = GetLastError();
    }
    // No old file, or ReplaceFileW moved it away and could not put the new one in its place.
    if (error == ERROR_FILE_NOT_FOUND ||
        (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT && GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)) {
      if (MoveFileExW(temporaryPath.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) break;
      error = GetLastError();
    }
    const bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                         error == ERROR_ALREADY_EXISTS;
    if (!passing || GetTickCount64() > giveUp) Fail(FailedStep::SaveFile, path, error);
    Sleep(50);
  }
  temporary.Release();
}

std::optional<std::string> ReadOwnFileIfExists(const std::string& path) {
  Handle file(OpenNoFollow(WidePath(path), GENERIC_READ, OPEN_EXISTING));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    FailOwnOpen(FailedStep::ReadFile, path, error);
  }
  if (const NonFile kind = NonFileOf(file.get()); kind != NonFile::None) FailNotRegular(FailedStep::ReadFile, path, kind);
  return ReadAll(file.get(), path);
}

OwnFileWrite ReplaceOwnFile(const std::string& path, std::string_view bytes) {
  const std::wstring target = WidePath(path);
  const NonFile kind = NonFileAtPath(target);
  if (kind != NonFile::None && kind != NonFile::Link) FailNotRegular(FailedStep::SaveFile, path, kind);
  // A regular file is replaced as any other, its security kept. Only a link is renamed over,
  // which replaces the link itself. (Making a link takes a privilege on Windows, so one that
  // comes between the look and ReplaceFileW is a narrow chance for few.)
  if (kind == NonFile::None) {
    ReplaceFileAtomically(path, bytes);
    return OwnFileWrite::Written;
  }
  TemporaryFile temporary = WriteTemporaryFile(target + L".", bytes, path);
  const std::wstring temporaryPath = temporary.path();
  if (!MoveFileExW(temporaryPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail(FailedStep::SaveFile, path, GetLastError());
  temporary.Release();
  return OwnFileWrite::LinkReplaced;
}

OwnFileWrite AppendToOwnFile(const std::string& path, std::string_view bytes) {
  Handle file(OpenNoFollow(WidePath(path), FILE_APPEND_DATA, OPEN_ALWAYS));
  if (!file.valid()) FailOwnOpen(FailedStep::WriteFile, path, GetLastError());
  if (const NonFile kind = NonFileOf(file.get()); kind != NonFile::None) {
    if (kind != NonFile::Link) FailNotRegular(FailedStep::WriteFile, path, kind);
    file.Close();
    return ReplaceOwnFile(path, bytes);
  }
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file.get(), bytes.data(), chunk, &put, nullptr)) Fail(FailedStep::WriteFile, path, GetLastError());
    bytes.remove_prefix(put);
  }
  return OwnFileWrite::Written;
}

void CreatePrivateFolder(const std::string& path) {
  const std::wstring folder = WidePath(path);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    Fail(FailedStep::CreateFolder, path, FailureCause::NotAFolder, "something that is no folder is in its place (a file)");
  if (const DWORD error = CreateFolders(folder)) Fail(FailedStep::CreateFolder, path, error);
  const DWORD made = GetFileAttributesW(folder.c_str());
  if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_DIRECTORY))
    Fail(FailedStep::CreateFolder, path, FailureCause::NotAFolder, "something that is no folder is in its place (a file)");
}

bool CreateNewOwnFile(const std::string& path, std::string_view bytes) {
  const std::wstring target = WidePath(path);
  // CREATE_NEW fails on anything at the path, a link included.
  Handle file(OpenNoFollow(target, GENERIC_WRITE, CREATE_NEW));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    // A folder at the path refuses with access denied.
    if (NonFileAtPath(target) != NonFile::None) return false;
    Fail(FailedStep::CreateFile, path, error);
  }
  TemporaryFile created(target);  // removed again unless all of it was written
  for (std::size_t written = 0; written < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    DWORD count = 0;
    if (!WriteFile(file.get(), bytes.data() + written, chunk, &count, nullptr))
      Fail(FailedStep::WriteFile, path, GetLastError());
    written += count;
  }
  if (!file.Close()) Fail(FailedStep::WriteFile, path, GetLastError());
  created.Release();
  return true;
}

bool AppendWholeToOwnFile(const std::string& path, std::string_view bytes) {
  Handle file(OpenNoFollow(WidePath(path), GENERIC_WRITE, OPEN_EXISTING));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    FailOwnOpen(FailedStep::WriteFile, path, error);
  }
  if (const NonFile kind = NonFileOf(file.get()); kind != NonFile::None) FailNotRegular(FailedStep::WriteFile, path, kind);
  // Only this writer appends, so the end now is where these bytes begin.
  LARGE_INTEGER before{};
  if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, &before, FILE_END)) Fail(FailedStep::WriteFile, path, GetLastError());
  for (std::string_view left = bytes; !left.empty();) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left.size(), 1u << 20));
    if (!WriteFile(file.get(), left.data(), chunk, &put, nullptr) || put == 0) {
      const DWORD error = GetLastError();
      // A part of the bytes would be half a record to a reader: the file ends where it ended.
      if (left.size() != bytes.size() &&
          !(SetFilePointerEx(file.get(), before, nullptr, FILE_BEGIN) && SetEndOfFile(file.get())))
        Fail(FailedStep::WriteFile, path, FailureCause::SystemError, SystemMessage(error) + "; the part written could not be taken back: " +
                                          SystemMessage(GetLastError()), error);
      Fail(FailedStep::WriteFile, path, error);
    }
    left.remove_prefix(put);
  }
  return true;
}

std::optional<std::string> NonFileAt(const std::string& path) {
  const NonFile kind = NonFileAtPath(WidePath(path));
  if (kind == NonFile::None) return std::nullopt;
  return KindOfNonFile(kind);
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
