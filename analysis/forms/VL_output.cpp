#include "analysis/forms/VL_output.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>

#include "analysis/forms/VL_QVLoe.h"
#include "analysis/forms/VL_QVLon.h"
#include "analysis/forms/VL_sgrid.h"
#include "analysis/forms/VL_vlana.h"
#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_blockout.h"
#include "analysis/model/VL_gridmodel.h"
#include "analysis/model/VL_outfile.h"
#include "frame/model/VL_files.h"
#include "frame/model/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_graph.h"
#include "platform/gui/modal.h"
#include "platform/system/tempfiles.h"

namespace {

const QString CannotBeSaved = QStringLiteral("The output file cannot be saved!");

// "Questionnaire", a blank and the questionnaire's name in double quotes (or another first word).
QString questionnaireTitle(const TformVLanalyse& form, const QString& word = QStringLiteral("Questionnaire"))
{
    return word + QStringLiteral(" \"") + form.questionnaireName + QLatin1Char('"');
}

// Destination 0: the normal or the extended report in the modal preview.
void produceReport(TVLAnalyse& analysis, TformVLanalyse& form)
{
    QString title = questionnaireTitle(form);
    if (!ConfirmReportTitle(globalSettings, title))
        return;
    if (form.CheckBoxOutputShowExtendedInformation->isChecked()) {
        TformQRPVLOutputExtended& report = FormQRPVLOutputExtended();
        report.analysis = &analysis;
        report.useDefaultFont = form.CheckBoxOutputUseDefaultFont->isChecked();
        report.QRLabelReportQuestionnaireName->text = title;
        // The engine ends with this run; the form must not keep it.
        const auto forget = qScopeGuard([&report] { report.analysis = nullptr; });
        report.Preview();
        return;
    }
    TformQRPVLOutputNormal& report = FormQRPVLOutputNormal();
    report.analysis = &analysis;
    report.useDefaultFont = form.CheckBoxOutputUseDefaultFont->isChecked();
    report.previousBreakValue = analysis.FirstBreakValue(0);
    report.separatorText = form.EditGroupingSeparator->text();
    report.QRLabelReportQuestionnaireName->text = title;
    const auto forget = qScopeGuard([&report] { report.analysis = nullptr; });
    report.Preview();
}

// Destination 1: the result grid, shown modally.
void produceGrid(TVLAnalyse& analysis, TformVLanalyse& form)
{
    TformStringGrid window(&form);
    window.setGrid(std::make_unique<TVLGridModel>(analysis,
                                                  form.CheckBoxOutputShowExtendedInformation->isChecked(),
                                                  form.EditGroupingSeparator->text()));
    window.setWindowTitle(questionnaireTitle(form, QStringLiteral("Grid of Questionnaire")));
    vl::showModal(window);
}

// Destination 2 with a temporary output: a bar chart of one series per session and question.
void produceChart(TVLAnalyse& analysis, TformVLanalyse& form)
{
    const TVLGroupedRecords& records = analysis.GetGroupedRecords();
    TformGraphic window(&form, 0, form.groupingMethod == 1);
    for (const TVLRecordRun& run : SessionQuestionRuns(records)) {
        QStringList labels;
        QStringList counts;
        for (int i = run.first; i < run.first + run.count; ++i) {
            labels << records[std::size_t(i)].Answer();
            counts << QString::number(records[std::size_t(i)].Count);
        }
        const TVLGroupedIntegralRecord& head = records[std::size_t(run.first)];
        window.records.push_back(TformGraphic::makeGraphicRecord(head.SessionIndicator(),
                                                                 head.QuestionIndicator(), labels, counts));
    }
    window.setWindowTitle(questionnaireTitle(form, QStringLiteral("Graphic of Questionnaire")));
    window.chart().titleLines = QStringList{questionnaireTitle(form)};
    vl::showModal(window);
}

// Destination 2 with permanent output: one graphic block file per session and question in a folder
// the user chooses (and may name anew).
void produceBlockFiles(TVLAnalyse& analysis, TformVLanalyse& form)
{
    const std::optional<QString> folder = vl::dialogs().chooseFolder(
        QStringLiteral("Choose the folder of the Graphic Block files"), globalSettings.folderGraphicFiles,
        vl::FolderChoice::MayName);
    if (!folder || folder->isEmpty())
        return;
    if (!QFileInfo(*folder).isDir()) {
        if (!AskYesNo(
                QStringLiteral("The folder \"%1\" does not exist. Do you want to create it?").arg(*folder),
                QStringLiteral("Create Folder"), true))
            return;
        if (!QDir().mkpath(*folder)) {
            ShowError(CannotBeSaved);
            return;
        }
    }
    TVLBlockFilesResult written;
    {
        const vl::HourglassCursor hourglass;
        written = WriteGraphicBlockFiles(*folder, form.questionnaireName, form.groupingMethod,
                                         analysis.GetGroupedRecords());
    }
    if (!written.complete)
        ShowError(CannotBeSaved);
}

struct FileKind
{
    TVLOutputKind kind;
    const char* filter;
    bool useDefault; // open with the program the desktop associates with the kind
    QString helper;
};

FileKind fileKind(int destination)
{
    switch (destination) {
    case TformVLanalyse::DestinationXml:
        return {TVLOutputKind::Xml, "XML Files (*.xml)", globalSettings.defaultXML, globalSettings.helperXML};
    case TformVLanalyse::DestinationCsv:
        return {TVLOutputKind::Csv, "Comma separated Files (*.csv)", globalSettings.defaultCSV,
                globalSettings.helperCSV};
    case TformVLanalyse::DestinationText:
        return {TVLOutputKind::Text, "Text Files (*.txt)", globalSettings.defaultASCii,
                globalSettings.helperASCii};
    default:
        return {TVLOutputKind::Html, "HTML Files (*.html);;HTM Files (*.htm)", globalSettings.defaultHTML,
                globalSettings.helperHTML};
    }
}

// The helper program as a file to start: a path to an executable file, or a bare name found on
// the search path; empty when there is none.
QString helperProgram(const QString& helper)
{
    const QFileInfo info(helper);
    if (info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    if (!helper.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(helper);
    return QString();
}

// Opens a written output file: with the program the desktop associates with it, or with the
// helper program of its kind when the kind's default switch is off and a helper is set. The
// file is opened as a document and never run; a helper gets its path as one argument. A file
// that does not open is said, so it does not vanish unseen.
void showOutputFile(const FileKind& kind, const QString& path)
{
    if (kind.useDefault || kind.helper.isEmpty()) {
        if (!vl::dialogs().openUrl(path))
            OfferUnopenedOutputFile(path);
        return;
    }
    const QString program = helperProgram(kind.helper);
    if (program.isEmpty() || !vl::dialogs().startProgram(program, {path}, QStringLiteral(".")))
        OfferUnopenedOutputFile(path, kind.helper);
}

// Destinations 3 to 6: the file, temporary or chosen, written whole, then shown.
void produceFile(TVLAnalyse& analysis, TformVLanalyse& form, int destination)
{
    const FileKind kind = fileKind(destination);
    TVLOutputOptions options;
    options.extended = form.CheckBoxOutputShowExtendedInformation->isChecked();
    options.separator = form.EditGroupingSeparator->text();
    if (kind.kind == TVLOutputKind::Html) {
        options.title = questionnaireTitle(form);
        if (!ConfirmReportTitle(globalSettings, options.title))
            return;
    }
    const QString extension = OutputExtension(kind.kind);
    QString path;
    if (form.CheckBoxOutputSaveTemporary->isChecked()) {
        path = MakeTempFileName(extension);
        if (path.isEmpty()) {
            ShowError(CannotBeSaved);
            return;
        }
        // Kept until Velora ends: a viewer started now may read it late.
        form.temporaryOutputFiles << path;
        vl::removeAtExit(path);
    } else {
        vl::FileDialogRequest& request = form.SaveDialogOutputDestination;
        request.mode = vl::FileDialogRequest::Mode::Save;
        request.defaultSuffix = extension;
        request.fileName = QString();
        request.filter = QLatin1String(kind.filter);
        request.folder = globalSettings.folderOutputFiles;
        request.caption = QStringLiteral("Choose output file destination");
        const std::optional<QString> chosen = vl::chooseFile(request);
        if (!chosen)
            return;
        path = *chosen;
    }
    bool written = false;
    {
        const vl::HourglassCursor hourglass;
        written = form.CheckBoxOutputSaveTemporary->isChecked()
                      ? WriteTemporaryOutputFile(path, kind.kind, analysis, options)
                      : WriteOutputFile(path, kind.kind, analysis, options);
    }
    if (!written) {
        ShowError(CannotBeSaved);
        return;
    }
    if (form.CheckBoxStartApplication->isChecked())
        showOutputFile(kind, path);
}

} // namespace

void ProduceOutput(TVLAnalyse& analysis, TformVLanalyse& form)
{
    // Every destination shares this start: the break rows follow the dialog's break choice.
    analysis.SetBreakMode(form.ComboBoxBreak->currentIndex());
    if (analysis.GroupedRecordCount() == 0)
        return;
    const int destination = form.ComboBoxOutputDestination->currentIndex();
    switch (destination) {
    case TformVLanalyse::DestinationReport:
        produceReport(analysis, form);
        break;
    case TformVLanalyse::DestinationOnScreen:
        produceGrid(analysis, form);
        break;
    case TformVLanalyse::DestinationGraphic:
        if (form.CheckBoxOutputSaveTemporary->isChecked())
            produceChart(analysis, form);
        else
            produceBlockFiles(analysis, form);
        break;
    case TformVLanalyse::DestinationXml:
    case TformVLanalyse::DestinationCsv:
    case TformVLanalyse::DestinationText:
    case TformVLanalyse::DestinationHtml:
        produceFile(analysis, form, destination);
        break;
    default:
        break;
    }
}
