/*
 * Builds a text report on one control file, for one start folder and one day. The entry point at
 * the end finds the file through DOS naming rules, splits its bytes into five values, has the
 * program run on the day checked and, when the date can match another day, on that day too, and
 * keeps all this in one context. The checking functions then read that context and add text and
 * findings through a shared writer, so the order of their calls is the order of the report. They
 * rely on the context being filled first, and on the number of values read to know which entries
 * exist. The exit code is settled last, from whether any finding was recorded.
 */
#include "tools/check/check_report.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/sim/cp437.h"
#include "reminder/number_syntax.h"
#include "reminder/step_location.h"
#include "tools/check/control_reading.h"
#include "tools/check/program_runs.h"
#include "tools/date_option.h"

namespace fs = std::filesystem;

namespace check {
namespace {

constexpr size_t commandCharacters = 124;  // what reaches the interpreter of a command text
constexpr char ctrlZ = '\x1a';
// In the order the values are read, so an index here is also an index into Context::places.
// Reading::texts leaves out the number and is one behind: texts[0] is triggerDate.
const char* const valueNames[valueCount] = {"delaySeconds", "triggerDate", "runAfter",
                                            "afterCommand", "reminderFile"};
// Indexed from zero, so callers subtract 1 and must hold a month from 1 to 12.
const char* const monthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

// Changes a to z and leaves bytes above 127 alone. Path lookup depends on this: folding accented
// letters here as well would make hostPath find files that describeMissing explains as a different
// name.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// A value for the user: in double quotes, with the bytes that do not show named.
std::string shown(const std::string& bytes) {
    // Each byte is taken as code page 437 and added as its glyph, so the result is text for
    // display and may be longer than the value. Compare or measure the raw bytes, not this. A
    // double quote inside the value is not marked in any way.
    std::string out = "\"";
    for (char byte : bytes) {
        switch (byte) {
            case '\r':
                out += "<CR>";
                break;
            case '\n':
                out += "<LF>";
                break;
            case '\t':
                out += "<TAB>";
                break;
            case ctrlZ:
                out += "<Ctrl+Z>";
                break;
            default:
                out += sim::cp437Glyph(static_cast<uint8_t>(byte));
        }
    }
    return out + "\"";
}

// A host file's name as DOS sees it. DOSBox-X shows a name written in UTF-8 in code
// page 437 when that code page has each of its characters (the page's drive and the
// checker's folders are written so); any other name is taken byte for byte.
std::string dosNameOf(const std::string& hostName) {
    // Bytes below 80h are copied. From any other byte on, the 128 upper glyphs are tried in turn
    // against the text at this place; a match adds one DOS byte and skips the whole glyph. The
    // UTF-8 pair C3 A9, e with an acute accent, becomes the single byte 82h.
    std::string bytes;
    size_t at = 0;
    while (at < hostName.size()) {
        const uint8_t lead = static_cast<uint8_t>(hostName[at]);
        if (lead < 0x80) {
            bytes += hostName[at++];
            continue;
        }
        bool found = false;
        for (int byte = 0x80; byte <= 0xff && !found; ++byte) {
            const std::string glyph = sim::cp437Glyph(static_cast<uint8_t>(byte));
            if (hostName.compare(at, glyph.size(), glyph) == 0) {
                bytes += static_cast<char>(byte);
                at += glyph.size();
                found = true;
            }
        }
        // One character outside the code page makes the whole name fall back to its host bytes,
        // including the part already converted, so a result is never half converted.
        if (!found)
            return hostName;
    }
    return bytes;
}

// Whether DOS can have a name of these bytes: one to eight characters, and up to three
// after a dot, each a letter, a digit, one of !#$%&'()-@^_`{}~ or a byte above 127.
bool isDosName(const std::string& name) {
    // The split is at the first dot. In A.B.C the extension is \"B.C\", short enough, but its dot
    // fails the character test below, so a second dot is refused without a test of its own. A name
    // that ends in a dot is refused for its empty extension.
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 ||
        (dot != std::string::npos && extension.empty()))
        return false;
    for (char c : base + extension) {
        const uint8_t byte = static_cast<uint8_t>(c);
        const bool alphanumeric =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric && byte < 0x80 &&
            std::string("!#$%&'()-@^_`{}~").find(c) == std::string::npos)
            return false;
    }
    return true;
}

