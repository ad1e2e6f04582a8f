// The compiled help files of the distribution set hold every panel the programs ask for, each
// with a title and some text.
#include "format/helpfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace os2::help;

namespace {

HelpFile Load(const char* name) {
    const char* build = std::getenv("TAV_BUILD_DIR");
    EXPECT_NE(build, nullptr);
    std::string error;
    auto file = LoadHelpFile(std::string(build ? build : ".") + "/dist/" + name, &error);
    EXPECT_TRUE(file.has_value()) << name << ": " << error;
    return file.value_or(HelpFile{});
}

void ExpectPanels(const HelpFile& file, std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) {
        const Panel* panel = file.FindById(id);
        ASSERT_NE(panel, nullptr) << "panel " << id;
        EXPECT_FALSE(panel->title.empty()) << id;
        size_t text = 0;
        for (const Paragraph& p : panel->paragraphs)
            text += p.text.size();
        EXPECT_GT(text, 100u) << "panel " << id << " says too little";
    }
}

TEST(HelpContent, MonitorLibraryHasAPanelForEveryWindow) {
    HelpFile file = Load("tavrelon.hlp");
    EXPECT_EQ(file.kind, FileKind::Library);
    ExpectPanels(file, {100, 110, 120, 130, 140, 150, 160, 170, 180, 200});
}

TEST(HelpContent, CpuSwapPanelSaysWhatAWatchedHostsChartShows) {
    HelpFile file = Load("tavrelon.hlp");
    const Panel* cpu = file.FindById(110);
    ASSERT_NE(cpu, nullptr);
    std::string text;
    for (const Paragraph& p : cpu->paragraphs)
        text += p.text + "\n";
    EXPECT_NE(text.find("SNMP agent"), std::string::npos);
    EXPECT_NE(text.find("all of the host's processors"), std::string::npos);
}

TEST(HelpContent, InstallerLibraryHasTheMainWindowAndEveryQuestionBox) {
    HelpFile file = Load("tavinst.hlp");
    EXPECT_EQ(file.kind, FileKind::Library);
    ExpectPanels(file, {999, 2, 4, 5, 6, 7, 8, 9, 11, 13, 31, 32});
}

TEST(HelpContent, BookHasItsReadmeTopic) {
    HelpFile file = Load("tavrelon.inf");
    EXPECT_EQ(file.kind, FileKind::Book);
    const Panel* readme = file.FindByName("readme");
    ASSERT_NE(readme, nullptr);
    std::string text;
    for (const Paragraph& p : readme->paragraphs)
        text += p.text + "\n";
    for (const char* chart : {"CPU/Swap", "Mem/Swap", "IP Pkts", "IP Thru", "Tcp GvB"})
        EXPECT_NE(text.find(chart), std::string::npos) << chart;
}

} // namespace
