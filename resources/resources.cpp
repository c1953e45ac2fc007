#include <QtGlobal>

// Static libraries drop unused resource objects; the programs call this once at start.
void veloraInitResources()
{
}
