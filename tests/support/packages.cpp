/*
 * Asks apt-get for a simulated install of one package, collects the names on the plan's removal
 * lines, and words the reason from whether there were any.
 */
#include "support/packages.h"

#include <sstream>

#include "support/process.h"

std::string missing_package_reason(const std::string& package) {
    std::string reason = package + " is not installed";
    // apt's own plan for the package alone, as scripts/setup asks for it.
    ProcessResult plan = run_zorve({"install", "-s", "--no-install-recommends", package},
                                   {.program = "apt-get"});
    std::string removed;
    std::istringstream lines(plan.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Remv ")) {
            // The name runs from column 5 to the next space: "Remv foo [1.0]" gives "foo". Without
            // a second space it takes the rest of the line.
            std::string name = line.substr(5, line.find(' ', 5) - 5);
            removed += (removed.empty() ? "" : " ") + name;
        }
    if (!removed.empty())
        return reason + ": scripts/setup leaves it out, since installing it would remove " + removed;
    return reason + " (scripts/setup installs it when run as root)";
}
