/*
 * Runs the one command line that follows "/C" and charges virtual time before and after it.
 * runLine cuts off the command name and gives the rest to a test script, to TYPE or to ECHO. Their
 * text goes through output, which looks for a break key before each byte and unwinds the command
 * with CommandBroken; runLine catches that. The Interpreter methods at the end let a script print,
 * wait and report errors on the same machine.
 */
#include "platform/sim/interpreter.h"

#include "platform/sim/clock.h"
#include "platform/sim/files.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/pc.h"
#include "platform/sim/teletype.h"

namespace sim::detail {
namespace {

constexpr uint8_t endOfText = 26;  // TYPE stops at Ctrl+Z
constexpr uint8_t ctrlC = 3;

// Ctrl+Break or Ctrl+C seen on the console: DOS ends the running command.
struct CommandBroken {};

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string withoutLeadingBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    return text.substr(i);
}

// DOS looks for a waiting Ctrl+C or Ctrl+Break keystroke before console output.
void checkBreak(Pc& pc) {
    if (!keystrokeAvailable(pc.memory)) {
        return;
    }
    // Only the oldest keystroke counts, so a Ctrl+C behind another key is not noticed. Ctrl+Break
    // waits as the word 0000h, Ctrl+C as 2E03h, whose low byte is 3.
    uint16_t key = peekKeystroke(pc.memory);
    if (key == 0x0000 || (key & 0xFF) == ctrlC) {
        // Left in the buffer, the key would break the next command's output too.
        takeKeystroke(pc.memory);
        throw CommandBroken{};
    }
}

void output(Pc& pc, const std::string& bytes) {
    for (char byte : bytes) {
        checkBreak(pc);
        teletypeOut(pc, static_cast<uint8_t>(byte));
    }
}

void type(Pc& pc, const std::string& arguments) {
    std::string path = withoutLeadingBlanks(arguments);
    path = path.substr(0, path.find_first_of(" \t"));
    if (path.empty()) {
        output(pc, "Required parameter missing\r\n");
        return;
    }
    Lookup found = lookUp(pc.files, path);
    if (found.found == Found::Device) {
        return;
    }
    if (found.found != Found::File) {
        output(pc, "File not found\r\n");
        return;
    }
    for (char byte : found.bytes) {
        if (static_cast<uint8_t>(byte) == endOfText) {
            break;
        }
        output(pc, std::string(1, byte));
    }
}

void echo(Pc& pc, const std::string& arguments) {
    // The separator after ECHO is not part of the text.
    std::string text = arguments.empty() ? arguments : arguments.substr(1);
    std::string word = upper(withoutLeadingBlanks(arguments));
    if (word.empty()) {
        output(pc, "ECHO is on\r\n");
    } else if (word != "ON" && word != "OFF") {
        // "ECHO  hi" with two blanks prints " hi": only the one separator is dropped, and `word`
        // serves just for the tests.
        output(pc, text + "\r\n");
    }
}

void runLine(Pc& pc, const std::string& line) {
    std::string command = withoutLeadingBlanks(line);
    size_t nameEnd = command.find_first_of(" \t/,;=");
    std::string name = upper(command.substr(0, nameEnd));
    // The delimiter stays at the front of the arguments: "echo=hi" gives ECHO and "=hi", from
    // which echo drops one character.
    std::string arguments = nameEnd == std::string::npos ? "" : command.substr(nameEnd);
    if (name.empty()) {
        return;
    }
    try {
        // Scripts are looked up first, so one named TYPE or ECHO replaces the built-in command.
        auto script = pc.shell.scripts.find(name);
        if (script != pc.shell.scripts.end()) {
            Interpreter shell(pc);
            script->second(shell, withoutLeadingBlanks(arguments));
        } else if (name == "TYPE") {
            type(pc, arguments);
        } else if (name == "ECHO") {
            echo(pc, arguments);
        } else {
            output(pc, "Bad command or file name\r\n");
        }
    } catch (const CommandBroken&) {
        // Written past output, whose break check could throw again here and leave runLine.
        for (char byte : std::string("^C\r\n")) {
            teletypeOut(pc, static_cast<uint8_t>(byte));
        }
    }
}

}  // namespace

void runInterpreter(Pc& pc, const std::string& commandText) {
    advanceBy(pc, interpreterStartClocks);
    std::string text = withoutLeadingBlanks(commandText);
    // Other text runs no command but still costs both times.
    if (text.size() >= 2 && text[0] == '/' && (text[1] == 'C' || text[1] == 'c')) {
        runLine(pc, text.substr(2));
    }
    advanceBy(pc, interpreterEndClocks);
}

}  // namespace sim::detail

namespace sim {

// A script must let the exception thrown on a break pass through, as runLine ends the command by
// catching it.
void Interpreter::print(const std::string& bytes) {
    detail::output(pc_, bytes);
}

void Interpreter::printLine(const std::string& bytes) {
    detail::output(pc_, bytes + "\r\n");
}

void Interpreter::waitTicks(double tickCount) {
    detail::advanceBy(pc_, ticks(tickCount));
}

void Interpreter::raiseCriticalError(uint16_t errorWord) {
    detail::raiseCriticalError(pc_, errorWord);
}

void Interpreter::failLoad(uint16_t errorCode) {
    pc_.shell.loadFailure = errorCode;
}

}  // namespace sim
