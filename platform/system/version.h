#pragma once

#include <QString>

namespace vl {

// The program's version as the build stamped it (project VERSION major.minor.release.build).
struct VersionNumbers
{
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
};

VersionNumbers programVersion();
// "1.0.6.95"
QString programVersionText();
// The date the program was built, "dd/mm/yyyy".
QString buildDateText();

} // namespace vl