// Letters of either case as one, those of code page 437 beyond a to z included: a name
// the user meant, though DOS would not take it as that name.
std::string folded(std::string name) {
    // No capital in this table is also listed as a small letter, so running through all the pairs
    // cannot change a byte twice.
    static const std::pair<uint8_t, uint8_t> pairs[] = {{0x81, 0x9a}, {0x82, 0x90}, {0x84, 0x8e},
                                                        {0x86, 0x8f}, {0x87, 0x80}, {0x91, 0x92},
                                                        {0x94, 0x99}, {0xa4, 0xa5}};
    // Serves to guess which file the user meant, not to decide whether DOS finds it; hostPath uses
    // upper for that.
    name = upper(name);
    for (char& c : name) {
        for (const auto& [small, capital] : pairs) {
            if (static_cast<uint8_t>(c) == small)
                c = static_cast<char>(capital);
        }
    }
    return name;
}

// The host file for a DOS path on drive C:, names matched without regard to case. A
// host name DOS cannot have is not found by that name.
std::optional<fs::path> hostPath(const std::string& folder, const std::string& dosPath) {
    // Walks down from the folder that stands for the root of C:, one component at a time, reading
    // the directory at each level. The result keeps the host's own spelling, and the last
    // component may be a file or a directory.
    std::string path = dosPath;
    if (path.size() >= 2 && path[1] == ':') {
        if (upper(path.substr(0, 1)) != "C")
            return std::nullopt;
        path = path.substr(2);
    }
    fs::path at = folder;
    size_t begin = 0;
    // The test is <= so that an empty rest still gives a component. For \"C:\" nothing is left
    // after the drive, the one empty component is skipped as the root, and the folder itself is
    // returned. A backslash after a directory name leaves an empty last component, which finds
    // nothing.
    while (begin <= path.size()) {
        size_t end = path.find('\\', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = upper(path.substr(begin, end - begin));
        // Must be noted before begin moves on, since only an empty component at the very start
        // stands for the root.
        const bool first = begin == 0;
        begin = end + 1;
        if (component.empty() && first)
            continue;  // the root
        if (component.empty())
            return std::nullopt;  // DOS names no file with two backslashes in a row
        // With an error code the iterator for something that is not a directory is simply at its
        // end, so a path that leads through a plain file finds no match here instead of throwing.
        std::error_code error;
        std::optional<fs::path> match;
        for (const auto& entry : fs::directory_iterator(at, error)) {
            const std::string name = dosNameOf(entry.path().filename().string());
            if (isDosName(name) && upper(name) == component) {
                match = entry.path();
                break;
            }
        }
        if (!match)
            return std::nullopt;
        at = *match;
    }
    return at;
}

std::string dosDateText(platform::DosDate date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04u", date.month, date.day, date.year);
    return text;
}

// Needs a month from 1 to 12, which a date from matchableDate has.
std::string spokenDate(platform::DosDate date) {
    return std::to_string(date.day) + " " + monthNames[date.month - 1] + " " +
           std::to_string(date.year);
}

// A date the program can ever match: exactly MM-DD-YYYY, a real day, 1980 to 2099.
// Otherwise the reason, in words.
std::optional<platform::DosDate> matchableDate(const std::string& text, std::string& why) {
    // Tested before the shape, because \"03-15-1991 \" would fail there too and the user would get
    // the general reason instead of being told of the blank.
    if (!text.empty() && text.back() == ' ') {
        why = "it ends in a blank, and blanks count in the comparison";
        return std::nullopt;
    }
    // The length comes first so that the two hyphen tests do not index past a short text.
    bool shape = text.size() == 10 && text[2] == '-' && text[5] == '-';
    // The eight digit places. Once they hold, the std::stoul calls below have digits alone to read
    // and cannot throw.
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        shape = shape && i < text.size() && text[i] >= '0' && text[i] <= '9';
    }
    if (!shape) {
        why =
            "today's date is always two-digit month, hyphen, two-digit day, hyphen, "
            "four-digit year, as 03-15-1991";
        return std::nullopt;
    }
    const unsigned month = static_cast<unsigned>(std::stoul(text.substr(0, 2)));
    const unsigned day = static_cast<unsigned>(std::stoul(text.substr(3, 2)));
    const unsigned year = static_cast<unsigned>(std::stoul(text.substr(6, 4)));
    if (year < 1980 || year > 2099) {
        why = "DOS reports the years 1980 to 2099 only";
        return std::nullopt;
    }
    // Recognizes a day and month given the other way round. For 15-03-1991 the month is 15, yet 15
    // March 1991 is a real day, so the reason says to write 03-15-1991. 13-13-1991 is no day in
    // either order and gets the plain reason below.
    if (month > 12 && tools::calendarDay(year, day, month).ok()) {
        // The day can index monthNames because the calendar has just accepted it as a month.
        why = "there is no month " + std::to_string(month) + ": the order is month-day-year, so " +
              std::to_string(month) + " " + monthNames[day - 1] + " " + std::to_string(year) +
              " is written " + text.substr(3, 2) + "-" + text.substr(0, 2) + "-" + text.substr(6);
        return std::nullopt;
    }
    if (!tools::calendarDay(year, month, day).ok()) {
        why = "there is no such day (the order is month-day-year)";
        return std::nullopt;
    }
    return platform::DosDate{static_cast<uint16_t>(year), static_cast<uint8_t>(month),
                             static_cast<uint8_t>(day)};
}

