// RERADIZ.ZIP as a DOS user receives it: its layout and names, its text files, its
// metadata, its program and sources, and that packing the same commit again gives
// the same bytes.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "platform/sim/machine.h"
#include "platform/sim/snapshot.h"
#include "reminder/release.h"
#include "reminder/step_location.h"
#include "tests/dosbox/dosbox_session.h"
#include "tests/package/package_files.h"

namespace package {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> expectedMembers = {
    "APPINFO/RERADIZ.LSM",
    "BIN/RERADIZ.EXE",
    "DOC/RERADIZ/README.TXT",
    "DOC/RERADIZ/LICENSE.TXT",
    "DOC/RERADIZ/SAMPLE/RERADIZ.CTL",
    "DOC/RERADIZ/SAMPLE/NOTES.TXT",
    "SOURCE/RERADIZ/SOURCES.ZIP",
};
const std::set<std::string> binaryMembers = {"BIN/RERADIZ.EXE", "SOURCE/RERADIZ/SOURCES.ZIP"};

constexpr uint8_t msDosHost = 0;
constexpr uint16_t storedMethod = 0;
constexpr uint16_t deflateMethod = 8;
// zip keeps a member as it is when Deflate cannot make it smaller, which happens only
// to a file of a few lines.
constexpr uint32_t largestStoredBytes = 128;

class Package : public ::testing::Test {
  protected:
    void SetUp() override {
        zip_ = readBytes(RERADIZ_PACKAGE_ZIP);
        ASSERT_FALSE(zip_.empty()) << RERADIZ_PACKAGE_ZIP << " is missing: build dos-package";
        std::string problem;
        members_ = readZipDirectory(zip_, problem);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(unpack(RERADIZ_PACKAGE_ZIP, tree()), "");
    }
    fs::path tree() const { return scratch_.path() / "tree"; }
    std::string member(const std::string& name) const { return readText(tree() / name); }

