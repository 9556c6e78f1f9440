/*
 * Inspects and unpacks a package, and checks texts and names against DOS's limits. The ZIP
 * directory is parsed here from bytes already in memory, while extraction is left to the unzip
 * tool. External commands go through outputOf, which hands a whole line to the shell, so paths are
 * quoted before they are joined into it. Problems with an archive or a text come back as a
 * message, empty when there is none.
 */
#include "tests/package/package_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace package {

namespace {

constexpr uint32_t endOfDirectorySignature = 0x06054b50;
constexpr uint32_t directoryEntrySignature = 0x02014b50;
constexpr size_t endOfDirectoryBytes = 22;
constexpr size_t directoryEntryBytes = 46;
constexpr int dosTextColumns = 79;

// ZIP fields are little-endian: bytes 50h 4Bh give 4B50h. The caller must make sure that at + 1
// lies inside the vector.
uint16_t word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t doubleWord(const std::vector<uint8_t>& bytes, size_t at) {
    // Widened before the shift, because a word of 8000h or more shifted as a signed int would not
    // fit.
    return static_cast<uint32_t>(word(bytes, at)) | static_cast<uint32_t>(word(bytes, at + 2))
                                                        << 16;
}

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

// An archive with no entries also gives an empty list, so only `problem` tells failure from
// emptiness. One bad entry discards those already read.
std::vector<ZipMember> readZipDirectory(const std::vector<uint8_t>& zip, std::string& problem) {
    problem.clear();
    // The package has no archive comment, so the end record closes the file.
    if (zip.size() < endOfDirectoryBytes ||
        doubleWord(zip, zip.size() - endOfDirectoryBytes) != endOfDirectorySignature) {
        problem = "no end-of-directory record at the end of the file";
        return {};
    }
    const size_t end = zip.size() - endOfDirectoryBytes;
    const uint16_t count = word(zip, end + 10);
    size_t at = doubleWord(zip, end + 16);
    std::vector<ZipMember> members;
    for (uint16_t i = 0; i < count; ++i) {
        // The bounds test comes first, so the signature and the fixed fields below are read only
        // when all 46 bytes lie before the end record.
        if (at + directoryEntryBytes > end || doubleWord(zip, at) != directoryEntrySignature) {
            problem = "directory entry " + std::to_string(i) + " is damaged";
            return {};
        }
        ZipMember m;
        m.madeByHost = zip[at + 5];
        m.method = word(zip, at + 10);
        m.dosTime = word(zip, at + 12);
        m.dosDate = word(zip, at + 14);
        m.compressedBytes = doubleWord(zip, at + 20);
        m.sizeBytes = doubleWord(zip, at + 24);
        const uint16_t nameBytes = word(zip, at + 28);
        m.extraFieldBytes = word(zip, at + 30);
        const uint16_t commentBytes = word(zip, at + 32);
        m.externalAttributes = doubleWord(zip, at + 38);
        // The three variable parts follow the fixed one: a 12-byte name with no extra field or
        // comment puts the next entry 58 bytes on. This is checked before the name is copied.
        const size_t next = at + directoryEntryBytes + nameBytes + m.extraFieldBytes + commentBytes;
        if (next > end) {
            problem = "directory entry " + std::to_string(i) + " runs past the directory";
            return {};
        }
        m.name.assign(zip.begin() + static_cast<long>(at + directoryEntryBytes),
                      zip.begin() + static_cast<long>(at + directoryEntryBytes + nameBytes));
        members.push_back(m);
        at = next;
    }
    return members;
}

// A file that cannot be opened gives an empty vector, which readZipDirectory reports as having no
// end record.
std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "reradiz-package-XXXXXX").string();
    // mkdtemp fills in the X's in place. The path stays empty on failure, and the destructor then
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    if (!path_.empty()) {
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, ignored);
    }
}

// Status is the exit code, or -1 when the pipe could not be opened or the shell did not exit
// normally. Only standard output is collected, unless the command redirects more into it.
std::string outputOf(const std::string& commandLine, int& status) {
    status = -1;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return "";
    std::string out;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string unpack(const fs::path& zip, const fs::path& folder) {
    int status = 0;
    // Error output is merged in so that the message can quote it; -o overwrites without asking,
    // which would otherwise wait for an answer.
    const std::string said = outputOf(
        "unzip -q -o " + quoted(zip.string()) + " -d " + quoted(folder.string()) + " 2>&1", status);
    return status == 0 ? "" : "unzip failed (" + std::to_string(status) + "): " + said;
}

std::vector<std::string> filesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).generic_string());
    }
    // Directory iteration has no fixed order; sorting makes the list repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// `environment` goes in unquoted so that the shell reads it as variable assignments before the
// command; it must already be valid shell text.
long long releaseSeconds(const std::filesystem::path& source, const std::string& environment) {
    int status = 0;
    const std::string out = outputOf(environment + " " + quoted(RERADIZ_PACKAGE_SCRIPT) +
                                         " --release-time --source " + quoted(source.string()),
                                     status);
    return status == 0 && !out.empty() ? std::stoll(out) : -1;
}

std::string shellQuoted(const std::string& text) {
    return quoted(text);
}

std::string dosTextProblem(const std::string& text) {
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return "does not end in CR LF";
    int line = 1;
    int column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 80h up count as characters and not as control bytes.
        const auto byte = static_cast<uint8_t>(text[i]);
        const std::string where = "line " + std::to_string(line) + ": ";
        if (byte == '\r') {
            if (i + 1 == text.size() || text[i + 1] != '\n')
                return where + "CR without LF";
            ++i;
            ++line;
            column = 0;
            continue;
        }
        if (byte == '\n')
            return where + "LF without CR";
        // Tabs are refused here too, so each accepted byte is one column.
        if (byte < 0x20)
            return where + "control byte " + std::to_string(byte);
        if (++column > dosTextColumns)
            return where + "longer than 79 columns";
    }
    return "";
}

// Takes one path component. A second dot lands in the extension and is refused, as are lower-case
// letters: README.TXT passes, README. and A.B.C do not.
bool isDosName(const std::string& part) {
    static const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$~!#%&-{}()@'^`";
    const size_t dot = part.find('.');
    const std::string base = part.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : part.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3)
        return false;
    if (dot != std::string::npos && extension.empty())
        return false;
    auto plain = [](const std::string& s) {
        return s.find_first_not_of(allowed) == std::string::npos;
    };
    return plain(base) && plain(extension);
}

// A closing CR LF adds no empty line, but a blank line counts: "A\r\n\r\nB" gives A, an empty
// string and B. An unterminated last line is kept.
std::vector<std::string> dosLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace package