// Appends to the report and turns offsets into places for the user. It holds references, so the
// bytes and the report must outlive it. The bytes may still be empty when it is made, as they are
// in checkControlFile, provided they are loaded before at is called.
class Writer {
  public:
    Writer(const std::string& bytes, CheckReport& report) : bytes_(bytes), report_(report) {}

    void line(const std::string& text) { report_.text += text + "\n"; }

    // An empty line between parts, one however many parts between say nothing.
    void gap() {
        // Two line ends at the end of the text mean that an empty line is there already. Calling
        // this before a part that may stay silent is therefore harmless: the next call adds
        // nothing.
        const std::string& text = report_.text;
        if (text.size() < 2 || text.compare(text.size() - 2, 2, "\n\n") != 0)
            line("");
    }

    std::string at(size_t offset) const {
        const LineColumn place = lineColumnOf(bytes_, offset);
        return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
    }

    // Records the finding and prints it in one step. Findings decide the exit code, so a remark
    // that should not make the check fail belongs in line instead.
    void warn(const char* trap, const std::string& text) {
        report_.findings.push_back(Finding{trap, text});
        line("warning " + std::string(trap) + ": " + text);
    }

  private:
    const std::string& bytes_;
    CheckReport& report_;
};

reradiz::NumberValue converted(const std::string& text) {
    return reradiz::convertNumber(reinterpret_cast<const uint8_t*>(text.data()),
                                  static_cast<uint16_t>(text.size()));
}

// How much of the collected text the number syntax reads: up to the first byte after
// which neither one more digit nor an exponent would change the value. Found with the
// program's own converter.
size_t numberSyntaxLength(const std::string& collected) {
    // Overflow is compared as well as the value, since a longer number may differ in that flag
    // alone.
    auto same = [](const reradiz::NumberValue& a, const reradiz::NumberValue& b) {
        return a.value == b.value && a.overflow == b.overflow;
    };
    for (size_t length = 1; length <= collected.size(); ++length) {
        const std::string start = collected.substr(0, length);
        const reradiz::NumberValue value = converted(start);
        // Both probes are needed. After a fraction a further digit can leave the rounded value as
        // it was, as 1.4 and 1.49 both round to 1, while an exponent still changes it. After a
        // lone 0 it is the exponent that changes nothing and the digit that does.
        if (same(value, converted(start + "9")) && same(value, converted(start + "E9")))
            return length - 1;
    }
    return collected.size();
}

// Explains how the written text became the number, then says what the countdown does with it. The
// value is taken from the reading and not converted again; describeValues calls this only when
// there was no overflow.
std::string describeNumber(const std::string& raw, const Reading& full) {
    std::string collected;
    // Tabs and line feeds are dropped before anything is judged, so digits on both sides of a lone
    // LF are treated as one number.
    for (char byte : raw) {
        if (byte != '\t' && byte != '\n')
            collected += byte;
    }
    const int16_t value = full.delaySeconds;
    std::string what;
    if (collected.empty()) {
        what = "no digits, so 0";
    } else if (collected[0] == '&') {
        what = "written in the radix form, " + shown(collected) + " is " + std::to_string(value);
    } else {
        // From here on, the part that counts and the part that is ignored are described
        // separately. A plain 30 adds no words of its own, 007 is explained as 7, and 2.5 as 2 by
        // rounding halves to the even number.
        const std::string number = collected.substr(0, numberSyntaxLength(collected));
        if (number.empty()) {
            what = "no digits where the number begins, so " + shown(collected) + " gives 0";
        } else if (number.find_first_of(".eEdD") != std::string::npos) {
            what = shown(number) + " gives " + std::to_string(value) +
                   ", rounded to a whole number with halves to the even one";
        } else if (number != std::to_string(value)) {
            what = shown(number) + " is " + std::to_string(value);
        }
        // Both remarks can apply to one text, so this one is joined to the first by a semicolon
        // when there is a first.
        if (!number.empty() && number.size() < collected.size()) {
            what += (what.empty() ? "" : "; ") + std::string("the number ends before ") +
                    shown(collected.substr(number.size())) + ", which is ignored";
        }
    }
    // Zero and negative values both mean no countdown.
    const std::string countdown = value > 0 ? "counts " + std::to_string(value) +
                                                  (value == 1 ? " second" : " seconds") + " down"
                                            : "no countdown";
    return what.empty() ? countdown : what + "; " + countdown;
}

