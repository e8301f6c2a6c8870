// Why a Debian package that a test needs is not there, for the test's skip
// message: scripts/setup leaves out a package that apt could only install by
// removing others, and says so; the test says the same.
#pragma once

#include <string>

// "PACKAGE is not installed" and the reason: the packages that installing it
// would remove, or that scripts/setup installs it when run as root.
std::string missing_package_reason(const std::string& package);
