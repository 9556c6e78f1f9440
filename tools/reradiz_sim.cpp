// reradiz-sim FOLDER [options]: runs the program on the simulated PC with FOLDER as
// drive C: and prints the machine as the run left it. See docs/reradiz-sim.md.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos_functions.h"
#include "platform/sim/machine.h"
#include "platform/sim/snapshot.h"
#include "tools/command_line.h"
#include "tools/date_option.h"
#include "tools/view/screen_picture.h"
#include "tools/view/sim_screen.h"
#include "tools/view/terminal_view.h"

namespace {

// Exit status for a rejected command line. main also returns it when the machine throws
// std::invalid_argument, so settings refused after parsing end the same way.
constexpr int badUsage = 2;
// Exit status for every other exception while the machine is built, run or printed.
constexpr int machineFault = 1;

// Thrown by parse() and its helpers with the text the user is to read. main catches this type
// alone around parse(), so errors of other types raised by the parsing helpers are rethrown as
// this one.
struct BadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Text to type and the moment to type it, in timer ticks after start. The tick may have a
// fraction, since parseTick() reads a double.
struct KeysAt {
    double tick;
    std::string text;
};

// A fault as given on the command line, and what it injects.
struct FaultOption {
    // Kept exactly as typed, so that faultTraceText() can name the fault the way the user wrote
    // it.
    std::string text;
    sim::DosFault fault;
};

// Everything main needs from the command line: config builds the machine, breaks, keys and faults
// are handed to it before the run, and the remaining fields only shape what is printed or written
// afterwards.
struct Options {
    sim::Config config;
    std::vector<double> breaks;
    std::vector<KeysAt> keys;
    std::vector<FaultOption> faults;
    bool trace = false;
    // Empty when --format was not given; main then picks a format according to standard output.
    std::optional<view::OutputFormat> format;
    std::optional<std::string> pngFile;
    // Affects the PNG alone; the printed screen does not look at it.
    view::CursorDrawing cursorDrawing = view::CursorDrawing::AsShown;
};

// Reads the whole of text as a number from 0 to highest, or throws BadOption naming the option.
// Callers narrow the result with a cast, so highest must fit the type they cast to.
unsigned long parseNumber(const std::string& text, const std::string& option,
                          unsigned long highest) {
    if (text.empty()) {
        throw BadOption(option + " needs a number");
    }
    size_t used = 0;
    unsigned long value = 0;
    try {
        // Base 0 takes the base from the prefix: 0x9000 is 36864, 9000 is decimal, and a leading
        // zero means octal, so 010 is 8.
        value = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        // Text without a leading number, or one too large for unsigned long, throws. As text is
        // not empty here, a count of 0 cannot equal its size, and the check below rejects it.
        used = 0;
    }
    // Trailing characters show as a short count: 12abc uses 2 of 5. The minus sign needs its own
    // test because stoul accepts it and wraps the value around, and -0 would pass as 0.
    if (used != text.size() || text[0] == '-' || value > highest) {
        throw BadOption(option + ": not a number from 0 to " + std::to_string(highest) + ": " +
                        text);
    }
    return value;
}

// Like parseNumber(), but for a tick count that may have a fraction, such as 18.5, and with no
// upper limit of its own.
double parseTick(const std::string& text, const std::string& option) {
    size_t used = 0;
    double value = -1;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Written as !(value >= 0) rather than value < 0 so that NaN, which stod can read and which
    // fails every comparison, is rejected too.
    if (text.empty() || used != text.size() || !(value >= 0)) {
        throw BadOption(option + ": not a tick count: " + text);
    }
    return value;
}

// "CODE" or "NAME=CODE" pairs after WHAT's first word, comma-separated.
std::vector<std::pair<std::string, std::string>> faultSettings(const std::string& text,
                                                               const std::string& option) {
    std::vector<std::pair<std::string, std::string>> settings;
    size_t start = 0;
    // The bound is <= so that an empty text, or the empty part after a final comma, still yields
    // an entry. The result therefore has at least one pair, and parseFault() can read settings[0]
    // without checking.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t equals = part.find('=');
        if (equals == std::string::npos) {
            // A part without = gets an empty second string. As NAME= with nothing after it throws
            // below, an empty second string means that no = was given.
            settings.emplace_back(part, "");
        } else {
            if (equals + 1 == part.size()) {
                throw BadOption(option + ": " + part.substr(0, equals) + "= needs a code");
            }
            settings.emplace_back(part.substr(0, equals), part.substr(equals + 1));
        }
        if (comma == std::string::npos) {
            break;
        }
        // Moves past the comma. For error=2,extended=5 the first pass takes error and 2, and the
        // second starts at index 8 and takes extended and 5.
        start = comma + 1;
    }
    return settings;
}