// Everything the checking functions read, filled by checkControlFile and passed on as const. For
// value number i, counted from 0, the place is places[i] and the text is texts[i - 1]; value 0 is
// the number and has no text.
struct Context {
    CheckRequest request;
    std::string bytes;
    // Drive and directory in capitals. It ends in a backslash only if the directory given does, as
    // the root does, and checkJoin turns on that difference.
    std::string startDir;
    Reading full;
    std::vector<ValuePlace> places;
    // Empty both when no date was read and when the date can never match; valuesRead tells the two
    // apart.
    std::optional<platform::DosDate> trigger;
    bool overflow = false;  // delaySeconds stops the run with Error 6 right after it is read
    ProgramRun dayRun;      // the run on the day checked
    ProgramRun triggerRun;  // the run on the trigger date: dayRun when that is the day checked
    bool triggerIsDay = false;
};

// Whether a run stopped with a run-time error before the step at `location`.
bool stopsBefore(const ProgramRun& run, uint16_t location) {
    // An error without a known location counts as before any step. The comparison takes locations
    // to rise in the order of the steps, and an error at the given step itself is not before it.
    return run.errorNumber != 0 && (!run.location || *run.location < location);
}

std::string stopText(const ProgramRun& run) {
    return "the run stops with Error " + std::to_string(run.errorNumber);
}

// Reports the first lone LF and the first lone CR, at most one warning for each kind however many
// lines are affected. A CR as the last byte of the file counts as alone.
void checkLineEnds(const Context& c, Writer& out) {
    const std::string& b = c.bytes;
    std::optional<size_t> lineFeedAlone, returnAlone;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r') && !lineFeedAlone)
            lineFeedAlone = i;
        if (b[i] == '\r' && (i + 1 >= b.size() || b[i + 1] != '\n') && !returnAlone)
            returnAlone = i;
    }
    if (lineFeedAlone) {
        out.warn(Trap::lineFeedsAlone,
                 out.at(*lineFeedAlone) +
                     ": a line ends with LF alone. The program drops a lone LF, so a value runs "
                     "on into the next line; save the file with CR LF line ends");
    }
    if (returnAlone) {
        out.warn(Trap::carriageReturnsAlone,
                 out.at(*returnAlone) +
                     ": a line ends with CR alone. The program reads it like CR LF, but DOS "
                     "editors and TYPE show such a file as one line; save it with CR LF");
    }
}

void describeValues(const Context& c, Writer& out) {
    out.gap();
    for (size_t index = 0; index < c.full.valuesRead; ++index) {
        const ValuePlace& place = c.places[index];
        std::string text = "  " + out.at(place.first) + ": " + valueNames[index] + " = ";
        if (index == 0) {
            // The last offset belongs to the value, hence the + 1. An empty value has no bytes to
            // cut out.
            const std::string raw =
                place.empty ? "" : c.bytes.substr(place.first, place.last - place.first + 1);
            if (c.overflow) {
                text += shown(raw) +
                        " as written: outside -32768 to 32767, so the run stops with Error 6 "
                        "right after reading it";
            } else {
                text += std::to_string(c.full.delaySeconds) + ", from " + shown(raw) + ": " +
                        describeNumber(raw, c.full);
            }
        } else {
            text += shown(c.full.texts[index - 1]);
        }
        if (!place.empty &&
            lineColumnOf(c.bytes, place.last).line != lineColumnOf(c.bytes, place.first).line) {
            text += " (runs on to " + out.at(place.last) + ")";
        }
        out.line(text);
    }
    if (c.overflow) {
        out.line(
            "  the run reads nothing after it: triggerDate, runAfter, afterCommand and "
            "reminderFile are never read");
    } else if (c.full.valuesRead < valueCount) {
        // Values 4 and 5 are read on the trigger date only.
        const bool reminderRunOnly = c.full.valuesRead >= 3;
        // The count of values read is also the index of the first one missing: after three values,
        // valueNames[3] is afterCommand.
        out.line("  " + std::string(valueNames[c.full.valuesRead]) + ": none; " +
                 (reminderRunOnly ? "on the trigger date " : "") +
                 "the run stops here with Error " + std::to_string(c.full.errorNumber) + " (" +
                 errorMeaning(c.full.errorNumber) + ")");
    }
}

