/*
 * Lays out a scenario's drive C: as a host folder and reads it back after a run. The constructor
 * makes a scratch folder, fills the "c" folder in it through write and copyIn, and the destructor
 * removes the whole tree. An empty scratch path marks a failed start, so callers check ready()
 * before using the drive. Both write and copyIn make parent folders first, so names may contain
 * subfolders.
 */
#include "tests/dosbox/scenario_drive.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace dosbox {

std::string dosPath(std::string path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

bool onPath(const std::string& program) {
    const char* path = getenv("PATH");
    // An unset PATH is read as an empty one and gives false. Empty entries are skipped, not taken
    // as the current folder.
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

ScenarioDrive::ScenarioDrive(const Scenario& scenario, const std::string& emulatorName)
    : emulatorName_(emulatorName) {
    std::string pattern =
        (fs::temp_directory_path() / ("reradiz-" + emulatorName + "-XXXXXX")).string();
    // mkdtemp replaces the X's in the pattern itself, so afterwards the string is the real
    // folder's path.
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    scratch_ = pattern;
    drive_ = scratch_ / "c";
    fs::create_directories(drive_);
    for (const auto& [name, bytes] : scenario.files)
        write(name, bytes);
    if (!scenario.directory.empty())
        fs::create_directories(drive_ / scenario.directory);
    // A scenario that brings a file under the program's name keeps its own; otherwise the built
    // program is copied in.
    if (scenario.files.count(scenario.program) == 0)
        copyIn(reradizExePath(), scenario.program);
    copyIn(captureExePath(), "CAPTURE.EXE");
    // An environment that is set but empty still writes an ENV.TXT, of no bytes, unlike one that
    // is not set.
    if (scenario.environment) {
        std::string block;
        for (const std::string& entry : *scenario.environment)
            block += entry + "\r\n";
        write("ENV.TXT", block);
    }
}

ScenarioDrive::~ScenarioDrive() {
    if (scratch_.empty())
        return;
    if (getenv("RERADIZ_KEEP_DOSBOX_DIRS") == nullptr) {
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    } else {
        fprintf(stderr, "%s scenario folder kept: %s\n", emulatorName_.c_str(), scratch_.c_str());
    }
}

void ScenarioDrive::write(const std::string& name, const std::string& bytes) const {
    const fs::path file = drive_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

void ScenarioDrive::copyIn(const std::string& hostFile, const std::string& name) const {
    fs::create_directories((drive_ / name).parent_path());
    fs::copy_file(hostFile, drive_ / name, fs::copy_options::overwrite_existing);
}

std::map<std::string, std::vector<uint8_t>> ScenarioDrive::files() const {
    std::map<std::string, std::vector<uint8_t>> found;
    for (const auto& entry : fs::recursive_directory_iterator(drive_)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Keys use the host's separator, as in "SUB/FILE", not the DOS form.
            found[fs::relative(entry.path(), drive_).string()] =
                std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
    }
    return found;
}

}  // namespace dosbox
