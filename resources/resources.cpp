#include "resources/pictures.h"

#include <QtGlobal>

// Lives outside the vl namespace: Q_INIT_RESOURCE names a global function.
static void initVeloraResource()
{
    Q_INIT_RESOURCE(velora);
}

void veloraInitResources()
{
    // The resource objects are linked in whole; registering again is harmless and keeps builds
    // that link the library as a plain archive working too.
    initVeloraResource();
}