void describeDate(const Context& c, Writer& out) {
    if (c.full.valuesRead < 2)
        return;
    const std::string& date = c.full.texts[0];
    const size_t at = c.places[1].first;
    std::string why;
    if (!c.trigger) {
        // Called again for its reason alone. At least two values were read and there is still no
        // trigger, so it fails as it did in checkControlFile and fills in why.
        matchableDate(date, why);
        out.line("triggerDate " + shown(date) + " never matches: " + why + ".");
        out.warn(Trap::dateShape, out.at(at) + ": the date " + shown(date) +
                                      " can never match, so the reminder never shows");
        return;
    }
    const long away = tools::daysBetween(c.request.day, *c.trigger);
    // A run that handed the interpreter no command stopped before the TYPE command, so the date
    // alone does not show that the reminder appears.
    const bool typed = !c.triggerRun.commands.empty();
    const std::string shows =
        typed ? "the reminder is typed" : stopText(c.triggerRun) + " before the reminder is typed";
    std::string when =
        away == 0 ? "that is the day checked: " + shows
        : away > 0
            ? std::to_string(away) + (away == 1 ? " day" : " days") + " after the day checked"
            : std::to_string(-away) + (away == -1 ? " day" : " days") + " before the day checked";
    // For the day checked itself the error is already part of the sentence built above.
    if (away != 0 && !typed)
        when += "; on it " + stopText(c.triggerRun) + " before the reminder is typed";
    out.line("triggerDate is " + spokenDate(*c.trigger) + ", a date the program can match; " +
             when + ".");
    if (away < 0) {
        out.warn(Trap::datePast, out.at(at) + ": the date " + shown(date) +
                                     " has passed; the reminder will not show again");
    }
}

void describeRunAfter(const Context& c, Writer& out) {
    if (c.full.valuesRead < 3)
        return;
    const std::string& runAfter = c.full.texts[1];
    // The comparison is exact: n, No and N with a blank after it all leave the after-command on.
    const bool suppressed = runAfter == "N";
    std::string text = suppressed ? "runAfter is exactly \"N\": the after-command does not run"
                                  : "runAfter " + shown(runAfter) +
                                        " is not exactly \"N\": the after-command runs";
    if (!c.trigger) {
        text += " (on the trigger date, which never comes)";
    } else if (stopsBefore(c.triggerRun, reradiz::StepLocation::runAfterCommand)) {
        // The switch is tested after the countdown; a run that stops sooner never gets there.
        text = "runAfter " + shown(runAfter) + " is never tested: on the trigger date " +
               stopText(c.triggerRun) + " before the after-command";
    }
    out.line(text + ".");
    // The trimmed copy serves only to recognize a near miss. \" n\" trims to n and compares as N,
    // which earns a warning, while the statement above still goes by the exact value.
    std::string trimmed = runAfter;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.erase(0, 1);
    if (runAfter.empty()) {
        out.warn(Trap::emptyRunAfter,
                 out.at(c.places[2].first) +
                     ": runAfter is empty; only a capital N alone switches the after-command "
                     "off, so it runs");
    } else if (!suppressed && (upper(trimmed) == "N" || upper(trimmed) == "NO")) {
        out.warn(Trap::almostN, out.at(c.places[2].first) + ": runAfter " + shown(runAfter) +
                                    " looks like N but is not exactly \"N\" (one capital "
                                    "letter, nothing after it), so the after-command runs");
    }
}

void checkJoin(const Context& c, Writer& out) {
    if (c.full.valuesRead < valueCount)
        return;
    const std::string& reminderFile = c.full.texts[3];
    const bool atRoot = !c.startDir.empty() && c.startDir.back() == '\\';
    const bool leadingBackslash = !reminderFile.empty() && reminderFile[0] == '\\';
    const std::string joined = c.startDir + reminderFile;
    if (!atRoot && !leadingBackslash) {
        out.warn(Trap::joinWithoutSeparator,
                 out.at(c.places[4].first) + ": reminderFile " + shown(reminderFile) +
                     " is put directly behind " + c.startDir +
                     " with nothing between: " + shown(joined) + ". Write \\" + reminderFile +
                     " to name " + c.startDir + "\\" + reminderFile);
    } else if (atRoot && leadingBackslash) {
        out.warn(Trap::joinDoubleSeparator,
                 out.at(c.places[4].first) + ": reminderFile " + shown(reminderFile) +
                     " is put behind " + c.startDir +
                     ", which ends in a backslash already: " + shown(joined) + ". Write " +
                     reminderFile.substr(1) + " to name " + c.startDir + reminderFile.substr(1));
    }
}

