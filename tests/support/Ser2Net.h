// A ser2net process for tests: a raw TCP port and a Telnet (COM port control) port on
// 127.0.0.1, both bridged to one serial device (a pseudo-terminal where the simulator or the
// test answers). Started with its own YAML file, stopped with SIGTERM when destroyed.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace vantori::test {

class Ser2Net {
  public:
    // The program's path, or empty when it is not installed (tests then skip and say so).
    static std::string Program() {
        for (const char* path :
             {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"}) {
            if (access(path, X_OK) == 0)
                return path;
        }
        return {};
    }

    // `chardelay`: ser2net's wait of about two character times (at least 1 ms) before it
    // passes bytes from the device on. Without it ser2net also sends each piece at once
    // (nodelay), so a reply in pieces does not wait for the client's delayed acknowledgement.
    // `speed`: the line speed ser2net opens the device with (and times its wait by).
    explicit Ser2Net(const std::string& device, int speed = 9600, bool chardelay = true) {
        const std::string program = Program();
        if (program.empty()) {
            m_error = "ser2net is not installed (scripts/setup-deps installs it)";
            return;
        }
        // A port found free can be taken by another test's server before ours binds it: then
        // ours listens on neither, and it is started again on other ports.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (Start(program, device, speed, chardelay) || m_pid <= 0 || !m_portTaken)
                return;
            Stop();
        }
    }

  private:
    // Starts ser2net on two ports found free; true once both listen as its own sockets.
    bool Start(const std::string& program, const std::string& device, int speed, bool chardelay) {
        m_error.clear();
        m_portTaken = false;
        m_rawPort = FreePort();
        m_telnetPort = FreePort();
        char dir[] = "/tmp/vantori-ser2net-XXXXXX";
        if (!mkdtemp(dir)) {
            m_error = "mkdtemp failed";
            return false;
        }
        m_dir = dir;
        const std::string options = chardelay ? "" : "  options:\n    chardelay: false\n";
        const std::string tcp = chardelay ? "tcp" : "tcp(nodelay)";
        std::ofstream(m_dir + "/ser2net.yaml")
            << "connection: &raw\n"
            << "  accepter: " << tcp << ",127.0.0.1," << m_rawPort << "\n"
            << "  connector: serialdev," << device << "," << speed << "n81,local\n"
            << options << "connection: &telnet\n"
            << "  accepter: telnet(rfc2217)," << tcp << ",127.0.0.1," << m_telnetPort << "\n"
            << "  connector: serialdev," << device << "," << speed << "n81,local\n"
            << options;
        m_pid = fork();
        if (m_pid == 0) {
            // dup2, not freopen: the parent's unwritten stdio buffers must not be flushed here.
            const int log = open((m_dir + "/ser2net.log").c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            const std::string config = m_dir + "/ser2net.yaml";
            execl(program.c_str(), "ser2net", "-n", "-d", "-c", config.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once both ports listen (read from the kernel's table: a trial connection
        // would open the device).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const Listener raw = ListenerOf(m_rawPort, m_pid);
            const Listener telnet = ListenerOf(m_telnetPort, m_pid);
            if (raw == Listener::Ours && telnet == Listener::Ours)
                return true;
            if (raw == Listener::Another || telnet == Listener::Another) {
                m_portTaken = true;
                m_error = "another program took ser2net's port";
                return false;
            }
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_error = "ser2net ended at start: " + Log();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_error = "ser2net did not listen within 10 s: " + Log();
        return false;
    }

    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
        }
        m_pid = -1;
        if (!m_dir.empty()) {
            std::remove((m_dir + "/ser2net.yaml").c_str());
            std::remove((m_dir + "/ser2net.log").c_str());
            rmdir(m_dir.c_str());
            m_dir.clear();
        }
    }

  public:
    ~Ser2Net() { Stop(); }
    Ser2Net(const Ser2Net&) = delete;
    Ser2Net& operator=(const Ser2Net&) = delete;

    // Empty when it runs; otherwise why not.
    const std::string& Error() const { return m_error; }
    std::string RawName() const { return "tcp://127.0.0.1:" + std::to_string(m_rawPort); }
    std::string TelnetName() const { return "rfc2217://127.0.0.1:" + std::to_string(m_telnetPort); }
    uint16_t RawPort() const { return m_rawPort; }
    uint16_t TelnetPort() const { return m_telnetPort; }

    std::string Log() const {
        std::ifstream in(m_dir + "/ser2net.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A port nobody listens on now (the kernel's choice for a socket bound to port 0).
    static uint16_t FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

  private:
    enum class Listener { None, Ours, Another };
    // Who listens on `port`, read from the kernel's table (a trial connection would open the
    // device): a socket of process `pid`, another one, or none.
    static Listener ListenerOf(uint16_t port, pid_t pid) {
        std::ifstream in("/proc/net/tcp");
        std::string line;
        char want[8];
        std::snprintf(want, sizeof want, ":%04X", port);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (state != "0A" || local.size() <= 5 || local.substr(local.size() - 5) != want)
                continue;
            const std::string socket = "socket:[" + inode + "]";
            const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
            for (int fd = 0; fd < 256; ++fd) {
                char target[64] = {};
                const std::string link = fds + "/" + std::to_string(fd);
                const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
                if (n > 0 && socket == std::string(target, size_t(n)))
                    return Listener::Ours;
            }
            return Listener::Another;
        }
        return Listener::None;
    }

    pid_t m_pid = -1;
    uint16_t m_rawPort = 0;
    uint16_t m_telnetPort = 0;
    std::string m_dir;
    std::string m_error;
    bool m_portTaken = false;
};

}  // namespace vantori::test
