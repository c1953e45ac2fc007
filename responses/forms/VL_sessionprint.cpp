#include "responses/forms/VL_sessionprint.h"

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "platform/dataset/clientdataset.h"
#include "responses/forms/VL_qrpstats.h"
#include "responses/model/VL_investigation.h"

namespace {

QString openQuestionnaireName()
{
    return currentQuestionnaire.IsOpen() ? currentQuestionnaire.GetData().questionnaireName : QString();
}

} // namespace

bool PrintSessionValues(const TSessionValues& session)
{
    QString title = QuestionnaireReportTitle(openQuestionnaireName());
    if (!ConfirmReportTitle(globalSettings, title))
        return false;
    TformQRPStats& report = FormQRPStats();
    report.setReportTitle(title);
    report.setSecondReportTitle(SessionReportTitle(session.sessionIndicator));
    report.AddRows(SessionStatisticsRows(session));
    report.Preview();
    return true;
}

void PrintSession()
{
    const vl::ClientDataSet& sessions = *dataMain->cdsTableQuestionnaireSessions;
    // A session being added is printed too, also when it will be the first one.
    const bool inserting = sessions.state() == vl::ClientDataSet::State::Insert;
    if (!sessions.isActive() || (sessions.isEmpty() && !inserting)) {
        ShowError(QStringLiteral("There are currently no sessions available!"));
        return;
    }
    PrintSessionValues(ReadSessionValues(sessions));
}
