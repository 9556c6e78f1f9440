// The scenario runner's output is read by scripts: its lines and their order.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "golden.h"
#include "platform/sim/machine.h"
#include "platform/sim/snapshot.h"
#include "support.h"

namespace {

// Runs whole scenarios and checks the lines that snapshotText makes of the machine and its result.
// lines() cuts the text at the newlines, and the tests then address lines by index: the screen
// line, 25 rows, a heading, 25 rows of attributes, cursor, shape, exit, and the exec calls last.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

TEST(RunnerOutput, ScreenAttributesCursorShapeExitAndExecLines) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::triggerDayFile("0", "Y", "ECHO done", "NOTES.TXT"));
    machine.addFile("\\NOTES.TXT", "Backup.\r\n");
    sim::RunResult result = machine.run();
    std::vector<std::string> out = lines(sim::snapshotText(machine, result));
    // The sum is 57, so the last index is 56; a shorter output must stop the test before the
    // indexing below.
    ASSERT_EQ(out.size(), 1u + 25 + 1 + 25 + 3 + 2);
    EXPECT_EQ(out[0], "screen 3 80x25 page 0");
    // The rows and the attributes are those of the closing screen's golden file.
    const std::optional<std::string> closing = golden::text("closing_mode3");
    ASSERT_TRUE(closing);
    const std::vector<std::string> want = lines(*closing);
    ASSERT_GE(want.size(), 53u);
    // Indexes 1 to 25 are the rows, 26 the heading and 27 to 51 the attributes.
    for (size_t line = 1; line <= 51; ++line) {
        EXPECT_EQ(out[line], want[line]) << "line " << line + 1;
    }
    EXPECT_EQ(out[26], "attributes");
    EXPECT_EQ(out[52], "cursor 19 1");
    EXPECT_EQ(out[53], "shape 06 07 visible");
    EXPECT_EQ(out[54], "exit 0");
    EXPECT_EQ(out[55], "exec C:\\COMMAND.COM|/C TYPE C:\\NOTES.TXT|");
    EXPECT_EQ(out[56], "exec C:\\COMMAND.COM|/C ECHO done|");
}

TEST(RunnerOutput, StoppedRunAndCodePage437Glyphs) {
    sim::Config config;
    config.stopAtExec = 2;
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::triggerDayFile("0", "Y", "ECHO done", "NOTES.TXT"));
    machine.addFile("\\NOTES.TXT", "\r\n\r\n\x01\xC9\xCD\xBB\r\n");
    sim::RunResult result = machine.run();
    std::vector<std::string> out = lines(sim::snapshotText(machine, result));
    // Two empty lines put the glyphs in the third row, and 4 glyphs with 76 blanks fill its 80
    // columns.
    EXPECT_EQ(out[3], "|☺╔═╗" + support::blanks(76) + "|");
    EXPECT_EQ(out[54], "exit stopped");
    EXPECT_EQ(out[52], "cursor 3 1");
}

}  // namespace
