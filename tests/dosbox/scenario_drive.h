// What both emulators' sessions need of the host: a scenario's drive C: laid out in a
// scratch folder, DOS paths, and the programs on PATH.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/dosbox/dosbox_session.h"

namespace dosbox {

// "SUB/FILE" as DOS writes it.
std::string dosPath(std::string path);

bool onPath(const std::string& program);

// A scratch folder holding the scenario's drive C: in `drive()`: its files, its start
// directory, the program it starts, CAPTURE.EXE and, when it has one, the
// environment file. The folder goes with the object, unless RERADIZ_KEEP_DOSBOX_DIRS
// is set, when its path is printed instead.
class ScenarioDrive {
  public:
    ScenarioDrive(const Scenario& scenario, const std::string& emulatorName);
    ~ScenarioDrive();
    ScenarioDrive(const ScenarioDrive&) = delete;
    ScenarioDrive& operator=(const ScenarioDrive&) = delete;

    bool ready() const { return !scratch_.empty(); }  // false: no scratch folder could be made
    const std::filesystem::path& scratch() const { return scratch_; }
    const std::filesystem::path& drive() const { return drive_; }

    void write(const std::string& name, const std::string& bytes) const;
    void copyIn(const std::string& hostFile, const std::string& name) const;
    // Every file on C: as it is now, by its path below C:.
    std::map<std::string, std::vector<uint8_t>> files() const;

  private:
    std::string emulatorName_;
    std::filesystem::path scratch_;
    std::filesystem::path drive_;
};

}  // namespace dosbox
