#pragma once
// A simulated machine's file in a fresh temporary folder; the folder and
// everything in it go at the end of the test.
#include <filesystem>
#include <string>

namespace zq {

class TempMachineFile {
 public:
  // The file starts with `json` (an empty machine by default).
  explicit TempMachineFile(const std::string& json = "{}");
  ~TempMachineFile();
  TempMachineFile(const TempMachineFile&) = delete;
  TempMachineFile& operator=(const TempMachineFile&) = delete;

  const std::string& path() const { return path_; }
  const std::filesystem::path& dir() const { return dir_; }
  std::string contents() const;
  // Replaces the file's contents, e.g. with a state saved earlier.
  void write(const std::string& text) const;

 private:
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace zq
