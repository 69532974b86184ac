// quillmarsh-export: the demo as a video file with its music, rendered offline frame by frame.
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "support/OutputFile.h"
#include "tools/export/ExportOptions.h"
#include "tools/export/Exporter.h"

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "set from a signal handler");

void requestStop(int signal)
{
    stopSignal.store(signal);
    stopRequested.store(true);
}

// A stop request (Ctrl-C, kill, a closed terminal, an alarm...) stops between two frames and
// removes the temporary file; a second one of the same signal ends the program at once
// (SA_RESETHAND), and the next run into the folder removes the hidden temporary file it leaves.
// A full pipe or a file size limit repeats its signal on every write, so those two stay caught:
// the write then fails (EPIPE, EFBIG) and the export ends with that error, its file removed.
void catchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGPIPE, SIGXFSZ})
        sigaction(signal, &action, nullptr);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF})
        sigaction(signal, &action, nullptr);
}

// A write that failed because of the signal (EFBIG past a file size limit, EPIPE) ends the
// run as the signal would have, so the exit status does not depend on which came first.
int failed()
{
    const int signal = stopSignal.load();
    return signal != 0 ? 128 + signal : EXIT_FAILED;
}

} // namespace

int main(int argc, char** argv)
{
    ExportOptions options;
    try {
        options = ExportOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ExportOptions::UsageError& error) {
        std::fprintf(stderr, "quillmarsh-export: %s\n", error.what());
        return EXIT_USAGE;
    }
    if (options.help || options.version) {
        if (options.help)
            std::fputs(ExportOptions::usage().c_str(), stdout);
        else
            std::printf("quillmarsh-export %s\n", QUILL_VERSION);
        try {
            Helper::finishStandardOutput();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quillmarsh-export: %s\n", error.what());
            return EXIT_FAILED;
        }
        return 0;
    }

    catchStopSignals();
    // The libraries' own chatter would tear the progress line; their errors still show.
    av_log_set_level(AV_LOG_ERROR);
    try {
        Exporter exporter(options, stopRequested);
        exporter.run(stderr, isatty(STDERR_FILENO) == 1);
    } catch (const Exporter::Interrupted& error) {
        std::fprintf(stderr, "\nquillmarsh-export: %s (%s)\n", error.what(), strsignal(stopSignal.load()));
        return 128 + stopSignal.load();
    } catch (const ExportOptions::UsageError& error) {
        std::fprintf(stderr, "quillmarsh-export: %s\n", error.what());
        return EXIT_USAGE;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillmarsh-export: %s\n", error.what());
        return failed();
    } catch (const char* message) {
        std::fprintf(stderr, "quillmarsh-export: %s\n", message);
        return failed();
    }
    return 0;
}
