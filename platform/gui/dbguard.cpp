/*
 * Helpers shared by the data-aware controls: runDataSetStep runs one table operation, swallowing
 * Abort and showing Error or std::exception messages in the application's exception box, and
 * confirmRecordDelete asks before a delete.
 */
#include "platform/gui/dbguard.h"

#include <exception>

#include "platform/gui/veloraapplication.h"
#include "platform/system/dialogs.h"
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
        // The standard exception's text is read as UTF-8.
        VeloraApplication::showException(QString::fromUtf8(error.what()));
    }
    return false;
}

bool confirmRecordDelete()
{
    MessageRequest request;
    request.caption = QStringLiteral("Confirm");
    request.text = QStringLiteral("Delete record?");
    request.icon = MessageIcon::Question;
    request.buttons = Ok | Cancel;
    request.defaultButton = Cancel;
    request.escapeButton = Cancel;
    // Any answer other than Ok, including Escape, counts as no.
    return dialogs().message(request) == Ok;
}

} // namespace vl
