// Real processes for the end-to-end tests: run a tool to its end, or keep the simulator
// running beside a test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vantori::test {

struct RunResult {
    int exitCode = -1;  // -1 when it did not end by itself in time (it is then killed)
    std::string out;
    std::string err;
};

// Where the child's stderr goes: a pipe, or a pseudo-terminal, as when a user watches it.
enum class ErrTo { Pipe, Terminal };

// Runs `program` with `args`, no standard input, until it ends (killed after `limit`).
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              std::chrono::milliseconds limit = std::chrono::seconds(30),
              ErrTo errTo = ErrTo::Pipe);

// Where vantori-cli is (to run it through another program).
std::string CliPath();

// vantori-cli with `args`. With VANTORI_CLI_EXE set in the environment: that Windows build of
// the cli under Wine (VANTORI_WINE, else /usr/bin/wine; WINEPREFIX's COM ports), each argument
// that is a path under /dev/ given as a COM port leading to it.
RunResult Cli(const std::vector<std::string>& args,
              std::chrono::milliseconds limit = std::chrono::seconds(30),
              ErrTo errTo = ErrTo::Pipe);

// vantori-sim started with `args`; its first line of output is the device path. Its stderr
// goes to a file that ErrText reads. Stopped with SIGTERM when destroyed.
class SimProcess {
  public:
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& Path() const { return m_path; }  // empty when it failed to start
    bool Alive();
    // Sends `signal` and waits for the end; the exit code, or -1 when it had to be killed.
    int Stop(int signal);
    std::string ErrText() const;

  private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_reaped = false;
    std::string m_path;
    std::string m_errFile;
};

// Any program running beside a test (a broker, the cli's monitor): stdout and stderr go to
// files read by Out and Err. Killed with SIGKILL when destroyed if still running.
class Background {
  public:
    Background(const std::string& program, const std::vector<std::string>& args);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    bool Started() const { return m_pid > 0; }
    // Sends `signal` and waits up to `limit` for the end: the exit code, -1 when it was
    // killed by a signal or had to be.
    int Stop(int signal, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits up to `limit` for it to end by itself, as Stop.
    int Wait(std::chrono::milliseconds limit);
    // Sends `signal` (SIGSTOP, SIGCONT) to it while it runs, waiting for nothing.
    void Signal(int signal);
    std::string Out() const;
    std::string Err() const;

  private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_code = -1;
    std::string m_outFile;
    std::string m_errFile;
};

// Splits the byte list after `label` on the line that starts with it ("reply AA 55 ...").
std::vector<uint8_t> BytesOnLine(const std::string& text, const std::string& label);

}  // namespace vantori::test