// FN:N:WHAT. FN is the DOS function in hex, N the call it strikes (1 = the first),
// WHAT error=CODE[,extended=CODE], critical=CODE[,error=CODE], break, device (44h)
// or overread=COUNT (3Fh).
sim::DosFault parseFault(const std::string& text) {
    const std::string option = "--fault " + text;
    size_t first = text.find(':');
    // A missing first colon is passed on as npos; searching from npos + 1 would wrap to 0 and
    // start over. In 3D:1:error=2 the colons are at 2 and 4, which leaves 3D, 1 and error=2.
    size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) {
        throw BadOption("--fault wants FN:N:WHAT, for example 3D:1:error=2: " + text);
    }
    std::string function = text.substr(0, first);
    // With one or two hex digits enforced here, the stoul below cannot throw and its result fits a
    // byte.
    if (function.empty() || function.size() > 2 ||
        function.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw BadOption(option + ": FN is a DOS function in hex, 00 to FF");
    }
    sim::DosFault fault = sim::fault(static_cast<uint8_t>(std::stoul(function, nullptr, 16)));
    std::string call = text.substr(first + 1, second - first - 1);
    // Digits only, which is stricter than parseNumber(): that would also take a 0x prefix.
    if (call.empty() || call.find_first_not_of("0123456789") != std::string::npos) {
        throw BadOption(option + ": N counts the calls from 1");
    }
    unsigned long occurrence = parseNumber(call, option + ": N", 0xFFFF);
    if (occurrence == 0) {
        throw BadOption(option + ": N counts the calls from 1");
    }
    // Each builder call returns a fault, so its result has to be assigned back or the setting is
    // lost.
    fault = fault.onCall(static_cast<unsigned>(occurrence));
    auto settings = faultSettings(text.substr(second + 1), option);
    // The first pair names the kind of fault; later pairs can only refine error or critical.
    const std::string kind = settings[0].first;
    auto code = [&](const std::string& value, unsigned long highest) {
        return static_cast<uint16_t>(parseNumber(value, option, highest));
    };
    // Checks the pairs after the first: each must have an allowed name and a value. So
    // error=2,critical=3 is refused, and so is error=2,extended without a code.
    auto onlyAfter = [&](std::initializer_list<const char*> allowed) {
        for (size_t i = 1; i < settings.size(); ++i) {
            bool known = false;
            for (const char* name : allowed) {
                known = known || settings[i].first == name;
            }
            if (!known || settings[i].second.empty()) {
                throw BadOption(option + ": " + kind + " does not take " + settings[i].first);
            }
        }
    };
    if (kind == "error" || kind == "critical") {
        if (settings[0].second.empty()) {
            throw BadOption(option + ": " + kind + "= needs a code");
        }
        if (kind == "error") {
            onlyAfter({"extended"});
            fault = fault.failsWith(code(settings[0].second, 0xFFFF));
        } else {
            onlyAfter({"error"});
            // A critical error code is held to one byte, while DOS error codes may use 16 bits.
            fault = fault.raisesCriticalError(code(settings[0].second, 0xFF));
        }
        for (size_t i = 1; i < settings.size(); ++i) {
            uint16_t value = code(settings[i].second, 0xFFFF);
            // The name alone decides, because onlyAfter() has let through only extended after
            // error, and only error after critical. Thus critical=2,error=5 raises critical error
            // 2 and then fails with 5.
            fault = settings[i].first == "extended" ? fault.withExtendedError(value)
                                                    : fault.failsWith(value);
        }
    } else if (kind == "break" && settings.size() == 1 && settings[0].second.empty()) {
        fault = fault.withCtrlBreak();
    } else if (kind == "device" && settings.size() == 1 && settings[0].second.empty()) {
        // Refused for other functions here, at parse time, so that the user gets a usage error
        // before the machine starts.
        if (fault.function != DosFunction::deviceControl) {
            throw BadOption(option + ": device is an answer of 44");
        }
        fault = fault.reportsCharacterDevice();
    } else if (kind == "overread" && settings.size() == 1 && !settings[0].second.empty()) {
        if (fault.function != DosFunction::read) {
            throw BadOption(option + ": overread is an answer of 3F");
        }
        fault = fault.readsMoreThanAsked(code(settings[0].second, 0xFFFF));
    } else {
        throw BadOption(option +
                        ": WHAT is error=CODE[,extended=CODE], critical=CODE[,error=CODE], "
                        "break, device or overread=COUNT");
    }
    return fault;
}

