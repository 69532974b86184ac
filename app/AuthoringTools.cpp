#include "app/AuthoringTools.h"

#include <chrono>
#include <iostream>

#include "app/TimeLine.h"
#include "display/Message.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/XmlParser.h"
#include "timeline/Script.h"

AuthoringTools::AuthoringTools(Clock steadyClock) : clock(std::move(steadyClock))
{
    if (!clock) {
        clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

AuthoringTools::~AuthoringTools() = default;

void AuthoringTools::begin(std::optional<std::filesystem::path> watched, const std::optional<std::string>& loop,
                           std::function<void(Script&)> bindEffects)
{
    bind = std::move(bindEffects);
    if (watched)
        watcher = std::make_unique<ScriptWatcher>(*watched);
    if (loop) {
        if (const std::optional<std::pair<double, double>> bounds = PlaybackControl::parseLoop(*loop))
            playback.setLoop(bounds->first, bounds->second);
        else
            std::cerr << "quillmarsh: /loop wants two times in seconds, A,B with A < B; ignored\n";
    }
}

std::optional<double> AuthoringTools::beforeFrame(std::unique_ptr<Script>& script, double time)
{
    if (watcher) {
        if (std::optional<std::string> text = watcher->poll())
            reload(script, *text, time);
    }
    const std::optional<double> target = playback.beforeFrame(time, script->getLength());
    // Each pass of a loop fires the loop's triggers again.
    if (target)
        script->settleTriggers(*target);
    return target;
}

void AuthoringTools::reload(std::unique_ptr<Script>& script, const std::string& text, double time)
{
    const std::string name = Script::FILE_NAME;
    const Helper::Blob blob(text.data(), static_cast<int32_t>(text.size()));
    Helper::XmlParser parser;
    try {
        parser.parseXml(blob);
        auto fresh = std::make_unique<Script>(parser);
        bind(*fresh);
        // Goes on from this instant: what the old script drew up to now stands.
        fresh->resumeFrom(*script);
        fresh->settleTriggers(time);
        script = std::move(fresh);
        message.clear();
        std::cerr << "quillmarsh: " << name << " read again\n";
    } catch (const Helper::Exception& e) {
        std::string where;
        std::string why = e.what();
        if (!parser.getFailure().empty()) {
            const Helper::XmlParser::Position place = Helper::XmlParser::position(blob, parser.getFailureOffset());
            where = ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
            why = parser.getFailure();
        }
        message = name + where + ": error: " + why;
        messageUntil = clock() + MESSAGE_SECONDS;
        std::cerr << "quillmarsh: " << message << " (the previous script goes on)\n";
    }
}

std::optional<double> AuthoringTools::handle(const Message& received, double time, const Script& script)
{
    if (received.type == MSG_CHAR && (received.param == 'T' || received.param == 't')) {
        showTimeLine = !showTimeLine;
        return std::nullopt;
    }
    return playback.handle(received, time, script);
}

std::string AuthoringTools::getMessage() const { return clock() < messageUntil ? message : std::string(); }

void AuthoringTools::drawBorder(Helper::Image& screen, Helper::BitmapFont& font, int offsetX, int offsetY, double time,
                                const Script& script, int shownTop)
{
    const std::string shown = getMessage();
    if (!showTimeLine && shown.empty())
        return;
    TimeLine::draw(screen, font, offsetX, offsetY, showTimeLine ? TimeLine::text(time, script) : std::string(), shown,
                   shownTop);
}
