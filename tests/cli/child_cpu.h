#pragma once

// How much work a child process did, and when: the processor time the
// kernel counts, which a busy machine does not stretch as it stretches the
// clock on the wall. Tests of stops and deadlines bound the work done after
// the moment, never the seconds that pass.
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace cli_test {

inline double ClockTicks() { return static_cast<double>(::sysconf(_SC_CLK_TCK)); }

// The fields of /proc/PID/stat after the command's name, which may hold
// spaces; empty once the process is gone.
inline std::string StatFields(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    const std::size_t name_end = line.rfind(')');
    return name_end == std::string::npos ? std::string() : line.substr(name_end + 2);
}

// Field N of /proc/PID/stat as proc(5) numbers them (3 is the state).
inline double StatField(pid_t pid, int n) {
    std::istringstream fields(StatFields(pid));
    std::string field;
    for (int i = 3; i <= n && fields >> field; ++i) {
    }
    return field.empty() ? -1 : std::stod(field);
}

// User and system time of a running process so far; -1 once it is gone.
inline double CpuSecondsOf(pid_t pid) {
    const double user = StatField(pid, 14);
    const double system = StatField(pid, 15);
    return user < 0 || system < 0 ? -1 : (user + system) / ClockTicks();
}

// How long a running process has been alive, as the kernel sees it.
inline double AgeSecondsOf(pid_t pid) {
    const double start = StatField(pid, 22);
    std::ifstream uptime("/proc/uptime");
    double now = 0;
    uptime >> now;
    return start < 0 ? -1 : now - start / ClockTicks();
}

// User and system time of every child of this process reaped so far, their
// own children included.
inline double ReapedChildrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace cli_test
