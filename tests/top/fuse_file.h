// The fuse file that the secure control registers read at every reset, for
// the tests that build the whole top: a temporary file of a few zero words,
// removed with the object.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace top_test {

class FuseFile {
 public:
  FuseFile() {
    char name[] = "/tmp/prcmu_top_fuses.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    static const char kText[] = "# fuse words 0 to 8\n0\n0\n0\n0\n0\n0\n0\n0\n0\n";
    const bool written = write(fd, kText, sizeof kText - 1) == static_cast<ssize_t>(sizeof kText - 1);
    close(fd);
    if (written) path_ = name;
    else std::remove(name);
  }
  ~FuseFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // Empty when the file could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace top_test