void checkBytes(const Context& c, Writer& out) {
    // The last offset that matters to reading: the end of the number after an overflow, the end of
    // the fifth value when all were read, and otherwise the end of the file, since the program ran
    // out while looking for more. A Ctrl+Z beyond it changes nothing and is not reported.
    const size_t neededEnd = c.overflow                        ? c.places[0].last
                             : c.full.valuesRead == valueCount ? c.places[4].last
                                                               : c.bytes.size();
    const size_t z = c.bytes.find(ctrlZ);
    if (z != std::string::npos && z <= neededEnd) {
        out.warn(Trap::ctrlZ, out.at(z) +
                                  ": a Ctrl+Z (byte 26) stands before the last value is read; "
                                  "the program treats it as the end of the file there");
    }
    // Starts at 1 because the number has no text, which also keeps index - 1 in range.
    for (size_t index = 1; index < c.full.valuesRead; ++index) {
        const std::string& text = c.full.texts[index - 1];
        const ValuePlace& place = c.places[index];
        if (text.find_first_of("\r\n") != std::string::npos) {
            out.warn(Trap::strayQuote, out.at(place.first) + ": " + valueNames[index] +
                                           " opens a double quote that no quote closes on its "
                                           "line; the value takes the line ends up to " +
                                           out.at(place.last));
        } else if (text.find('"') != std::string::npos) {
            out.warn(Trap::strayQuote, out.at(place.first) + ": " + valueNames[index] + " " +
                                           shown(text) +
                                           " holds a double quote, kept as part of the value");
        }
    }
    // Values that share a line are deliberate when the file has nothing left unread;
    // otherwise something in the line made a value end early, and the rest shifted.
    if (c.full.valuesRead < 2)
        return;
    // There is at least one value here, so the index is valid. What follows the last value read
    // counts as unread only if it holds more than blanks, tabs, line ends and Ctrl+Z.
    const size_t lastRead = c.places[c.full.valuesRead - 1].last;
    bool unread = false;
    const std::string ignorable(" \t\r\n\x1a");
    for (size_t i = lastRead + 1; i < c.bytes.size() && !unread; ++i) {
        unread = ignorable.find(c.bytes[i]) == std::string::npos;
    }
    if (!unread)
        return;
    for (size_t index = 1; index < c.full.valuesRead; ++index) {
        const ValuePlace& before = c.places[index - 1];
        const ValuePlace& place = c.places[index];
        if (lineColumnOf(c.bytes, before.last).line != lineColumnOf(c.bytes, place.first).line)
            continue;
        // The bytes strictly between the two values show what ended the first one. The comma is
        // looked for first: after a quoted value they can be a quote and a comma, and then the
        // comma is named.
        const std::string between = c.bytes.substr(before.last + 1, place.first - before.last - 1);
        const std::string where = out.at(place.first) + ": " + valueNames[index] +
                                  " begins on the line of " + valueNames[index - 1];
        if (between.find(',') != std::string::npos) {
            out.warn(Trap::strayComma,
                     where +
                         ", after a comma, which ends an unquoted value; every later value "
                         "comes one line early. Put the value in double quotes to keep "
                         "the comma");
        } else if (between.find('"') != std::string::npos) {
            out.warn(Trap::strayQuote, where +
                                           ", after its closing quote; every later value "
                                           "comes one line early");
        } else {
            out.warn(Trap::sharedLine,
                     where +
                         ": a blank ends a number, and the rest of its line is the next "
                         "value; every later value comes one line early");
        }
        // The first shared line is enough, as it explains why the values after it came early.
        break;
    }
}

// An error becomes a finding and so affects the exit code. A run that did not end is mentioned in
// the text but adds no finding.
void describeRun(const std::string& title, const ProgramRun& run, Writer& out) {
    if (run.errorNumber == 0) {
        out.line(title + ": no run-time error" + (run.ended ? "." : "; the run did not end."));
        return;
    }
    std::string text = title + ": " + run.report + ": " + errorMeaning(run.errorNumber);
    if (run.location)
        text += ", at " + stepName(*run.location);
    out.warn(Trap::runError, text);
}