// Where each fault of the command line struck, for --trace.
std::string faultTraceText(const sim::Machine& machine, const std::vector<FaultOption>& faults) {
    std::string out;
    for (const FaultOption& option : faults) {
        const sim::DosFault& fault = option.fault;
        const auto calls = machine.record().dosCalls(fault.function);
        std::string line = "fault " + option.text;
        bool struck = false;
        for (const sim::DosCall& call : calls) {
            // Both tests count: the occurrence ties the call to this option's N, and the flag says
            // that a fault was really injected there.
            if (call.occurrence == fault.occurrence && call.faultInjected) {
                char where[64];
                std::snprintf(where, sizeof where, " struck dos %02X%02X call %u ", call.function,
                              call.subfunction, call.occurrence);
                line += where;
                // Step 0 marks a call recorded before the program's first step, so no step number
                // is printed for it.
                line += call.step == 0 ? std::string("before the first step")
                                       : "at step " + std::to_string(call.step);
                struck = true;
            }
        }
        if (!struck) {
            // Gives the number of calls made to that function, which shows whether N was simply
            // too high: with N of 3 and 2 calls, the fault had nothing to strike.
            line += " did not strike: the run made " + std::to_string(calls.size()) + " such calls";
        }
        out += line + "\n";
    }
    return out;
}

// The options the command line accepts, with their help. parse() compares the same names in its
// own chain, so an option added here needs a branch there or ends as unknown. Those with nullptr
// for a value name are handled there without reading a value.
const tools::Tool tool{
    "reradiz-sim",
    "FOLDER [options]",
    "Runs RERADIZ on the simulated PC with FOLDER as drive C: and prints the machine as\n"
    "the run left it (docs/reradiz-sim.md).",
    1,
    1,
    "a folder to use as drive C: is needed",
    {{"--date", "YYYY-MM-DD", "the date DOS reports, 1980 to 2099 (default today)"},
     {"--dir", "\\PATH", "the current directory on C: (default \\)"},
     {"--dos", "MAJOR.MINOR", "the DOS version (default 5.0)"},
     {"--cpu", "8086|80286|80386", "the processor (default 80286, the least the program runs on)"},
     {"--memory", "PARAGRAPHS", "the largest block DOS can give (default 0x9000)"},
     {"--block", "PARAGRAPHS", "the block DOS loaded the program into (default all)"},
     {"--fault", "FN:N:WHAT", "DOS function FN (hex) goes wrong on its Nth call; repeatable"},
     {"--mode", "0|1|2|3|7", "the text mode at start (default 3)"},
     {"--cursor", "ROW,COL", "the cursor at start, 1-based (default 1,1)"},
     {"--env", "NAME=VALUE", "an environment entry; replaces COMSPEC=C:\\COMMAND.COM"},
     {"--break-at", "TICK", "Ctrl+Break TICK timer ticks after start"},
     {"--keys-at", "TICK:TEXT", "ordinary keys typed at TICK"},
     {"--stop-at-tick", "N", "stop when N ticks have passed"},
     {"--stop-at-exec", "N", "stop at the Nth load-and-execute call"},
     {"--trace", nullptr, "list every DOS request, then where each --fault struck"},
     {"--format", "raw|text|ansi", "how the screen is printed (ansi at a terminal, else raw)"},
     {"--png", "FILE", "also write the screen as a PNG"},
     {"--no-cursor", nullptr, "leave the cursor out of the PNG"}}};

