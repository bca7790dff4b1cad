#pragma once

// Files that are no regular files, for the tests of what the program does with them: devices of
// the test's own (never one of the machine's), and a watch that tells whether a file was opened.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Makes a character device at `path` that behaves as the machine's /dev/null (minor 3) or
// /dev/zero (minor 5). False where this process may not make devices (no root, or a container
// that forbids it), and the test should skip.
inline bool MakeDevice(const std::filesystem::path &path, unsigned minor) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0)
        return true;
    if (errno != EPERM && errno != EACCES)
        ADD_FAILURE() << "mknod " << path << ": " << std::strerror(errno);
    return false;
}

// Counts the times a file is opened while this lives; looking it up (O_PATH, stat) is no open.
class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path &file) : fd_(::inotify_init1(IN_NONBLOCK)) {
        EXPECT_GE(::inotify_add_watch(fd_, file.c_str(), IN_OPEN), 0) << file;
    }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    int Opens() const {
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                count += (event->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return count;
    }

private:
    int fd_;
};
