/*
 * Makes a fresh folder under the system temporary directory with mkdtemp, keeps the machine file
 * inside it as machine.json, and removes the whole folder when the object goes. contents and write
 * read and overwrite that one file in binary mode.
 */
#include "support/temp_machine_file.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace zq {

TempMachineFile::TempMachineFile(const std::string& json) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zq-machine-XXXXXX").string();
  // mkdtemp fills in the trailing XXXXXX of the string in place, so the pattern must be writable
  // and dir_ is taken from it only after the call.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for a machine file");
  dir_ = pattern;
  path_ = (dir_ / "machine.json").string();
  write(json);
}

TempMachineFile::~TempMachineFile() {
  std::error_code ec;
  // The error_code overload reports a failed removal in ec instead of throwing, so the destructor
  // cannot throw.
  std::filesystem::remove_all(dir_, ec);
}

std::string TempMachineFile::contents() const {
  std::ifstream in(path_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void TempMachineFile::write(const std::string& text) const {
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace zq
