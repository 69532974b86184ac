/*
 * Turns a watched script file, a script reader and PlaybackControl into hooks for the frame loop.
 * begin stores the reader and may create a watcher and a loop. beforeFrame polls the watcher,
 * reloads any new text, then asks playback for a seek target and settles triggers there. reload
 * swaps in a new script only when reading succeeds, and leaves an error or a timed warning behind.
 * getMessage picks one of these for drawBorder, which draws nothing when there is neither a time
 * line nor a message.
 */
#include "app/AuthoringTools.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/TimeLine.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/Show.h"
#include "support/XmlParser.h"
#include "timeline/Script.h"

AuthoringTools::AuthoringTools(Clock steadyClock) : clock(std::move(steadyClock))
{
    // A null Clock falls back to steady_clock seconds, so warningUntil always has a clock to
    // compare against.
    if (!clock) {
        clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

AuthoringTools::~AuthoringTools() = default;

void AuthoringTools::begin(std::optional<std::filesystem::path> watched, const std::optional<std::string>& loop,
                           Reader reader)
{
    read = std::move(reader);
    if (watched)
        watcher = std::make_unique<ScriptWatcher>(*watched, clock);
    if (loop) {
        // parseLoop yields nothing for a malformed value; no loop is set then, and the run goes on
        // after the notice.
        if (const std::optional<std::pair<double, double>> bounds = PlaybackControl::parseLoop(*loop))
            playback.setLoop(bounds->first, bounds->second);
        else
            std::cerr << "quillmarsh: /loop wants two times in seconds, A,B with A < B; ignored\n";
    }
}

std::optional<double> AuthoringTools::beforeFrame(std::unique_ptr<Script>& script, double time)
{
    if (watcher) {
        std::optional<std::string> text;
        // A failed poll only sets error; text stays empty, so no reload happens and the current
        // script keeps playing.
        try {
            text = watcher->poll();
        } catch (const Helper::Exception& e) {
            error = std::string(Show::SCRIPT) + ": error: " + e.what();
            std::cerr << "quillmarsh: " << error << " (the previous script goes on)\n";
        }
        if (text)
            reload(script, *text, time);
    }
    // By now script is the reloaded one if the reload succeeded, so the loop target is checked
    // against its length.
    const std::optional<double> target = playback.beforeFrame(time, script->getLength());
    // Each pass of a loop fires the loop's triggers again.
    if (target)
        script->settleTriggers(*target);
    return target;
}

void AuthoringTools::reload(std::unique_ptr<Script>& script, const std::string& text, double time)
{
    const std::string name = Show::SCRIPT;
    const Helper::Blob blob(text.data(), static_cast<int32_t>(text.size()));
    std::vector<ScriptChecker::Diagnostic> diagnostics;
    try {
        // read may throw; script is only replaced after resumeFrom and settleTriggers have also
        // succeeded, so any failure leaves the old script in place.
        std::unique_ptr<Script> fresh = read(blob, &diagnostics);
        // Goes on from this instant: what the old script drew up to now stands.
        fresh->resumeFrom(*script);
        fresh->settleTriggers(time);
        script = std::move(fresh);
        error.clear();
        warning.clear();
        std::cerr << "quillmarsh: " << name << " read again\n";
        for (const ScriptChecker::Diagnostic& diagnostic : diagnostics)
            std::cerr << "quillmarsh: " << ScriptChecker::format(name, diagnostic) << '\n';
        if (!diagnostics.empty()) {
            // With three diagnostics the warning is the first one, formatted, followed by " (2
            // more)".
            warning = ScriptChecker::format(name, diagnostics.front());
            if (diagnostics.size() > 1)
                warning += " (" + std::to_string(diagnostics.size() - 1) + " more)";
            warningUntil = clock() + MESSAGE_SECONDS;
        }
    } catch (const Helper::Exception& e) {
        // The message names the first diagnostic marked as an error; only when there is none does
        // it fall back to the exception's text.
        const auto first = std::find_if(diagnostics.begin(), diagnostics.end(),
                                        [](const ScriptChecker::Diagnostic& d) { return d.error; });
        error = first != diagnostics.end() ? ScriptChecker::format(name, *first) : name + ": error: " + e.what();
        warning.clear();
        for (const ScriptChecker::Diagnostic& diagnostic : diagnostics)
            std::cerr << "quillmarsh: " << ScriptChecker::format(name, diagnostic) << '\n';
        // When diagnostics were printed, the error was among them; otherwise it is printed here so
        // it still reaches stderr.
        if (diagnostics.empty())
            std::cerr << "quillmarsh: " << error << '\n';
        std::cerr << "quillmarsh: " << name << " not taken; the previous script goes on\n";
    }
}

std::optional<double> AuthoringTools::handle(Control control, double time, const Script& script)
{
    if (control == Control::TIME_LINE) {
        // The time-line toggle never seeks, unlike the controls passed on to playback.
        showTimeLine = !showTimeLine;
        return std::nullopt;
    }
    return playback.handle(control, time, script);
}

std::string AuthoringTools::getMessage() const
{
    // The state of the file now comes before what was said about an earlier save.
    if (watcher && watcher->isLeftEmpty())
        return std::string(Show::SCRIPT) + ": the file is empty; the previous script goes on";
    if (!error.empty())
        return error;
    // error lasts until a successful reload clears it; warning expires by the clock.
    return clock() < warningUntil ? warning : std::string();
}

void AuthoringTools::drawBorder(Helper::Image& screen, Helper::BitmapFont& font, int offsetX, int offsetY, double time,
                                const Script& script, int shownTop) const
{
    const std::string shown = getMessage();
    // With no time line and no message there is nothing to draw, so TimeLine::draw is skipped.
    if (!showTimeLine && shown.empty())
        return;
    TimeLine::draw(screen, font, offsetX, offsetY, showTimeLine ? TimeLine::text(time, script) : std::string(), shown,
                   shownTop);
}
