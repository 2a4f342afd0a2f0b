// Input files the model reads (the fuse configuration file, the thermal
// sensor's input file, memory images): opened read-only, never created, and
// only when the name is a regular file.  A directory, a pipe or a device is
// refused as a file that cannot be opened, so that a pipe without a writer or
// a terminal never blocks the simulation and a directory is never "read" as
// an empty file.
#pragma once

#include <array>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

namespace PRCMU_NMS {

// An open regular file as a read-only stream buffer.  A failed read ends the
// stream like its end; failed() tells the two apart afterwards.
class RegularFile : public std::streambuf {
 public:
  ~RegularFile() override;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Whether a read of the file has failed.
  bool failed() const { return failed_; }

 protected:
  int_type underflow() override;
  // Large reads go straight into the caller's buffer, not through ours.
  std::streamsize xsgetn(char* s, std::streamsize n) override;

 private:
  friend std::unique_ptr<RegularFile> open_regular_file(const std::string& path);
  explicit RegularFile(int fd) : fd_(fd) {}
  // One read of at most `n` bytes into `s`: the bytes read, 0 at the end or
  // after a failure (which sets failed_).
  size_t read_some(char* s, size_t n);

  int fd_;
  bool failed_ = false;
  std::array<char, 4096> buffer_;
};

// Opens `path` for reading only; null when it cannot be opened or names no
// regular file (a directory, a device, a pipe, a socket).  The file is never
// created, and opening never waits for a pipe's writer.
std::unique_ptr<RegularFile> open_regular_file(const std::string& path);

}  // namespace PRCMU_NMS