// The reminder file is not at the joined path. When its folder holds a file the user
// will take for it, say why DOS does not find that one.
void describeMissing(const Context& c, const std::string& typed, Writer& out) {
    // Reached from describeCommands when neither the typed path nor its form with single
    // backslashes leads to a file. It adds exactly one finding, whichever way it returns.
    const std::string where =
        out.at(c.places[4].first) + ": the reminder file " + sim::cp437ToUtf8(typed);
    const size_t slash = typed.rfind('\\');
    const std::string wanted = typed.substr(slash == std::string::npos ? 0 : slash + 1);
    // For C:\\X.TXT the part before the last backslash is C:, which hostPath takes as the root
    // folder.
    const std::optional<fs::path> folder = slash == std::string::npos
                                               ? fs::path(c.request.folder)
                                               : hostPath(c.request.folder, typed.substr(0, slash));
    std::error_code error;
    if (folder && fs::is_directory(*folder, error)) {
        for (const auto& entry : fs::directory_iterator(*folder, error)) {
            const std::string host = entry.path().filename().string();
            const std::string name = dosNameOf(host);
            if (folded(name) != folded(wanted))
                continue;
            // A name such as REMINDERS.TXT has nine characters before the dot, so hostPath passes
            // over it although it looks right to the user.
            if (!isDosName(name)) {
                out.warn(Trap::notDosName,
                         where + " is not found: the drive's file \"" + host +
                             "\" is not an 8.3 name DOS can have, so DOS knows it by a short "
                             "name of its own, or not at all");
                return;
            }
            // The name is one DOS can have and yet hostPath did not find it, so it differs from
            // the wanted one in letters beyond a to z, which folded treats as equal and upper does
            // not.
            out.warn(Trap::missingFile,
                     where + " does not exist: the drive has " + shown(upper(name)) +
                         ", which DOSBox-X and the simulated PC take for another name, as they "
                         "make capitals of a to z only");
            return;
        }
    }
    out.warn(Trap::missingFile, where + " does not exist; TYPE shows \"File not found\"");
}

void describeCommands(const Context& c, const ProgramRun& triggerRun, Writer& out) {
    if (c.full.valuesRead < 2) {
        // Without a date there is no separate run for it, so the error is taken from the run on
        // the day checked.
        out.line("No command line is given: " + stopText(c.dayRun) +
                 " before it compares the date.");
        return;
    }
    if (!c.trigger) {
        out.line("No command line is ever given: the date never matches.");
        return;
    }
    out.line("On " + dosDateText(*c.trigger) + " the interpreter gets:");
    if (triggerRun.commands.empty())
        out.line("  no command line: " + stopText(triggerRun) + " before the TYPE command.");
    for (const CommandLine& command : triggerRun.commands) {
        out.line("  " + command.interpreter + " " + shown(command.text));
    }
    // The checks below use the texts of all five values and the first command, so both must exist.
    if (triggerRun.commands.empty() || c.full.valuesRead < valueCount)
        return;
    // The limit covers the word TYPE, its blank and the start folder too. With C:\\DOS these take
    // 11 of the 124 characters and leave 113 for reminderFile.
    const std::string typeText = "TYPE " + c.startDir + c.full.texts[3];
    if (typeText.size() > commandCharacters) {
        out.warn(Trap::textCut, out.at(c.places[4].first) + ": the TYPE command is " +
                                    std::to_string(typeText.size()) +
                                    " characters; the interpreter gets only the first 124, "
                                    "so the file name is cut");
    }
    const std::string& afterCommand = c.full.texts[2];
    // With exactly N the after-command does not run, so its length does not matter.
    if (afterCommand.size() > commandCharacters && c.full.texts[1] != "N") {
        out.warn(Trap::textCut, out.at(c.places[3].first) + ": afterCommand is " +
                                    std::to_string(afterCommand.size()) +
                                    " characters; the interpreter gets only the first 124: " +
                                    shown(afterCommand.substr(0, commandCharacters)));
    }
    // TYPE takes the name up to the first blank, as the interpreter splits it.
    std::string typed = triggerRun.commands[0].text;
    const std::string prefix = "/C TYPE ";
    if (typed.rfind(prefix, 0) == 0) {
        typed = typed.substr(prefix.size());
        typed = typed.substr(0, typed.find_first_of(" \t"));
        const size_t doubled = typed.find("\\\\");
        std::string collapsed = typed;
        // Each pass removes one backslash and searches again from the start, so three in a row
        // also end as one, and the loop ends because the text keeps getting shorter.
        for (size_t at; (at = collapsed.find("\\\\")) != std::string::npos;)
            collapsed.erase(at, 1);
        // The exact path is tried first. hostPath refuses an empty component in the middle of a
        // path, so a doubled backslash ends up in the second branch, where the shells differ.
        if (hostPath(c.request.folder, typed)) {
            out.line("The reminder file " + sim::cp437ToUtf8(typed) + " exists.");
        } else if (doubled != std::string::npos && hostPath(c.request.folder, collapsed)) {
            // The shells of DOSBox and DOSBox-X take two backslashes in a row as one;
            // the simulated PC's interpreter names no file that way.
            out.line("TYPE gets " + typed +
                     ", with two backslashes in a row. DOSBox and "
                     "DOSBox-X read the two as one and type " +
                     collapsed +
                     ", which exists; the simulated PC's interpreter does not, and answers "
                     "\"File not found\".");
        } else {
            describeMissing(c, typed, out);
        }
    }
}

}  // namespace

