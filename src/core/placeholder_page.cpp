/*
 * Strips an address to its bare host in lowercase, then tests how that host ends.
 */
#include "core/placeholder_page.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace rvx {

bool IsPlaceholderPage(std::string_view address) {
  if (const std::size_t scheme = address.find("://"); scheme != std::string_view::npos)
    address.remove_prefix(scheme + 3);
  // Cutting here first keeps an '@' or ':' in the path or query out of the next steps.
  std::string_view host = address.substr(0, address.find_first_of("/?#"));
  // Must precede the port cut: in "user:pw@host" the first colon is not the port's.
  if (const std::size_t user = host.rfind('@'); user != std::string_view::npos) host.remove_prefix(user + 1);
  host = host.substr(0, host.find(':'));
  if (host.ends_with('.')) host.remove_suffix(1);
  std::string folded(host);
  std::ranges::transform(folded, folded.begin(), [](unsigned char c) { return std::tolower(c); });
  // The dot keeps "notexample" from matching.
  return folded == "example" || folded.ends_with(".example");
}

}  // namespace rvx
