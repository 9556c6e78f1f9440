// Packing from any source tree: a git clone, clean or with edits, the sources unpacked
// from SOURCES.ZIP and a `git archive` export. Each takes its release time from what it
// carries, and the same files give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "reminder/release.h"
#include "tests/dosbox/dosbox_session.h"
#include "tests/package/package_files.h"

namespace package {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Runs the command line in `folder`; its output and error output, with its status.
std::string runIn(const fs::path& folder, const std::string& commandLine, int& status) {
    return outputOf("cd " + shellQuoted(folder.string()) + " && " + commandLine + " 2>&1", status);
}

// A git repository of its own, so that the user's configuration plays no part.
const std::string git =
    "GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 "
    "GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t "
    "GIT_COMMITTER_EMAIL=t@t git";

void commitAll(const fs::path& folder, long long seconds) {
    int status = 0;
    const std::string date = "@" + std::to_string(seconds) + " +0000";
    const std::string said =
        runIn(folder,
              git + " init -q . && " + git + " add -A && GIT_COMMITTER_DATE='" + date +
                  "' GIT_AUTHOR_DATE='" + date + "' " + git + " commit -q -m sources",
              status);
    ASSERT_EQ(status, 0) << said;
}

class SourceTree : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path package = scratch_.path() / "package";
        ASSERT_EQ(unpack(RERADIZ_PACKAGE_ZIP, package), "");
        ASSERT_EQ(unpack(package / "SOURCE/RERADIZ/SOURCES.ZIP", sources()), "");
    }
    fs::path sources() const { return scratch_.path() / "sources"; }

    // Packs the tree at `source` with the build's own RERADIZ.EXE into OUT.ZIP.
    std::string pack(const fs::path& source, const fs::path& out, int& status,
                     const std::string& environment = "", const std::string& options = "") {
        return outputOf(environment + " " + shellQuoted(RERADIZ_PACKAGE_SCRIPT) +
                            " --release " RERADIZ_RELEASE " --exe " +
                            shellQuoted(dosbox::reradizExePath()) + " --source " +
                            shellQuoted(source.string()) + " --work " +
                            shellQuoted((scratch_.path() / "work").string()) + " " + options + " " +
                            shellQuoted(out.string()) + " 2>&1",
                        status);
    }
    // The files of the SOURCES.ZIP inside the package `zip`, unpacked into `folder`.
    void unpackSources(const fs::path& zip, const fs::path& folder) {
        const fs::path outer = folder.string() + "-package";
        ASSERT_EQ(unpack(zip, outer), "");
        ASSERT_EQ(unpack(outer / "SOURCE/RERADIZ/SOURCES.ZIP", folder), "");
    }

    ScratchDirectory scratch_;
};

