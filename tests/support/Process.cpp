#include "support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/ByteList.h"

namespace vantori::test {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Forks and execs with stdin from /dev/null and stdout, stderr to the given descriptors.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int outFd,
            int errFd) {
    auto argv = Argv(program, args);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for `pid` up to `limit`; kills it after that. Returns its exit code or -1.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ExitCodeOf(status);
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              std::chrono::milliseconds limit, ErrTo errTo) {
    int out[2];
    int err[2];
    if (pipe(out) != 0)
        return {};
    if (errTo == ErrTo::Pipe && pipe(err) != 0)
        return {};
    // err[0] is read as a pipe's end would be: the master returns EIO once the child is gone.
    if (errTo == ErrTo::Terminal && openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0)
        return {};
    if (errTo == ErrTo::Terminal) {
        termios raw{};  // no output processing: the test sees the bytes the child wrote
        tcgetattr(err[1], &raw);
        cfmakeraw(&raw);
        tcsetattr(err[1], TCSANOW, &raw);
        fcntl(err[0], F_SETFD, FD_CLOEXEC);
    }
    const pid_t pid = Spawn(program, args, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    RunResult result;
    // Both pipes are drained together so a chatty child never blocks on a full pipe.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    const auto end = Clock::now() + limit;
    while (open > 0 && Clock::now() < end) {
        if (poll(fds, 2, 100) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0)
            close(f.fd);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    result.exitCode = WaitFor(pid, std::max(left, std::chrono::milliseconds(100)));
    return result;
}

std::string CliPath() {
    return VANTORI_CLI_PATH;
}

namespace {

// The COM port of the Wine prefix that leads to `device`: a link in the prefix's dosdevices
// folder, made on first use (COM20 on), as Wine maps its ports. Shards of a test program that
// run side by side (GTEST_SHARD_INDEX) take ports 50 apart.
std::string WineComPort(const std::string& device) {
    static std::map<std::string, std::string> given;
    if (const auto it = given.find(device); it != given.end())
        return it->second;
    const char* prefix = std::getenv("WINEPREFIX");
    const char* shard = std::getenv("GTEST_SHARD_INDEX");
    const size_t first = 20 + 50 * size_t(shard ? std::atoi(shard) : 0);
    const std::string name = "COM" + std::to_string(first + given.size() % 50);
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::filesystem::path link =
        std::filesystem::path(prefix ? prefix : "") / "dosdevices" / lower;
    std::error_code ec;
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(device, link, ec);
    given[device] = name;
    return name;
}

}  // namespace

RunResult Cli(const std::vector<std::string>& args, std::chrono::milliseconds limit, ErrTo errTo) {
    // VANTORI_CLI_EXE: the Windows build of the cli, run by Wine (VANTORI_WINE), with every
    // device path given as the COM port that leads to it. The tests' tables stay as they are.
    const char* exe = std::getenv("VANTORI_CLI_EXE");
    if (!exe || !*exe)
        return Run(VANTORI_CLI_PATH, args, limit, errTo);
    const char* wine = std::getenv("VANTORI_WINE");
    std::vector<std::string> wineArgs{exe};
    for (const std::string& a : args)
        wineArgs.push_back(a.rfind("/dev/", 0) == 0 ? WineComPort(a) : a);
    return Run(wine && *wine ? wine : "/usr/bin/wine", wineArgs, limit, errTo);
}

SimProcess::SimProcess(const std::vector<std::string>& args) {
    char errName[] = "/tmp/vantori-sim-err-XXXXXX";
    const int errFd = mkstemp(errName);
    m_errFile = errName;
    int out[2];
    if (errFd < 0 || pipe(out) != 0)
        return;
    m_pid = Spawn(VANTORI_SIM_PATH, args, out[1], errFd);
    close(out[1]);
    close(errFd);
    // The first line is the device path; nothing else comes on stdout.
    pollfd pfd{out[0], POLLIN, 0};
    const auto end = Clock::now() + std::chrono::seconds(10);
    std::string line;
    while (line.find('\n') == std::string::npos && Clock::now() < end) {
        if (poll(&pfd, 1, 100) <= 0)
            continue;
        char buf[256];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (const auto nl = line.find('\n'); nl != std::string::npos)
        m_path = line.substr(0, nl);
}

SimProcess::~SimProcess() {
    if (m_pid > 0 && !m_reaped)
        Stop(SIGTERM);
    if (!m_errFile.empty())
        unlink(m_errFile.c_str());
}

bool SimProcess::Alive() {
    if (m_pid <= 0 || m_reaped)
        return false;
    if (waitpid(m_pid, &m_status, WNOHANG) == 0)
        return true;
    m_reaped = true;
    return false;
}

int SimProcess::Stop(int signal) {
    if (m_pid <= 0)
        return -1;
    if (!m_reaped) {
        kill(m_pid, signal);
        const int code = WaitFor(m_pid, std::chrono::seconds(5));
        m_reaped = true;
        return code;
    }
    return ExitCodeOf(m_status);
}

std::string SimProcess::ErrText() const {
    std::ifstream in(m_errFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Background::Background(const std::string& program, const std::vector<std::string>& args) {
    char outName[] = "/tmp/vantori-bg-out-XXXXXX";
    char errName[] = "/tmp/vantori-bg-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    m_outFile = outName;
    m_errFile = errName;
    if (outFd >= 0 && errFd >= 0)
        m_pid = Spawn(program, args, outFd, errFd);
    close(outFd);
    close(errFd);
}

Background::~Background() {
    if (m_pid > 0 && !m_reaped)
        Stop(SIGKILL);
    unlink(m_outFile.c_str());
    unlink(m_errFile.c_str());
}

int Background::Stop(int signal, std::chrono::milliseconds limit) {
    Signal(signal);
    return Wait(limit);
}

void Background::Signal(int signal) {
    if (m_pid > 0 && !m_reaped)
        kill(m_pid, signal);
}

int Background::Wait(std::chrono::milliseconds limit) {
    if (m_pid <= 0 || m_reaped)
        return m_code;
    m_code = WaitFor(m_pid, limit);
    m_reaped = true;
    return m_code;
}

std::string Background::Out() const {
    return FileText(m_outFile);
}

std::string Background::Err() const {
    return FileText(m_errFile);
}

std::vector<uint8_t> BytesOnLine(const std::string& text, const std::string& label) {
    std::istringstream lines(text);
    std::string line;
    std::vector<uint8_t> bytes;
    while (std::getline(lines, line)) {
        if (line.rfind(label + " ", 0) == 0) {
            bytes = Bytes(std::string_view(line).substr(label.size() + 1));
            break;
        }
    }
    return bytes;
}

}  // namespace vantori::test