// Turns the arguments into Options. The loop checks each option by itself; checks that involve two
// settings wait until after it, so the order of options does not matter. A repeated option
// replaces its earlier value, except --fault, --env, --break-at and --keys-at, which add up.
Options parse(int argc, char** argv) {
    const tools::CommandLine line = tools::readCommandLine(tool, argc, argv);
    Options options;
    // Set before the loop so that --date can replace it.
    options.config.date = tools::today();
    const std::string folder = line.positionals[0];
    // Held back, still 1-based, because the allowed columns depend on --mode, which may come
    // later.
    std::optional<std::pair<unsigned long, unsigned long>> cursor;
    bool environmentGiven = false;
    for (const auto& [arg, value] : line.options) {
        sim::Config& c = options.config;
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--no-cursor") {
            options.cursorDrawing = view::CursorDrawing::Left;
        } else if (arg == "--date") {
            try {
                c.date = tools::parseDate(value);
            } catch (const std::invalid_argument& bad) {
                throw BadOption(bad.what());
            }
        } else if (arg == "--dir") {
            try {
                c.currentDirectory = tools::parseDirectory(value);
            } catch (const tools::BadUsage& bad) {
                throw BadOption(bad.what());
            }
        } else if (arg == "--dos") {
            size_t dot = value.find('.');
            if (dot == std::string::npos)
                throw BadOption("--dos wants MAJOR.MINOR: " + value);
            c.dos.major = static_cast<uint8_t>(parseNumber(value.substr(0, dot), arg, 9));
            c.dos.minor = static_cast<uint8_t>(parseNumber(value.substr(dot + 1), arg, 99));
            if (c.dos.major == 0)
                throw BadOption("--dos: versions begin at 1.0");
        } else if (arg == "--cpu") {
            if (value == "8086") {
                c.processor = sim::Processor::i8086;
            } else if (value == "80286") {
                c.processor = sim::Processor::i80286;
            } else if (value == "80386") {
                c.processor = sim::Processor::i80386;
            } else {
                throw BadOption("--cpu is 8086, 80286 or 80386: " + value);
            }
        } else if (arg == "--memory") {
            c.memoryParagraphs = static_cast<uint16_t>(parseNumber(value, arg, 0xFFFF));
        } else if (arg == "--block") {
            c.blockParagraphs = static_cast<uint16_t>(parseNumber(value, arg, 0xFFFF));
            if (*c.blockParagraphs == 0)
                throw BadOption("--block: a block holds at least one paragraph");
        } else if (arg == "--fault") {
            options.faults.push_back(FaultOption{value, parseFault(value)});
        } else if (arg == "--mode") {
            unsigned long mode = parseNumber(value, arg, 7);
            // parseNumber() has capped the value at 7, so this turns away 4, 5 and 6.
            if (mode > 3 && mode != 7)
                throw BadOption("--mode is 0, 1, 2, 3 or 7: " + value);
            c.videoMode = static_cast<uint8_t>(mode);
        } else if (arg == "--cursor") {
            size_t comma = value.find(',');
            if (comma == std::string::npos)
                throw BadOption("--cursor wants ROW,COL: " + value);
            // Only the upper limits of the widest screen are checked here; zeros and the 40-column
            // limit are caught after the loop.
            cursor = std::make_pair(parseNumber(value.substr(0, comma), arg, 25),
                                    parseNumber(value.substr(comma + 1), arg, 80));
        } else if (arg == "--env") {
            if (value.find('=') == std::string::npos)
                throw BadOption("--env wants NAME=VALUE: " + value);
            // The first --env drops the default entries, and later ones add to the list. Clearing
            // each time would keep only the last.
            if (!environmentGiven)
                c.environment.clear();
            environmentGiven = true;
            c.environment.push_back(value);
        } else if (arg == "--break-at") {
            options.breaks.push_back(parseTick(value, arg));
        } else if (arg == "--keys-at") {
            size_t colon = value.find(':');
            if (colon == std::string::npos)
                throw BadOption("--keys-at wants TICK:TEXT: " + value);
            // Splits at the first colon, so the text may hold more of them: 18:a:b types a:b at
            // tick 18.
            options.keys.push_back(
                KeysAt{parseTick(value.substr(0, colon), arg), value.substr(colon + 1)});
        } else if (arg == "--stop-at-tick") {
            c.stopAtTick = parseNumber(value, arg, 0xFFFFFFFFul);
        } else if (arg == "--format") {
            view::OutputFormat format;
            if (!view::parseOutputFormat(value, format))
                throw BadOption("--format is raw, text or ansi: " + value);
            options.format = format;
        } else if (arg == "--png") {
            options.pngFile = value;
        } else if (arg == "--stop-at-exec") {
            c.stopAtExec = static_cast<unsigned>(parseNumber(value, arg, 0xFFFF));
            if (*c.stopAtExec == 0)
                throw BadOption("--stop-at-exec counts from 1");
        } else {
            throw BadOption("unknown option " + arg);
        }
    }
    std::error_code error;
    // The error_code form returns false where the other would throw a filesystem error, which main
    // does not expect from parse() as a usage error.
    if (!std::filesystem::is_directory(folder, error)) {
        throw BadOption("no such folder: " + folder);
    }
    options.config.driveFolder = folder;
    // Runs for the default directory as well as for one given with --dir, and needs the folder to
    // be known to exist.
    if (!tools::directoryOnDrive(folder, options.config.currentDirectory)) {
        throw BadOption("--dir " + options.config.currentDirectory + ": drive C: (" + folder +
                        ") has no such directory");
    }
    const sim::Config& c = options.config;
    // Skipped when --block was not given. A block equal to the memory is accepted.
    if (c.blockParagraphs && *c.blockParagraphs > c.memoryParagraphs) {
        throw BadOption("--block is larger than the --memory DOS can give: " +
                        std::to_string(*c.blockParagraphs) + " paragraphs");
    }
    if (cursor) {
        // Text modes 0 and 1 have 40 columns, the others 80. So 1,41 is refused in mode 1 but
        // accepted in mode 3, where it becomes row 0, column 40.
        unsigned long columns = options.config.videoMode <= 1 ? 40 : 80;
        if (cursor->first < 1 || cursor->second < 1 || cursor->second > columns) {
            throw BadOption("--cursor outside the 25 x " + std::to_string(columns) + " screen");
        }
        options.config.cursorRow = static_cast<uint8_t>(cursor->first - 1);
        options.config.cursorColumn = static_cast<uint8_t>(cursor->second - 1);
    }
    return options;
}

}  // namespace

