// What another member of a shared data folder may put in place of one of RVX's own files there,
// for tests: a named pipe (with or without a program reading it), a symbolic link to a file of the
// user's elsewhere, a link to nothing, a folder; and a regular file or nothing, as RVX leaves it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "testing/file_bytes.h"

namespace rvx {

enum class Planted { Nothing, RegularFile, NamedPipe, NamedPipeBeingRead, LinkToUsersFile, LinkToNothing, Folder };

inline constexpr Planted kEveryPlanted[] = {Planted::Nothing,         Planted::RegularFile,   Planted::NamedPipe,
                                            Planted::NamedPipeBeingRead, Planted::LinkToUsersFile,
                                            Planted::LinkToNothing,   Planted::Folder};

inline const char* PlantedName(Planted planted) {
  switch (planted) {
    case Planted::Nothing: return "nothing";
    case Planted::RegularFile: return "a regular file";
    case Planted::NamedPipe: return "a named pipe";
    case Planted::NamedPipeBeingRead: return "a named pipe that a program reads";
    case Planted::LinkToUsersFile: return "a link to a file of the user's";
    case Planted::LinkToNothing: return "a link to nothing";
    case Planted::Folder: return "a folder";
  }
  return "";
}

// The words NotARegularFile uses for what was planted; empty for a regular file or nothing.
inline std::string PlantedKind(Planted planted) {
  switch (planted) {
    case Planted::NamedPipe:
    case Planted::NamedPipeBeingRead: return "a named pipe (FIFO)";
    case Planted::LinkToUsersFile:
    case Planted::LinkToNothing: return "a symbolic link";
    case Planted::Folder: return "a folder";
    default: return "";
  }
}

inline bool IsLink(Planted planted) { return planted == Planted::LinkToUsersFile || planted == Planted::LinkToNothing; }

// One thing planted at a path inside folder, and the user's file elsewhere that a link points to
// ("users/notes.txt", 0644); the reading end of a pipe being read is held until the end.
class PlantedFile {
 public:
  static constexpr const char* kUsersBytes = "the user's own words\n";
  static constexpr const char* kRegularBytes = "written before\n";

  PlantedFile(Planted planted, const std::filesystem::path& folder, const std::string& name)
      : planted_(planted), path_((folder / name).string()), usersFile_((folder / "users" / "notes.txt").string()) {
    std::filesystem::create_directories(folder / "users");
    WriteBytes(usersFile_, kUsersBytes);
    ::chmod(usersFile_.c_str(), 0644);
    bool planted_ok = true;
    switch (planted) {
      case Planted::Nothing: break;
      case Planted::RegularFile:
        WriteBytes(path_, kRegularBytes);
        planted_ok = ::chmod(path_.c_str(), 0640) == 0;
        break;
      case Planted::NamedPipe: planted_ok = ::mkfifo(path_.c_str(), 0666) == 0; break;
      case Planted::NamedPipeBeingRead:
        planted_ok = ::mkfifo(path_.c_str(), 0666) == 0 &&
                     (reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;
        break;
      case Planted::LinkToUsersFile: planted_ok = ::symlink(usersFile_.c_str(), path_.c_str()) == 0; break;
      case Planted::LinkToNothing:
        planted_ok = ::symlink((folder / "users" / "none.txt").c_str(), path_.c_str()) == 0;
        break;
      case Planted::Folder: planted_ok = std::filesystem::create_directory(path_); break;
    }
    if (!planted_ok) throw std::runtime_error("Cannot plant " + std::string(PlantedName(planted)) + " at " + path_);
  }
  ~PlantedFile() {
    if (reader_ >= 0) ::close(reader_);
  }
  PlantedFile(const PlantedFile&) = delete;
  PlantedFile& operator=(const PlantedFile&) = delete;

  const std::string& path() const { return path_; }
  // The user's file as it was, and no file where a link to nothing points: nothing was written
  // through a link.
  bool UsersFilesUntouched() const {
    struct stat info;
    return ReadBytes(usersFile_) == kUsersBytes &&
           !std::filesystem::exists(std::filesystem::path(usersFile_).parent_path() / "none.txt") &&
           ::stat(usersFile_.c_str(), &info) == 0 && (info.st_mode & 07777) == 0644;
  }
  // What a program read from the pipe so far.
  std::string ReadFromPipe() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; reader_ >= 0 && (got = ::read(reader_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    return bytes;
  }
  // Whether what was planted is still there as it was (for what is left alone).
  bool StillThere() const {
    struct stat info;
    if (::lstat(path_.c_str(), &info) != 0) return false;
    switch (planted_) {
      case Planted::NamedPipe:
      case Planted::NamedPipeBeingRead: return S_ISFIFO(info.st_mode);
      case Planted::Folder: return S_ISDIR(info.st_mode) && std::filesystem::is_empty(path_);
      default: return false;
    }
  }
  // Whether the path now holds a regular file of its own (no link) with these bytes and mode.
  bool RegularFileWith(const std::string& bytes, mode_t mode) const {
    struct stat info;
    return ::lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) == mode &&
           ReadBytes(path_) == bytes;
  }

 private:
  Planted planted_;
  std::string path_;
  std::string usersFile_;
  int reader_ = -1;
};

}  // namespace rvx
