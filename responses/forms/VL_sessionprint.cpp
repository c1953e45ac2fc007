/*
 * Prints the current record of the sessions table through the key/value statistics report.
 * PrintSession checks that there is a record to print, counting one being inserted, reads its
 * values and passes them on. PrintSessionValues asks for the report title before it builds the
 * report and previews it.
 */
#include "responses/forms/VL_sessionprint.h"

#include "frame/base/VL_context.h"
#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "responses/forms/VL_qrpstats.h"
#include "responses/model/VL_investigation.h"
#include "responses/model/VL_responsemodel.h"

bool PrintSessionValues(const TVeloraContext& context, const TSessionValues& session)
{
    QString title = QuestionnaireReportTitle(OpenQuestionnaireName(context.questionnaire));
    if (!ConfirmReportTitle(context.settings, title))
        return false;
    TformQRPStats report(context.settings);
    report.setReportTitle(title);
    report.setSecondReportTitle(SessionReportTitle(session.sessionIndicator));
    report.AddRows(SessionStatisticsRows(session));
    report.Preview();
    return true;
}

void PrintSession(const TVeloraContext& context)
{
    const vl::ClientDataSet& sessions = *context.data.cdsTableQuestionnaireSessions;
    // A session being added is printed too, also when it will be the first one.
    const bool inserting = sessions.state() == vl::ClientDataSet::State::Insert;
    // An inactive table has no record to print, and neither has an empty one that is not
    // inserting; an empty table in insert state passes, since the new record is its current one.
    if (!sessions.isActive() || (sessions.isEmpty() && !inserting)) {
        ShowError(QStringLiteral("There are currently no sessions available!"));
        return;
    }
    PrintSessionValues(context, ReadSessionValues(sessions));
}
