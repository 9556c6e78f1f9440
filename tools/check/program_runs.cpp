/*
 * Runs the whole program once on a simulated machine and turns what it left behind into plain
 * data. The exec calls recorded during the run become command lines, and an error report is parsed
 * from the screen text, giving a number and, when shown, a location. Two lookups then put these
 * codes into words, each with a fallback for a code it does not know.
 */
#include "tools/check/program_runs.h"

#include <map>

#include "platform/sim/machine.h"
#include "reminder/step_location.h"

namespace check {

ProgramRun runProgramOn(const std::string& folder, const std::string& directory,
                        platform::DosDate date) {
    sim::Config config;
    config.driveFolder = folder;
    config.currentDirectory = directory;
    config.date = date;
    sim::Machine machine(config);
    const sim::RunResult result = machine.run();
    ProgramRun run;
    run.ended = result.exited();
    for (const sim::ExecCall& call : machine.execCalls()) {
        run.commands.push_back(CommandLine{call.path, call.commandText()});
    }
    // The report ends with the cursor right behind its last digit.
    const uint8_t row = static_cast<uint8_t>(machine.cursorWord() >> 8);
    std::string text = machine.rowText(row);
    if (text.rfind("Error ", 0) == 0) {
        // Blanks that pad the row are cut from its end. Below, stoul stops at the first non-digit,
        // so "Error 62 at pgm-ctr: 50" yields 62.
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        run.report = text;
        run.errorNumber = static_cast<uint8_t>(std::stoul(text.substr(6)));
        // The marker is 13 characters long, so at + 13 is the first digit of the location; without
        // the marker the location stays empty.
        const size_t at = text.find(" at pgm-ctr: ");
        if (at != std::string::npos) {
            run.location = static_cast<uint16_t>(std::stoul(text.substr(at + 13)));
        }
    }
    return run;
}

std::string errorMeaning(uint8_t number) {
    static const std::map<uint8_t, std::string> meanings = {
        {5, "the environment names no command interpreter (no COMSPEC entry)"},
        {6, "delaySeconds is outside -32768 to 32767"},
        {7, "not enough memory"},
        {15, "a text would be longer than 32750 bytes"},
        {27, "the printer is out of paper"},
        {51, "DOS refused the request"},
        {53, "file not found"},
        {57, "general failure of the disk"},
        {62,
         "no value left in RERADIZ.CTL where one is read: the file ends, or a Ctrl+Z "
         "stands where the value should begin"},
        {67, "too many open files"},
        {68, "no such drive"},
        {70, "sharing violation, or the disk is write-protected"},
        {71, "the drive is not ready"},
        {72, "the disk cannot be read"},
        {74, "not the same device"},
        {75, "access denied"},
        {76, "path not found"},
        {242, "DOS reports damaged memory"},
    };
    const auto found = meanings.find(number);
    return found == meanings.end() ? "a DOS failure" : found->second;
}

std::string stepName(uint16_t location) {
    for (const reradiz::StepDescription& step : reradiz::stepDescriptions) {
        if (step.location == location) {
            return step.text;
        }
    }
    // A location that the table does not hold is still reported by number, such as "step 50".
    return "step " + std::to_string(location);
}

}  // namespace check
