#pragma once

// A private Xvfb for one test: Xvfb picks a free display number itself and reports it, so
// tests running side by side never collide. The server goes with the test, even when the
// test dies.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

class XvfbServer {
public:
    // screen: "WIDTHxHEIGHTxDEPTH". display stays empty when the server could not start.
    explicit XvfbServer(const std::string& screen) : XvfbServer(std::vector<std::string>{screen}) {}

    // One X screen per entry, numbered from 0.
    explicit XvfbServer(const std::vector<std::string>& screens)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // The command line is built before the fork: the child of a threaded process may not allocate.
        std::vector<std::string> words{"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset"};
        for (size_t i = 0; i < screens.size(); ++i)
            words.insert(words.end(), {"-screen", std::to_string(i), screens[i]});
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execvp("Xvfb", arguments.data());
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the number once it accepts clients; an early end of the pipe means it
        // could not start.
        std::string number;
        pollfd waitFor{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid > 0 && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (poll(&waitFor, 1, 100) > 0) {
                char buffer[32];
                const ssize_t n = read(fds[0], buffer, sizeof buffer);
                if (n <= 0)
                    break;
                number.append(buffer, static_cast<size_t>(n));
            }
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos)
            display = ":" + number.substr(0, number.find('\n'));
    }

    ~XvfbServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server did not start.
    std::string display;

private:
    pid_t pid = -1;
};
