#include "platform/gui/dbguard.h"

#include <exception>

#include "platform/gui/veloraapplication.h"
#include "platform/system/errors.h"

namespace vl {

bool runDataSetStep(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const Abort&) {
    } catch (const Error& error) {
        VeloraApplication::showException(error.message());
    } catch (const std::exception& error) {
        VeloraApplication::showException(QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace vl
