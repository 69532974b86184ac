#pragma once

// Starts a program as a child process with its own working directory, extra environment and
// standard error captured to a file, and waits for it with a time limit. For the tests that
// run the real program and X tools.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class Process {
public:
    // extraEnvironment: "NAME=value" entries added to (and overriding) the test's own; a bare
    // "NAME" removes that variable.
    Process(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
            const std::vector<std::string>& extraEnvironment, const std::string& stderrFile = "/dev/null",
            const std::string& stdoutFile = "/dev/null")
    {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        child = fork();
        if (child == 0) {
            if (!directory.empty() && chdir(directory.c_str()) != 0)
                _exit(126);
            const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0)
                dup2(err, 2);
            if (out >= 0)
                dup2(out, 1);
            for (const std::string& entry : extraEnvironment) {
                if (entry.find('=') == std::string::npos)
                    unsetenv(entry.c_str());
                else
                    putenv(const_cast<char*>(entry.c_str()));
            }
            std::vector<char*> raw;
            for (std::string& a : argv)
                raw.push_back(a.data());
            raw.push_back(nullptr);
            execvp(raw[0], raw.data());
            _exit(127);
        }
    }
    ~Process()
    {
        if (running()) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool running()
    {
        if (child <= 0 || finished)
            return false;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            finished = true;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    // The exit code, or -1 when the child did not end in time (it is then killed).
    int wait(double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
                finished = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return code;
    }
    pid_t pid() const { return child; }

    static std::string readFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

private:
    pid_t child = -1;
    bool finished = false;
    int code = -1;
};