bool CheckReport::has(const std::string& trap) const {
    for (const Finding& finding : findings) {
        // The argument is a std::string, so the names are compared by their characters and not by
        // address.
        if (finding.trap == trap)
            return true;
    }
    return false;
}

CheckReport checkControlFile(const CheckRequest& request) {
    CheckReport report;
    Context c;
    c.request = request;
    c.startDir = "C:" + upper(request.directory);
    // Made before the file is read, so that the lines about a missing file go through it too. It
    // refers to c.bytes and sees the contents once they are loaded.
    Writer out(c.bytes, report);
    const std::string controlPath =
        (c.startDir.back() == '\\' ? c.startDir : c.startDir + "\\") + "RERADIZ.CTL";
    out.line("Checking " + controlPath + " for " + dosDateText(request.day) + ", started in " +
             c.startDir + ".");
    const std::optional<fs::path> file = hostPath(request.folder, controlPath);
    // Without the file there are no values to describe, but the program is still run for the day,
    // so that the report shows what the user would see. The exit code is 1 even if that run has no
    // error.
    if (!file || !fs::is_regular_file(*file)) {
        out.warn(Trap::noControlFile, "there is no RERADIZ.CTL in " + c.startDir);
        describeRun("On the day checked",
                    runProgramOn(request.folder, request.directory, request.day), out);
        report.exitCode = 1;
        return report;
    }
    std::ifstream in(*file, std::ios::binary);
    c.bytes.assign(std::istreambuf_iterator<char>(in), {});
    c.full = readValues(c.bytes, valueCount);
    // The reading may have gone on past the number, while the run stops there. It is cut back
    // before the places are worked out, so that the count, texts and places agree and the later
    // checks skip the values the program does not reach.
    if (c.full.overflow) {
        // The run ends at the check right after the number: nothing later is read.
        c.overflow = true;
        c.full.valuesRead = 1;
        c.full.texts.clear();
        c.full.errorNumber = 6;
    }
    c.places = placeValues(c.bytes, c.full);
    if (c.full.valuesRead >= 2) {
        std::string why;
        c.trigger = matchableDate(c.full.texts[0], why);
    }
    c.dayRun = runProgramOn(request.folder, request.directory, request.day);
    // Also holds when there is no date that can match, so triggerRun is a real run in every case.
    // A second run is made only for a different day.
    c.triggerRun = c.dayRun;
    c.triggerIsDay = c.trigger && c.trigger->year == request.day.year &&
                     c.trigger->month == request.day.month && c.trigger->day == request.day.day;
    if (c.trigger && !c.triggerIsDay)
        c.triggerRun = runProgramOn(request.folder, request.directory, *c.trigger);
    out.line(std::to_string(c.bytes.size()) + " bytes; the values as the program reads them:");
    describeValues(c, out);
    out.gap();
    checkLineEnds(c, out);
    describeDate(c, out);
    describeRunAfter(c, out);
    checkJoin(c, out);
    checkBytes(c, out);
    out.gap();
    describeCommands(c, c.triggerRun, out);
    out.gap();
    describeRun("On the day checked, " + dosDateText(request.day), c.dayRun, out);
    if (c.trigger && !c.triggerIsDay)
        describeRun("On the trigger date, " + dosDateText(*c.trigger), c.triggerRun, out);
    // Must come after the last describing function, since each of them may still add a finding, a
    // run-time error included.
    report.exitCode = report.findings.empty() ? 0 : 1;
    out.line(report.exitCode == 0
                 ? "The file reads cleanly, and every file it names is there."
                 : std::to_string(report.findings.size()) +
                       (report.findings.size() == 1 ? " finding" : " findings") + ".");
    return report;
}

}  // namespace check