    ScratchDirectory scratch_;
    std::vector<uint8_t> zip_;
    std::vector<ZipMember> members_;
};

// The commit's time as zip stores it: DOS date and time in UTC, in two-second steps.
std::pair<uint16_t, uint16_t> dosDateAndTime(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const auto date =
        static_cast<uint16_t>((utc.tm_year - 80) << 9 | (utc.tm_mon + 1) << 5 | utc.tm_mday);
    const auto time = static_cast<uint16_t>(utc.tm_hour << 11 | utc.tm_min << 5 | utc.tm_sec / 2);
    return {date, time};
}

std::string isoDate(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

TEST(DosText, CheckFindsEveryBreakOfTheRules) {
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"ONE\r\nTWO\r\n", ""},
        {"\r\n", ""},
        {std::string(79, 'x') + "\r\n", ""},
        {"\xB0\xDB\xFE\r\n", ""},
        {"", "does not end in CR LF"},
        {"ONE\r\nTWO", "does not end in CR LF"},
        {"ONE\nTWO\r\n", "line 1: LF without CR"},
        {"ONE\r\nTWO\n", "does not end in CR LF"},
        {"ONE\rTWO\r\n", "line 1: CR without LF"},
        {"ONE\r\n\tTWO\r\n", "line 2: control byte 9"},
        {"ONE\r\n\x1A\r\n", "line 2: control byte 26"},
        {"\r\n" + std::string(80, 'x') + "\r\n", "line 2: longer than 79 columns"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dosTextProblem(c.text), c.problem) << testing::PrintToString(c.text);
}

TEST(DosText, NameCheckTakesUpperCaseEightDotThreeOnly) {
    const std::map<std::string, bool> cases = {
        {"README.TXT", true},  {"RERADIZ", true},     {"APPINFO", true},
        {"A.B", true},         {"SOURCES.ZIP", true}, {"readme.txt", false},
        {"Readme.TXT", false}, {"README.txt", false}, {"TOOLONGNA.TXT", false},
        {"NOTES.TEXT", false}, {"A.B.C", false},      {"A.", false},
        {".TXT", false},       {"", false},           {"TWO WORD", false},
        {"A+B.TXT", false},
    };
    for (const auto& [name, dos] : cases)
        EXPECT_EQ(isDosName(name), dos) << name;
}

TEST_F(Package, MembersAreTheFreeDosLayoutInAFixedOrder) {
    std::vector<std::string> names;
    for (const ZipMember& m : members_)
        names.push_back(m.name);
    EXPECT_EQ(names, expectedMembers);
    std::vector<std::string> sorted = expectedMembers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(filesUnder(tree()), sorted) << "what unzip made of it";
}

TEST_F(Package, EveryNameIsUpperCaseEightDotThree) {
    for (const ZipMember& m : members_) {
        size_t start = 0;
        while (start <= m.name.size()) {
            size_t slash = m.name.find('/', start);
            if (slash == std::string::npos)
                slash = m.name.size();
            EXPECT_TRUE(isDosName(m.name.substr(start, slash - start))) << m.name;
            start = slash + 1;
        }
    }
}

TEST_F(Package, MembersAreMadeForDosAtTheReleaseTimeWithDeflate) {
    const long long commit = releaseSeconds();
    ASSERT_GT(commit, 0);
    const auto [date, time] = dosDateAndTime(commit);
    for (const ZipMember& m : members_) {
        EXPECT_EQ(m.madeByHost, msDosHost) << m.name;
        EXPECT_EQ(m.extraFieldBytes, 0) << m.name << ": Unix fields would differ per machine";
        EXPECT_EQ(m.dosDate, date) << m.name;
        EXPECT_EQ(m.dosTime, time) << m.name;
        if (m.method == storedMethod) {
            EXPECT_LE(m.sizeBytes, largestStoredBytes) << m.name << " is stored, not deflated";
        } else {
            EXPECT_EQ(m.method, deflateMethod) << m.name;
            EXPECT_LT(m.compressedBytes, m.sizeBytes) << m.name;
        }
    }
}

TEST_F(Package, TextFilesAreDosText) {
    for (const std::string& name : expectedMembers) {
        if (binaryMembers.count(name) == 0) {
            EXPECT_EQ(dosTextProblem(member(name)), "") << name;
        }
    }
}

TEST_F(Package, LsmRecordHasItsFieldsInOrderAndTheRelease) {
    const std::vector<std::string> lines = dosLines(member("APPINFO/RERADIZ.LSM"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Begin3");
    EXPECT_EQ(lines.back(), "End");
    std::vector<std::string> order;
    std::map<std::string, std::string> fields;
    const std::regex field(R"(([A-Za-z-]+):[ ]+(\S.*))");
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], m, field)) {
            order.push_back(m[1]);
            fields[m[1]] = m[2];
        } else {
            EXPECT_TRUE(!lines[i].empty() && lines[i][0] == ' ')
                << "neither a field nor its continuation: " << lines[i];
        }
    }
    // The fields of a FreeDOS LSM in their order, each with a true value: there is no
    // maintainer's address and no site to fetch the package from, so no Maintained-by
    // and no Primary-site.
    const std::vector<std::string> expected = {"Title",       "Version",   "Entered-date",
                                               "Description", "Summary",   "Keywords",
                                               "Author",      "Platforms", "Copying-policy"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(fields["Title"], "RERADIZ");
    EXPECT_EQ(fields["Version"], RERADIZ_RELEASE);
    EXPECT_EQ(fields["Entered-date"], isoDate(releaseSeconds()));
    EXPECT_EQ(fields["Copying-policy"], "MIT");
}

TEST_F(Package, ProgramIsTheOneTheBuildMade) {
    EXPECT_EQ(readBytes(tree() / "BIN/RERADIZ.EXE"), readBytes(dosbox::reradizExePath()));
}