TEST_F(SourceTree, ReleaseTimeIsTheCommitsThenTheStampsThenSourceDateEpoch) {
    const fs::path stamp = sources() / "package/release-time";
    const std::string placeholder = std::string("$") + "Format:%ct$\n";
    // Outside a clone: the stamp, and SOURCE_DATE_EPOCH only without one.
    writeFile(stamp, "1234567890\n");
    EXPECT_EQ(releaseSeconds(sources(), "SOURCE_DATE_EPOCH=5"), 1234567890);
    writeFile(stamp, placeholder);
    EXPECT_EQ(releaseSeconds(sources(), "SOURCE_DATE_EPOCH=777000000"), 777000000);
    fs::remove(stamp);
    EXPECT_EQ(releaseSeconds(sources(), "SOURCE_DATE_EPOCH=777000000"), 777000000);
    EXPECT_EQ(releaseSeconds(sources(), "SOURCE_DATE_EPOCH="), -1);

    // With nothing to go by it says so in one line and fails.
    int status = 0;
    const std::string said =
        runIn(sources(),
              "env -u SOURCE_DATE_EPOCH " + shellQuoted(RERADIZ_PACKAGE_SCRIPT) +
                  " --release-time --source .",
              status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(said.find("make-dos-package: no release time for ."), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // A clone: its last commit, over the stamp and SOURCE_DATE_EPOCH.
    writeFile(stamp, "1234567890\n");
    commitAll(sources(), 1000000000);
    EXPECT_EQ(releaseSeconds(sources(), "SOURCE_DATE_EPOCH=5"), 1000000000);
    // A tree unpacked somewhere inside another clone is not that clone.
    const fs::path inner = sources() / "unpacked";
    writeFile(inner / "package/release-time", "1500000000\n");
    EXPECT_EQ(releaseSeconds(inner), 1500000000);
}

// `git archive` puts the commit's time into the stamp, so an export packs like its
// commit without a clone.
TEST_F(SourceTree, GitArchiveExportCarriesTheCommitTime) {
    int status = 0;
    const std::string top = outputOf(
        "cd " + shellQuoted(RERADIZ_SOURCE_DIR) + " && git rev-parse --show-toplevel 2>/dev/null",
        status);
    if (status != 0 ||
        fs::path(top.substr(0, top.find('\n'))) != fs::canonical(RERADIZ_SOURCE_DIR)) {
        GTEST_SKIP() << RERADIZ_SOURCE_DIR " is no git clone: there is no commit to export";
    }
    const fs::path exported = scratch_.path() / "exported";
    fs::create_directories(exported);
    const std::string said =
        runIn(exported,
              "git -C " + shellQuoted(RERADIZ_SOURCE_DIR) + " archive --format=tar HEAD | tar -x",
              status);
    ASSERT_EQ(status, 0) << said;
    const std::string commit =
        outputOf("git -C " + shellQuoted(RERADIZ_SOURCE_DIR) + " log -1 --format=%ct", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(readText(exported / "package/release-time"), commit);
    EXPECT_EQ(releaseSeconds(exported, "env -u SOURCE_DATE_EPOCH"), std::stoll(commit));

    const fs::path zip = scratch_.path() / "EXPORT.ZIP";
    const std::string packed = pack(exported, zip, status, "env -u SOURCE_DATE_EPOCH");
    ASSERT_EQ(status, 0) << packed;
    const fs::path again = scratch_.path() / "again";
    unpackSources(zip, again);
    EXPECT_EQ(readText(again / "package/release-time"), commit);
}

// The sources shipped in the package build the same package again: same files, same
// release time, same bytes, with no git clone and no SOURCE_DATE_EPOCH.
TEST_F(SourceTree, UnpackedSourcesPackToTheSameBytes) {
    const fs::path zip = scratch_.path() / "AGAIN.ZIP";
    // A build folder inside the tree is left out, as .gitignore says.
    writeFile(sources() / "build/CMakeCache.txt", "not a source\n");
    int status = 0;
    const std::string said = pack(sources(), zip, status, "env -u SOURCE_DATE_EPOCH");
    ASSERT_EQ(status, 0) << said;
    EXPECT_TRUE(readBytes(zip) == readBytes(RERADIZ_PACKAGE_ZIP))
        << "packing the unpacked SOURCES.ZIP differs from " RERADIZ_PACKAGE_ZIP;
}

// A clone with edits is packed as it stands, so that SOURCES.ZIP is the tree the
// program was built from: the edit, a new file, no deleted file and no ignored one,
// with the last commit's time.
TEST_F(SourceTree, AnEditedCloneIsPackedAsItsWorkingTree) {
    commitAll(sources(), 1000000000);
    writeFile(sources() / "README.md", "edited\n");
    writeFile(sources() / "examples/NEW.TXT", "new\n");
    writeFile(sources() / "build-mine/junk.o", "ignored\n");
    fs::remove(sources() / "examples/demo/NOTES.TXT");
    const fs::path zip = scratch_.path() / "EDITED.ZIP";
    int status = 0;
    const std::string said = pack(sources(), zip, status);
    ASSERT_EQ(status, 0) << said;
    const fs::path packed = scratch_.path() / "packed";
    unpackSources(zip, packed);
    EXPECT_EQ(readText(packed / "README.md"), "edited\n");
    EXPECT_EQ(readText(packed / "examples/NEW.TXT"), "new\n");
    EXPECT_FALSE(fs::exists(packed / "examples/demo/NOTES.TXT"));
    EXPECT_FALSE(fs::exists(packed / "build-mine"));
    EXPECT_EQ(readText(packed / "package/release-time"), "1000000000\n");
}

// The depfile names what the package was made from, so that a build packs again
// after an edit, an added or removed file, or a commit, and only then.
struct Depfile {
    std::string target;
    std::set<std::string> inputs;
};

// Make's rule syntax as Ninja reads it: "target: input input", a backslash at a line's
// end going on, "\ " a blank in a name and "$$" a dollar.
Depfile readDepfile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Depfile depfile;
    std::string name;
    bool seenTarget = false;
    auto finish = [&] {
        if (seenTarget && !name.empty()) {
            depfile.inputs.insert(name);
        }
        name.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '#')) {
            name += text[++i];
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            finish();
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
            name += text[++i];
        } else if (c == ':' && !seenTarget && i + 1 < text.size() &&
                   (text[i + 1] == ' ' || text[i + 1] == '\n')) {
            depfile.target = name;
            name.clear();
            seenTarget = true;
        } else if (c == ' ' || c == '\n') {
            finish();
        } else {
            name += c;
        }
    }
    finish();
    return depfile;
}

