// Temporary files, folders and pipes in the test framework's temporary
// folder, removed with their objects; failing to make or fill one fails the
// running test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace harness {

// A file of given bytes.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    std::string name = testing::TempDir() + "prcmu_file.XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
      ADD_FAILURE() << "cannot make a temporary file in " << testing::TempDir();
      return;
    }
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
    EXPECT_EQ(done, bytes.size());
    path_ = name;
  }
  ~TempFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A folder, empty when made; removed with whatever it holds then.
class TempDir {
 public:
  TempDir() {
    std::string name = testing::TempDir() + "prcmu_dir.XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary folder in " << testing::TempDir();
      return;
    }
    path_ = name;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A named pipe that no one writes to, in a folder of its own.  Opening it for
// reading the ordinary way waits for a writer forever; so that code that does
// so fails its test instead of hanging it, a writer opens and closes the pipe
// at once whenever a reader has it open or waits on it, and the waiting
// reader goes on to find the pipe empty.
class TempFifo {
 public:
  TempFifo() {
    if (dir_.path().empty()) return;
    const std::string name = dir_.path() + "/fifo";
    if (mkfifo(name.c_str(), 0600) != 0) {
      ADD_FAILURE() << "cannot make a named pipe " << name;
      return;
    }
    path_ = name;
    releaser_ = std::thread([this] { release_readers(); });
  }
  ~TempFifo() {
    if (releaser_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
      }
      wake_.notify_one();
      releaser_.join();
    }
  }
  TempFifo(const TempFifo&) = delete;
  TempFifo& operator=(const TempFifo&) = delete;
  const std::string& path() const { return path_; }

 private:
  void release_readers() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; })) {
      // Fails (ENXIO) unless a reader has the pipe open or waits on it.
      const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
    }
  }

  TempDir dir_;
  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread releaser_;
};

}  // namespace harness
