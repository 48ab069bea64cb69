// What the keeper reads from the browser's command line that its starter hands it.
#pragma once

#include <string>
#include <vector>

namespace rvx {

// The caption page's address in the browser's arguments as RVX builds them: "--app=" and the
// address, or the first argument, or the one after a "--" that ends the switches; empty when
// there is none.
std::string CaptionPageInArguments(const std::vector<std::string>& arguments);

// The browser's arguments with the debugging pipe's switch, before a "--" that ends the switches.
std::vector<std::string> WithPipeSwitch(std::vector<std::string> arguments);

// A start with the keeper on, finding another keeper's browser running on the profile, hands
// its caption window to that browser: it notes so in the data folder first, so that the running
// keeper watches the new window. A window that comes without the note (a start with the keeper
// off) is not watched. Failures to write or read the note are left at that.
void NoteHandOff(const std::string& dataFolder);
// Whether a hand-off was noted within the last minute; takes the note, so it serves one window.
bool TakeHandOff(const std::string& dataFolder);

}  // namespace rvx
