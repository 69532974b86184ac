#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/Process.h"
#include "tests/launcher/DataFolder.h"

namespace {

const std::string TOOL = std::string(QUILL_BINARY_DIR) + "/dist/quillmarsh-script";

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

ToolRun run(const DataFolder& folder, const std::vector<std::string>& arguments)
{
    const std::string err = folder.path("stderr.txt");
    const std::string out = folder.path("stdout.txt");
    Process tool(TOOL, arguments, folder.root, {}, err, out);
    const int code = tool.wait(60);
    return {code, Process::readFile(out), Process::readFile(err)};
}

TEST(ScriptTool, ExitCodesAndDiagnosticsOnStandardError)
{
    DataFolder folder;
    folder.writeText("script.kzml", "<script><effect name=\"grid\" end=\"5\"/></script>");
    folder.writeText("warned.kzml",
                     "<script><effect name=\"grid\" end=\"5\">\n<trigger name=\"color\" value=\"3\" start=\"7\"/>"
                     "</effect></script>");
    folder.writeText("broken.kzml", "<script>\n<effect name=\"gird\" end=\"5\"/></script>");
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"check"}, 0, ""},
        {{"check", "warned.kzml"},
         0,
         "warned.kzml:2:1: warning: trigger 'color' at 7 s comes after its entry's end at 5 s and never fires\n"},
        {{"check", "broken.kzml"}, 1, "broken.kzml:2:1: error: unknown effect 'gird'\n"},
        {{"check", "missing.kzml"}, 2, "quillmarsh-script: can not read 'missing.kzml': no such file\n"},
        {{"check", "."}, 2, "quillmarsh-script: can not read '.': not a readable file\n"},
        {{"chart", "script.kzml", "no/such/x.svg"},
         2,
         "quillmarsh-script: can not write 'no/such/x.svg': No such file or directory\n"},
        {{"chart", "script.kzml", "x.gif"},
         2,
         "quillmarsh-script: the chart is written as .png or .svg, not 'x.gif'\n"},
    };
    for (const Case& c : cases) {
        const ToolRun result = run(folder, c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments.back();
        EXPECT_EQ(result.err, c.err) << c.arguments.back();
    }

    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{}, {"lint"}, {"check", "a", "b"}, {"chart"}, {"--bogus"}}) {
        const ToolRun result = run(folder, usage);
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find("Usage: quillmarsh-script check [FILE]"), std::string::npos);
    }
    const ToolRun version = run(folder, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("quillmarsh-script ") + QUILL_VERSION + "\n");
    const ToolRun help = run(folder, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("chart [FILE] OUT.png|OUT.svg"), std::string::npos);
}

TEST(ScriptTool, ChartsAScriptAsPngAndSvg)
{
    DataFolder folder;
    folder.writeText("script.kzml", "<script><effect name=\"grid\" end=\"5\"/></script>");
    EXPECT_EQ(run(folder, {"chart", "out.svg"}).code, 0);
    const std::string svg = Process::readFile(folder.path("out.svg"));
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find(">grid</text>"), std::string::npos);
    EXPECT_EQ(run(folder, {"chart", "script.kzml", "out.png"}).code, 0);
    EXPECT_EQ(Process::readFile(folder.path("out.png")).substr(1, 3), "PNG");
    folder.writeText("broken.kzml", "<script><effect name=\"grid\" end=5></script>");
    const ToolRun broken = run(folder, {"chart", "broken.kzml", "b.png"});
    EXPECT_EQ(broken.code, 1);
    EXPECT_EQ(broken.err, "broken.kzml:1:44: error: XmlTag::parseWhiteSpace; EOF\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path("b.png")));
}

} // namespace