TEST_F(SourceTree, TheDepfileNamesEveryPackedFileItsFoldersAndTheCommit) {
    writeFile(sources() / "examples/two words$.txt", "a name with a blank and a dollar\n");
    commitAll(sources(), 1000000000);
    writeFile(sources() / "build-mine/junk.o", "ignored\n");
    const fs::path zip = scratch_.path() / "DEP.ZIP";
    const fs::path depfile = scratch_.path() / "DEP.ZIP.d";
    int status = 0;
    const std::string said =
        pack(sources(), zip, status, "", "--depfile " + shellQuoted(depfile.string()));
    ASSERT_EQ(status, 0) << said;
    const Depfile read = readDepfile(depfile);
    EXPECT_EQ(read.target, zip.string());

    const fs::path top = fs::canonical(sources());
    int listStatus = 0;
    const std::string listed = outputOf(
        shellQuoted((top / "tools/source-files").string()) + " " + shellQuoted(top.string()),
        listStatus);
    ASSERT_EQ(listStatus, 0) << listed;
    std::set<std::string> expected;
    std::istringstream lines(listed);
    for (std::string file; std::getline(lines, file);) {
        expected.insert((top / file).string());
        for (fs::path folder = (top / file).parent_path(); folder != top;
             folder = folder.parent_path()) {
            expected.insert(folder.string());
        }
    }
    ASSERT_TRUE(expected.count((top / "examples/two words$.txt").string()));
    expected.insert(top.string());
    expected.insert(fs::canonical(RERADIZ_PACKAGE_SCRIPT).string());
    expected.insert(fs::canonical(dosbox::reradizExePath()).string());
    // A commit moves the release time; the index holds what is tracked.
    for (const char* name : {"HEAD", "logs/HEAD", "index"}) {
        expected.insert((top / ".git" / name).string());
    }
    int branchStatus = 0;
    std::string branch = outputOf(
        "cd " + shellQuoted(top.string()) + " && " + git + " symbolic-ref HEAD", branchStatus);
    ASSERT_EQ(branchStatus, 0) << branch;
    branch.erase(branch.find_last_not_of('\n') + 1);
    expected.insert((top / ".git" / branch).string());

    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), read.inputs.begin(), read.inputs.end(),
                        std::back_inserter(missing));
    std::set_difference(read.inputs.begin(), read.inputs.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "not named: " << testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "named but not read: " << testing::PrintToString(extra);
}

}  // namespace
}  // namespace package
