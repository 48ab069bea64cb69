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

}  // namespace rvx
