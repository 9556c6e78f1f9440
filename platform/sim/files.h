// Drive C: of the simulated PC: a host folder, only ever read, with in-memory files
// laid over it. Names are matched without regard to case, as DOS matches them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/dos_functions.h"

namespace sim::detail {

constexpr uint16_t handleCount = 20;     // a program's handle table
constexpr uint16_t firstFileHandle = 5;  // 0 to 4 are the standard devices
constexpr uint8_t driveC = 2;            // 0 = A

enum class Found : uint8_t { File, Device, Directory, NoFile, NoPath };

struct Lookup {
    Found found = Found::NoFile;
    std::string bytes;  // a file's contents
    uint16_t deviceInformation = 0;
};

struct OpenFile {
    bool inUse = false;
    std::string bytes;
    uint32_t position = 0;
    uint16_t deviceInformation = 0;
};

struct FileSystem {
    std::string hostFolder;
    std::string currentDirectory;              // on C:, e.g. "\WORK"
    std::map<std::string, std::string> files;  // by canonical path: "\WORK\X.TXT"
    std::set<std::string> directories;
    std::array<OpenFile, handleCount> handles{};
};

void initFiles(FileSystem& files, const std::string& hostFolder,
               const std::string& currentDirectory);
// "\WORK\X.TXT" for a DOS name given relative to the current directory or
// absolute, with or without "C:"; empty when it leaves the drive's root. Sets
// `otherDrive` when the name is on a drive other than C:.
std::string canonicalPath(const FileSystem& files, const std::string& dosName, bool* otherDrive);
Lookup lookUp(const FileSystem& files, const std::string& dosName);
void addOverlayFile(FileSystem& files, const std::string& canonical, const std::string& bytes);
void addOverlayDirectory(FileSystem& files, const std::string& canonical);

}  // namespace sim::detail
