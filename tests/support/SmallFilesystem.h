// A small, separate file system for tests of a full disk: a 64 KiB tmpfs mounted on a fresh
// folder. Mounting needs root (and a system that lets the test mount); without it Reason()
// says why, and the test skips.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vantori::test {

class SmallFilesystem {
  public:
    explicit SmallFilesystem(const char* size = "size=64k") {
        if (geteuid() != 0) {
            m_reason = "mounting a small tmpfs needs root; this test runs as another user";
            return;
        }
        char dir[] = "/tmp/vantori-full-XXXXXX";
        if (!mkdtemp(dir)) {
            m_reason = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        m_path = dir;
        if (mount("tmpfs", dir, "tmpfs", 0, size) != 0) {
            m_reason = std::string("mount -t tmpfs: ") + std::strerror(errno);
            rmdir(dir);
            m_path.clear();
            return;
        }
        m_mounted = true;
    }
    ~SmallFilesystem() {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
        if (!m_path.empty())
            rmdir(m_path.c_str());
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Path() const { return m_path; }
    const std::string& Reason() const { return m_reason; }

  private:
    std::string m_path;
    std::string m_reason;
    bool m_mounted = false;
};

}  // namespace vantori::test
