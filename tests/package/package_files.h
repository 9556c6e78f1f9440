// What the package tests read: RERADIZ.ZIP's central directory as it is stored, the
// tree that Info-ZIP's unzip makes of it, and the commit it was packed from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace package {

// One entry of a zip file's central directory.
struct ZipMember {
    std::string name;
    uint8_t madeByHost = 0;  // 0 = MS-DOS, 3 = Unix
    uint16_t method = 0;     // 0 = stored, 8 = Deflate
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t compressedBytes = 0;
    uint32_t sizeBytes = 0;
    uint16_t extraFieldBytes = 0;
    uint32_t externalAttributes = 0;
};

// The central directory in stored order; empty with `problem` set when the file is
// not a readable zip file.
std::vector<ZipMember> readZipDirectory(const std::vector<uint8_t>& zip, std::string& problem);

std::vector<uint8_t> readBytes(const std::filesystem::path& file);
std::string readText(const std::filesystem::path& file);

// A fresh directory under the system's temporary directory, removed with this object.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Runs a shell command line; its standard output, and its exit status in `status`.
std::string outputOf(const std::string& commandLine, int& status);

// unzip (Info-ZIP, the maker of the package) unpacks `zip` into `folder`; "" on
// success, otherwise what went wrong.
std::string unpack(const std::filesystem::path& zip, const std::filesystem::path& folder);

// Every regular file under `folder`, relative to it, with '/' between the parts, sorted.
std::vector<std::string> filesUnder(const std::filesystem::path& folder);

// The release time the packing script takes for the tree at `source`, in seconds since
// 1970 (UTC), with `environment` (assignments such as "SOURCE_DATE_EPOCH=5") before it;
// -1 when it finds none.
long long releaseSeconds(const std::filesystem::path& source = RERADIZ_SOURCE_DIR,
                         const std::string& environment = "");

// `text` in single quotes for the shell.
std::string shellQuoted(const std::string& text);

// What is wrong with `text` as DOS text (CR LF line ends throughout and after the last
// line, at most 79 columns, code page 437 without control bytes), or "".
std::string dosTextProblem(const std::string& text);

// Whether `part` is a DOS file or directory name: 1 to 8 characters, optionally a dot
// and 1 to 3 more, in upper case, from the characters DOS allows in names.
bool isDosName(const std::string& part);

// The lines of DOS text, without their CR LF.
std::vector<std::string> dosLines(const std::string& text);

}  // namespace package
