// BIN\RERADIZ.EXE run in DOSBox from the unpacked package, started in the sample's
// directory with the sample's control file, as README.TXT tells a user to try it.
#include <gtest/gtest.h>

#include <ctime>

#include "reminder/closing_art.h"
#include "tests/dosbox/capture_screen.h"
#include "tests/dosbox/screen_checks.h"
#include "tests/golden.h"
#include "tests/package/package_files.h"

namespace package {
namespace {

namespace fs = std::filesystem;
using namespace dosbox;

const std::string sampleFolder = "DOC/RERADIZ/SAMPLE";
const std::string sampleControlFile = sampleFolder + "/RERADIZ.CTL";

// The unpacked package as drive C:.
struct UnpackedPackage {
    Scenario scenario;
    std::vector<std::string> controlValues;  // the sample's five lines
    std::string problem;
};

UnpackedPackage unpackedPackage() {
    UnpackedPackage unpacked;
    ScratchDirectory scratch;
    unpacked.problem = unpack(RERADIZ_PACKAGE_ZIP, scratch.path());
    if (!unpacked.problem.empty())
        return unpacked;
    for (const std::string& file : filesUnder(scratch.path()))
        unpacked.scenario.files[file] = readText(scratch.path() / file);
    unpacked.scenario.directory = sampleFolder;
    unpacked.scenario.program = "BIN/RERADIZ.EXE";
    unpacked.controlValues = dosLines(unpacked.scenario.files[sampleControlFile]);
    if (unpacked.controlValues.size() != 5)
        unpacked.problem = "the sample control file does not hold five lines";
    return unpacked;
}

// The day `dayOffset` days after the control file's MM-DD-YYYY, as faketime takes it,
// at nine in the morning.
std::string fakeDate(const std::string& controlDate, int dayOffset) {
    std::tm day{};
    day.tm_year = std::stoi(controlDate.substr(6, 4)) - 1900;
    day.tm_mon = std::stoi(controlDate.substr(0, 2)) - 1;
    day.tm_mday = std::stoi(controlDate.substr(3, 2)) + dayOffset;
    day.tm_hour = 9;
    const std::time_t seconds = timegm(&day);
    gmtime_r(&seconds, &day);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &day);
    return text;
}

// The after-command replaced by one that saves the screen it finds, so that the screen
// the reminder run leaves can be seen past the closing screen that follows it.
void snapshotInsteadOfTheAfterCommand(UnpackedPackage& unpacked) {
    std::string file;
    for (size_t i = 0; i < unpacked.controlValues.size(); ++i)
        file += (i == 3 ? snapshotCommand : unpacked.controlValues[i]) + "\r\n";
    unpacked.scenario.files[sampleControlFile] = file;
}

void expectClosingScreenAndCleanEnd(const Outcome& outcome) {
    ASSERT_TRUE(outcome.capture);
    golden::expectScreen(screenState(*outcome.capture), "closing_mode3");
    expectCleanEnd(*outcome.capture);
}

TEST(PackageInDosbox, SampleAsShippedRunsOnItsDateToTheClosingScreen) {
    UnpackedPackage unpacked = unpackedPackage();
    ASSERT_EQ(unpacked.problem, "");
    unpacked.scenario.date = fakeDate(unpacked.controlValues[1], 0);
    const Outcome outcome = runOrFail(unpacked.scenario);
    expectClosingScreenAndCleanEnd(outcome);
}

TEST(PackageInDosbox, SampleOnItsDateShowsItsReminderTitleAndFinalLine) {
    UnpackedPackage unpacked = unpackedPackage();
    ASSERT_EQ(unpacked.problem, "");
    unpacked.scenario.date = fakeDate(unpacked.controlValues[1], 0);
    snapshotInsteadOfTheAfterCommand(unpacked);
    const Outcome outcome = runOrFail(unpacked.scenario);

    const std::optional<Capture> during = outcome.captureFile("MID.BIN");
    ASSERT_TRUE(during) << "the after-command did not run";
    // The reminder typed from row 1, the title over row 1 and the final line, after a
    // countdown to 0, over row 2.
    ExpectedScreen expected;
    const std::string reminderName = unpacked.controlValues[4].substr(1);
    const std::vector<std::string> reminder =
        dosLines(unpacked.scenario.files[sampleFolder + "/" + reminderName]);
    ASSERT_GE(reminder.size(), 3u);
    for (size_t row = 0; row < reminder.size(); ++row)
        expected.put(static_cast<int>(row) + 1, 1, reminder[row], lightGreyOnBlack);
    expected.put(1, 1, std::string(reradiz::titleLine.bytes, reradiz::titleLine.length),
                 whiteOnRed);
    expected.put(2, 1, "Delaying " + numberText(0) + " Seconds ALL DONE!!!!!!!!! Call PELU Today",
                 yellowOnMagenta);
    expectRows(*during, expected);
    expectCursorAt(*during, 3, 1);

    expectClosingScreenAndCleanEnd(outcome);
}

TEST(PackageInDosbox, SampleOnAnotherDayShowsTheClosingScreenAlone) {
    UnpackedPackage unpacked = unpackedPackage();
    ASSERT_EQ(unpacked.problem, "");
    unpacked.scenario.date = fakeDate(unpacked.controlValues[1], 1);
    snapshotInsteadOfTheAfterCommand(unpacked);
    const Outcome outcome = runOrFail(unpacked.scenario);
    expectClosingScreenAndCleanEnd(outcome);
    EXPECT_EQ(outcome.driveFiles.count("MID.BIN"), 0u) << "the after-command ran on another day";
}

}  // namespace
}  // namespace package
