/*
 * Resolves DOS names on a simulated drive C: that is layered from files and directories held in
 * memory, a host folder and a built-in interpreter. `canonicalPath` makes a name absolute and
 * upper case, and `lookUp` takes the result through the layers in order. The overlay is keyed by
 * canonical path, so paths given to the add functions must already have that form. Code here only
 * reads the host folder. `initFiles` sets the folder and the current directory that lookups depend
 * on.
 */
#include "platform/sim/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace sim::detail {
namespace {

namespace fs = std::filesystem;

constexpr char interpreterPath[] = "\\COMMAND.COM";
// What TYPE shows of the stand-in interpreter when the folder has none of its own.
constexpr char interpreterBytes[] = "MZ";

namespace DeviceInformation {
// Bit 7 (80h) marks a character device and is set in all three device words.
constexpr uint16_t console = 0x80D3;
constexpr uint16_t nul = 0x8084;
constexpr uint16_t otherDevice = 0x80C0;
constexpr uint16_t fileOnC = 0x0040 | driveC;  // bit 6: not written since it was opened
}  // namespace DeviceInformation

std::string upper(std::string text) {
    for (char& c : text) {
        // Only a to z change, whatever the locale; other bytes must match exactly.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        // Either slash separates, and empty parts are dropped: \A\\B/ gives A and B, and the root
        // gives an empty list.
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Joins the first `count` parts, at most as many as there are: A and B with count 1 give \A, and
// count 0 gives the root.
std::string join(const std::vector<std::string>& parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        path += "\\" + parts[i];
    }
    return path.empty() ? "\\" : path;
}

std::optional<uint16_t> deviceNamed(const std::string& name) {
    // The extension does not matter: CON.TXT is the console. The name must already be upper case.
    std::string base = name.substr(0, name.find('.'));
    if (base == "CON")
        return DeviceInformation::console;
    if (base == "NUL")
        return DeviceInformation::nul;
    for (const char* device :
         {"AUX", "PRN", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"}) {
        if (base == device)
            return DeviceInformation::otherDevice;
    }
    return std::nullopt;
}

// The host path for the first `count` parts, each matched without regard to case.
// Of two host names that differ only in case, the first in sorted order is seen.
std::optional<fs::path> hostPath(const FileSystem& files, const std::vector<std::string>& parts,
                                 size_t count) {
    // Without a host folder nothing matches here, and only the overlay and the built-in
    // interpreter remain.
    if (files.hostFolder.empty()) {
        return std::nullopt;
    }
    fs::path at = files.hostFolder;
    for (size_t i = 0; i < count; ++i) {
        std::error_code error;
        std::optional<std::string> match;
        // A folder that cannot be listed sets `error`, which ends the loop and counts as no match.
        for (fs::directory_iterator entry(at, error), end; !error && entry != end;
             entry.increment(error)) {
            std::string name = entry->path().filename().string();
            // The host lists entries in no fixed order, so the smallest name is kept: README wins
            // over Readme. `parts` must be upper case to match at all.
            if (upper(name) == parts[i] && (!match || name < *match)) {
                match = name;
            }
        }
        if (!match) {
            return std::nullopt;
        }
        // The choice is final for this level: a directory that lost to its twin is not searched,
        // even if it holds the next part.
        at /= *match;
    }
    return at;
}

bool directoryExists(const FileSystem& files, const std::vector<std::string>& parts, size_t count) {
    // Count 0 is the root, which exists even without a host folder.
    if (count == 0 || files.directories.count(join(parts, count)) != 0) {
        return true;
    }
    std::optional<fs::path> host = hostPath(files, parts, count);
    std::error_code error;
    return host && fs::is_directory(*host, error);
}

std::string readHostFile(const fs::path& path) {
    // Binary mode keeps line ends and 1Ah bytes as they are. A file that cannot be opened reads as
    // empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void initFiles(FileSystem& files, const std::string& hostFolder,
               const std::string& currentDirectory) {
    files.hostFolder = hostFolder;
    files.currentDirectory = currentDirectory;
    // Fills the handles below `firstFileHandle`: 0 to 2 are the console, the rest another device.
    for (uint16_t handle = 0; handle < firstFileHandle; ++handle) {
        OpenFile& standard = files.handles[handle];
        standard.inUse = true;
        standard.deviceInformation =
            handle < 3 ? DeviceInformation::console : DeviceInformation::otherDevice;
    }
}

std::string canonicalPath(const FileSystem& files, const std::string& dosName, bool* otherDrive) {
    std::string rest = dosName;
    *otherDrive = false;
    if (rest.size() >= 2 && rest[1] == ':') {
        *otherDrive = upper(rest.substr(0, 1)) != "C";
        rest = rest.substr(2);
    }
    std::vector<std::string> parts;
    // The drive prefix is already gone, so C:FILE is relative to the current directory. From
    // \GAMES, the name ..\a/b.txt becomes \A\B.TXT.
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
        parts = split(upper(files.currentDirectory));
    }
    for (const std::string& part : split(upper(rest))) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // Climbing above the root gives an empty string, which `lookUp` reports as a missing
            // path; the root itself is a single backslash.
            if (parts.empty()) {
                return "";
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    return join(parts, parts.size());
}

Lookup lookUp(const FileSystem& files, const std::string& dosName) {
    bool otherDrive = false;
    std::string canonical = canonicalPath(files, dosName, &otherDrive);
    if (otherDrive || canonical.empty()) {
        return Lookup{Found::NoPath, {}, 0};
    }
    std::vector<std::string> parts = split(canonical);
    // The root has no last part. It must be answered here, since `parts.size() - 1` would wrap and
    // `parts.back()` needs an element.
    if (parts.empty()) {
        return Lookup{Found::Directory, {}, 0};
    }
    if (!directoryExists(files, parts, parts.size() - 1)) {
        return Lookup{Found::NoPath, {}, 0};
    }
    // Device names come before files, in any directory that exists: \GAMES\NUL is the device even
    // if a file has that name.
    if (std::optional<uint16_t> device = deviceNamed(parts.back())) {
        return Lookup{Found::Device, {}, *device};
    }
    // An overlay file hides a host file of the same path.
    auto overlay = files.files.find(canonical);
    if (overlay != files.files.end()) {
        return Lookup{Found::File, overlay->second, DeviceInformation::fileOnC};
    }
    if (std::optional<fs::path> host = hostPath(files, parts, parts.size())) {
        std::error_code error;
        if (fs::is_regular_file(*host, error)) {
            return Lookup{Found::File, readHostFile(*host), DeviceInformation::fileOnC};
        }
        if (fs::is_directory(*host, error)) {
            return Lookup{Found::Directory, {}, 0};
        }
    }
    if (files.directories.count(canonical) != 0) {
        return Lookup{Found::Directory, {}, 0};
    }
    // Looked at last, so an interpreter from the overlay or the host folder takes precedence.
    if (canonical == interpreterPath) {
        return Lookup{Found::File, interpreterBytes, DeviceInformation::fileOnC};
    }
    return Lookup{Found::NoFile, {}, 0};
}

void addOverlayDirectory(FileSystem& files, const std::string& canonical) {
    std::vector<std::string> parts = split(canonical);
    // Parents are entered too: \A\B adds \A and \A\B.
    for (size_t count = 1; count <= parts.size(); ++count) {
        files.directories.insert(join(parts, count));
    }
}

void addOverlayFile(FileSystem& files, const std::string& canonical, const std::string& bytes) {
    std::vector<std::string> parts = split(canonical);
    // Stops before the last part, which is the file's own name. Adding the same path again
    // replaces its bytes.
    for (size_t count = 1; count < parts.size(); ++count) {
        files.directories.insert(join(parts, count));
    }
    files.files[canonical] = bytes;
}

}  // namespace sim::detail
