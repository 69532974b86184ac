/*
 * Checks how CommandLineParser turns slash-separated command lines and page queries into ordered
 * (name, value) entities, and how it looks them up. Most tests flatten the entities with
 * entitiesOf and compare whole strings, so order, duplicates and empty values all show. The last
 * test spawns this binary again with known arguments and checks, inside the child, what the
 * default constructor reads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/CommandLineParser.h"

// POSIX headers leave environ undeclared; it is read here to pass the parent's environment to the
// child.
extern char** environ;

namespace {

// (name, value) pairs as "name=value;" in order.
std::string entitiesOf(const CommandLineParser& parser)
{
    std::string out;
    for (const CommandLineParser::Entity& entity : parser.getEntities())
        out += entity.name + "=" + entity.value + ";";
    return out;
}

} // namespace

TEST(CommandLineParser, SplitsEntities)
{
    struct Case {
        std::string line;
        std::string entities;
    };
    // Text before the first slash is dropped, and each later slash starts a piece. The first ':'
    // or '=' splits name from value, and spaces, but not tabs, are trimmed. So "/date=1/2" gives
    // "date=1" and "2", and the quote in the path stays in "run.exe\"".
    const Case cases[] = {
        {"run.exe /skipconfig /windowed", "skipconfig=;windowed=;"},
        {"run.exe /time=75", "time=75;"},
        {"run.exe /time:75", "time=75;"},
        {"run.exe / time = 75 /windowed", "time=75;windowed=;"},
        {"run.exe skipconfig windowed", ""},
        {"", ""},
        {"/", ""},
        {"run.exe //", ""},
        {"run.exe /time=", "time=;"},
        {"run.exe /=5", "=5=;"},
        {"run.exe /:", ":=;"},
        {"run.exe / =5", ""},
        {"run.exe /   ", ""},
        {"run.exe /a=b=c", "a=b=c;"},
        {"run.exe /a:b=c", "a=b=c;"},
        {"run.exe /a=:b", "a=:b;"},
        {"run.exe /title=a b ", "title=a b;"},
        {"run.exe /\ttab\t=\tx\t", "\ttab\t=\tx\t;"},
        {"run.exe /time=10 /time=20 /Time=30", "time=10;time=20;Time=30;"},
        {"run.exe /date=1/2", "date=1;2=;"},
        {"\"C:/demo/run.exe\" /windowed", "demo=;run.exe\"=;windowed=;"},
        {"/usr/games/quillmarsh /skipconfig", "usr=;games=;quillmarsh=;skipconfig=;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entitiesOf(CommandLineParser(c.line)), c.entities) << c.line;
}

TEST(CommandLineParser, LooksUpNamesExactly)
{
    const CommandLineParser parser("run.exe /Windowed /time=10 /time=20 /skipconfig /tim=5");
    // Names match whole and case-sensitively, so "skip" and "timex" both miss.
    EXPECT_FALSE(parser.hasEntity("windowed"));
    EXPECT_TRUE(parser.hasEntity("Windowed"));
    EXPECT_TRUE(parser.hasEntity("skipconfig"));
    EXPECT_FALSE(parser.hasEntity("skip"));
    EXPECT_FALSE(parser.hasEntity("timex"));
    EXPECT_FALSE(parser.hasEntity(""));
    // The first of two time entities wins; a valueless switch and a missing one both read as
    // empty.
    EXPECT_EQ(parser.getValue("time"), "10");
    EXPECT_EQ(parser.getValue("tim"), "5");
    EXPECT_EQ(parser.getValue("skipconfig"), "");
    EXPECT_EQ(parser.getValue("missing"), "");
}

TEST(CommandLineParser, AddEntityAppendsOnePiece)
{
    // addEntity takes one piece as it would stand after a slash: a blank piece adds nothing, and
    // "=" alone becomes the name "=".
    CommandLineParser parser("");
    parser.addEntity(" time : 75 ");
    parser.addEntity("  ");
    parser.addEntity("=");
    parser.addEntity("x=");
    EXPECT_EQ(entitiesOf(parser), "time=75;==;x=;");
}

// The page's query gives the same entities as the command line with the same switches; a value
// is decoded as browsers encode it and never split into more switches.
TEST(CommandLineParser, ReadsAPageQueryAsTheSameEntities)
{
    struct Case {
        const char* query;
        const char* entities;
    } cases[] = {
        {"", ""},
        {"nosound&time=12", "nosound=;time=12;"},
        {"loop=5%2C9&web=mirror.example.net", "loop=5,9;web=mirror.example.net;"},
        {"time=1/skipconfig", "time=1/skipconfig;"},
        {"name+with+spaces=a+b", "name with spaces=a b;"},
        {"a=%3D%zz%4", "a==%zz%4;"},
        {"&&=x&gentle&", "gentle=;"},
        {"time=1=2", "time=1=2;"},
        {"%20time%20=%2012%20", "time=12;"},
    };
    // Pieces split on '&', '+' becomes a space, and escapes decode before trimming, while
    // malformed ones like "%zz" stay literal. Empty or nameless pieces are dropped, and a decoded
    // '=' or a '/' never splits further.
    for (const Case& c : cases)
        EXPECT_EQ(entitiesOf(CommandLineParser::fromQuery(c.query)), c.entities) << c.query;
    EXPECT_EQ(entitiesOf(CommandLineParser::fromQuery("nosound&time=12&gentle")),
              entitiesOf(CommandLineParser("/nosound /time=12 /gentle")));
}

// Runs this test again in a child process whose command line is known, and checks there that
// the default constructor reads it: program path and arguments joined by single spaces.
TEST(CommandLineParser, ReadsTheProcessCommandLine)
{
    // The filter makes the child run only this test, so it does not spawn again.
    const std::string filter = "--gtest_filter=CommandLineParser.ReadsTheProcessCommandLine";
    if (std::getenv("QUILL_COMMAND_LINE_CHILD")) {
        const CommandLineParser parser;
        // The arguments are joined by single spaces, so "/title=a b" keeps its inner space, and
        // the path's slashes turn "demo" into an entity.
        EXPECT_EQ(CommandLineParser::readProcessCommandLine(), "C:/demo/run.exe " + filter + " /time=75 /title=a b");
        EXPECT_EQ(parser.getValue("time"), "75");
        EXPECT_EQ(parser.getValue("title"), "a b");
        EXPECT_TRUE(parser.hasEntity("demo"));
        return;
    }

    std::vector<std::string> arguments = {"C:/demo/run.exe", filter, "/time=75", "/title=a b"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The flag marks the child; every current variable follows it.
    std::vector<std::string> variables = {"QUILL_COMMAND_LINE_CHILD=1"};
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    // On Linux, /proc/self/exe names this binary, while argv[0] supplies the Windows-style program
    // path the child must see.
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed; run it with QUILL_COMMAND_LINE_CHILD=1";
}