// Parses, sets up the machine, runs it once and then prints from its final state. Parsing has its
// own try block, so a bad option is reported before a machine exists.
int main(int argc, char** argv) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const BadOption& bad) {
        std::cerr << "reradiz-sim: " << bad.what() << "\n";
        return badUsage;
    }
    try {
        sim::Machine machine(options.config);
        // Breaks, keys and faults are all registered before run(), which plays the whole session
        // and returns only its outcome.
        for (double tick : options.breaks) {
            machine.ctrlBreakAt(sim::ticks(tick));
        }
        for (const KeysAt& keys : options.keys) {
            machine.typeTextAt(sim::ticks(keys.tick), keys.text);
        }
        for (const FaultOption& fault : options.faults) {
            machine.injectFault(fault.fault);
        }
        sim::RunResult result = machine.run();
        const view::Screen screen = view::screenOf(sim::screenState(machine, result));
        // Written before main prints anything, so an exception here leaves no half-finished report
        // on standard output.
        if (options.pngFile) {
            view::writePng(view::drawScreen(screen, view::defaultFont(), options.cursorDrawing),
                           *options.pngFile);
        }
        switch (options.format.value_or(view::defaultOutputFormat(STDOUT_FILENO))) {
            case view::OutputFormat::Raw:
                std::cout << sim::snapshotText(machine, result);
                break;
            case view::OutputFormat::Text:
                std::cout << view::screenText(screen);
                break;
            case view::OutputFormat::Ansi:
                // Adds the cursor line and the program's own return code below the screen, or says
                // stopped when the run ended without an exit.
                std::cout << view::screenAnsi(screen) << view::cursorLine(screen)
                          << (result.exited() ? "exit " + std::to_string(result.returnCode)
                                              : std::string("exit stopped"))
                          << "\n";
                break;
        }
        if (options.trace) {
            std::cout << sim::dosTraceText(machine);
            std::cout << faultTraceText(machine, options.faults);
        }
    } catch (const std::invalid_argument& bad) {
        std::cerr << "reradiz-sim: " << bad.what() << "\n";
        return badUsage;
    } catch (const std::exception& fault) {
        std::cerr << "reradiz-sim: " << fault.what() << "\n";
        return machineFault;
    }
    // Success means that the simulation ran and was printed. The simulated program's return code
    // does not become this tool's exit status.
    return 0;
}