TEST_F(Package, ReadmeNamesTheReleaseAndEveryErrorPlace) {
    const std::vector<std::string> lines = dosLines(member("DOC/RERADIZ/README.TXT"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("RERADIZ " RERADIZ_RELEASE ": ", 0), 0u) << lines[0];
    // The table of places between these two lines must list the program's own, each
    // in the words reradiz-check uses for it. A row holds one or two places.
    std::map<int, std::string> listed;
    bool inTable = false;
    const std::regex place(R"((?:^|\s)(\d{2,3})  )");
    for (const std::string& line : lines) {
        if (line == "where. The places are:")
            inTable = true;
        else if (line == "The errors you are likely to meet:")
            inTable = false;
        else if (inTable) {
            std::vector<std::smatch> found(std::sregex_iterator(line.begin(), line.end(), place),
                                           std::sregex_iterator());
            for (size_t i = 0; i < found.size(); ++i) {
                const size_t start = static_cast<size_t>(found[i].position(0) + found[i].length(0));
                const size_t end = i + 1 < found.size()
                                       ? static_cast<size_t>(found[i + 1].position(0))
                                       : line.size();
                std::string text = line.substr(start, end - start);
                text.erase(text.find_last_not_of(' ') + 1);
                listed[std::stoi(found[i][1])] = text;
            }
        }
    }
    std::map<int, std::string> program;
    for (const reradiz::StepDescription& step : reradiz::stepDescriptions)
        program[step.location] = step.text;
    using namespace reradiz::StepLocation;
    const std::set<int> locations = {
        captureStartDir,       openControlFile,       readDelaySeconds,    checkAfterDelaySeconds,
        readTriggerDate,       readRunAfter,          buildTodayText,      readAfterCommand,
        readReminderFile,      closeControlFile,      joinTypeAndStartDir, joinReminderFile,
        runTypeCommand,        checkAfterTypeCommand, checkDuringPause,    runAfterCommand,
        checkAfterAfterCommand};
    std::set<int> described;
    for (const auto& [location, text] : program)
        described.insert(location);
    EXPECT_EQ(described, locations) << "every location is described once";
    EXPECT_EQ(listed, program);
}

TEST_F(Package, LicenceIsTheRepositorysInDosText) {
    std::string expected;
    for (char c : readText(fs::path(RERADIZ_SOURCE_DIR) / "LICENSE"))
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(member("DOC/RERADIZ/LICENSE.TXT"), expected);
    EXPECT_NE(expected.find("Copyright (c) 2026 the RERADIZ authors\r\n"), std::string::npos);
}

TEST_F(Package, SampleNamesAReminderBesideItAndADateOfTheRightForm) {
    int samples = 0;
    for (const std::string& name : expectedMembers) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".CTL") != 0)
            continue;
        ++samples;
        const std::vector<std::string> values = dosLines(member(name));
        ASSERT_EQ(values.size(), 5u) << name;
        EXPECT_TRUE(std::regex_match(values[1], std::regex(R"(\d\d-\d\d-\d{4})"))) << values[1];
        // Started in the sample's own directory, which is never a drive's root, the
        // reminder's name goes straight behind it.
        ASSERT_FALSE(values[4].empty());
        EXPECT_EQ(values[4][0], '\\') << name;
        const fs::path folder = fs::path(name).parent_path();
        EXPECT_TRUE(fs::is_regular_file(tree() / folder / values[4].substr(1)))
            << name << " names " << values[4];
    }
    EXPECT_GE(samples, 1);
}

