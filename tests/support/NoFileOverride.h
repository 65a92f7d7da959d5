// Lets a test run as root meet the file permissions a user meets: while a NoFileOverride lives,
// the calling thread does without the capabilities that let root open any file whatever its
// mode bits say (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH). They stay permitted and come back
// when it goes. For any other user the mode bits apply anyway.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace vantori::test {

class NoFileOverride {
  public:
    NoFileOverride() {
        if (geteuid() != 0) {
            m_ok = true;
            return;
        }
        if (syscall(SYS_capget, &m_header, m_saved) != 0) {
            m_reason = "capget failed";
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
        m_ok = m_dropped;
        if (!m_ok)
            m_reason = "capset failed";
    }
    ~NoFileOverride() {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    NoFileOverride(const NoFileOverride&) = delete;
    NoFileOverride& operator=(const NoFileOverride&) = delete;

    // Whether the mode bits now apply to this thread; Reason() says why not.
    bool Ok() const { return m_ok; }
    const std::string& Reason() const { return m_reason; }

  private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_ok = false;
    std::string m_reason;
};

}  // namespace vantori::test