// The title is written over row 1 and the countdown over the start of row 2, so the
// sample's reminder leaves its first two lines empty, as README.TXT advises.
TEST_F(Package, SampleReminderStartsBelowTheTitleAndTheCountdown) {
    const std::vector<std::string> lines = dosLines(member("DOC/RERADIZ/SAMPLE/NOTES.TXT"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "") << "hidden under the title";
    EXPECT_EQ(lines[1], "") << "partly hidden under the countdown";
    EXPECT_NE(lines[2], "");
}

// The memory README.TXT says all values share, against runs on the simulated PC: a
// thousand bytes less fits, a thousand more is Error 7, and so are two values of the
// longest length.
TEST_F(Package, ReadmesFigureForTheValuesMemoryIsWhatARunHas) {
    const std::string readme = member("DOC/RERADIZ/README.TXT");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(readme, m, std::regex(R"(share about (\d+),(\d{3})\s+bytes)")));
    const size_t shared = std::stoul(m[1]) * 1000 + std::stoul(m[2]);

    const auto errorOf = [&](size_t afterCommand, size_t reminderFile) {
        const fs::path drive = scratch_.path() / "drive";
        fs::create_directories(drive);
        std::ofstream(drive / "RERADIZ.CTL", std::ios::binary)
            << "0\r\n03-15-1991\r\nN\r\n"
            << std::string(afterCommand, 'E') << "\r\n\\" << std::string(reminderFile - 1, 'F')
            << "\r\n";
        sim::Config config;
        config.driveFolder = drive.string();
        config.date = {1991, 3, 15};
        sim::Machine machine(config);
        const std::string screen = sim::snapshotText(machine, machine.run());
        const size_t at = screen.find("Error ");
        return at == std::string::npos ? std::string()
                                       : screen.substr(at, screen.find(' ', at + 6) - at);
    };
    // Besides the two long values: the date, N, the start directory C:\, today's date
    // and the TYPE command, which holds "TYPE ", C:\ and the reminder's name again.
    constexpr size_t longest = 32750;
    constexpr size_t others = 10 + 1 + 3 + 10 + 5 + 3;
    const auto reminderFor = [&](size_t total) { return (total - longest - others) / 2; };
    EXPECT_EQ(errorOf(longest, reminderFor(shared - 1000)), "");
    EXPECT_EQ(errorOf(longest, reminderFor(shared + 1000)), "Error 7");
    EXPECT_EQ(errorOf(longest, longest), "Error 7");
}

// SOURCES.ZIP is the tree RERADIZ.EXE was built from: every file of the working tree
// that .gitignore does not leave out, as it is now, and the stamp of the release time.
TEST_F(Package, SourcesAreTheWorkingTreeWithTheReleaseStamp) {
    const fs::path sources = scratch_.path() / "sources";
    ASSERT_EQ(unpack(tree() / "SOURCE/RERADIZ/SOURCES.ZIP", sources), "");
    int status = 0;
    const std::string listing =
        outputOf("'" RERADIZ_SOURCE_DIR "/tools/source-files' '" RERADIZ_SOURCE_DIR "'", status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> files;
    for (size_t start = 0; start < listing.size();) {
        const size_t end = listing.find('\n', start);
        files.push_back(listing.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(filesUnder(sources), files);
    for (const std::string& file : files) {
        if (file == "package/release-time")
            EXPECT_EQ(readText(sources / file), std::to_string(releaseSeconds()) + "\n");
        else
            EXPECT_EQ(readText(sources / file), readText(fs::path(RERADIZ_SOURCE_DIR) / file))
                << file;
    }
    EXPECT_EQ(
        fs::status(sources / "package/make-dos-package").permissions() & fs::perms::owner_exec,
        fs::perms::owner_exec);
}

// Packed again later, in another time zone and under another umask, into another
// folder: the same bytes.
TEST_F(Package, PackingTheSameTreeAgainGivesTheSameBytes) {
    const fs::path again = scratch_.path() / "AGAIN.ZIP";
    int status = 0;
    const std::string said =
        outputOf("umask 077 && TZ=Pacific/Chatham '" RERADIZ_PACKAGE_SCRIPT
                 "' --release " RERADIZ_RELEASE " --exe '" +
                     dosbox::reradizExePath() + "' --source '" RERADIZ_SOURCE_DIR "' --work '" +
                     (scratch_.path() / "work").string() + "' '" + again.string() + "' 2>&1",
                 status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_TRUE(readBytes(again) == zip_) << "a second packing differs from " RERADIZ_PACKAGE_ZIP;
}

}  // namespace
}  // namespace package
