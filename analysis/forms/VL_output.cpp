#include "analysis/forms/VL_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "analysis/forms/VL_QVLoe.h"
#include "analysis/forms/VL_QVLon.h"
#include "analysis/forms/VL_sgrid.h"
#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_blockout.h"
#include "analysis/model/VL_gridmodel.h"
#include "analysis/model/VL_outfile.h"
#include "frame/model/VL_files.h"
#include "frame/base/VL_messages.h"
#include "frame/model/VL_settings.h"
#include "graphics/forms/VL_graph.h"
#include "platform/gui/modal.h"
#include "platform/gui/progresswindow.h"
#include "platform/system/tempfiles.h"

namespace {

const QString CannotBeSaved = QStringLiteral("The output file cannot be saved!");
// The title of the progress window of an output, as of the run before it.
const QString Caption = QStringLiteral("Analyse Questionnaire");

struct FileKind
{
    TVLOutputKind kind;
    const char* filter;
    bool useDefault; // open with the program the desktop associates with the kind
    QString helper;
};

FileKind fileKind(TVLDestination destination, const TGlobalSettings& settings)
{
    switch (destination) {
    case TVLDestination::Xml:
        return {TVLOutputKind::Xml, "XML Files (*.xml)", settings.defaultXML, settings.helperXML};
    case TVLDestination::Csv:
        return {TVLOutputKind::Csv, "Comma separated Files (*.csv)", settings.defaultCSV, settings.helperCSV};
    case TVLDestination::Text:
        return {TVLOutputKind::Text, "Text Files (*.txt)", settings.defaultASCii, settings.helperASCii};
    default:
        return {TVLOutputKind::Html, "HTML Files (*.html);;HTM Files (*.htm)", settings.defaultHTML,
                settings.helperHTML};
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
// that does not open is said, so it does not vanish unseen, also when the desktop says so late.
void showOutputFile(const FileKind& kind, const QString& path, const QString& outputFolder)
{
    if (kind.useDefault || kind.helper.isEmpty()) {
        vl::dialogs().openUrl(path, [path, outputFolder] { OfferUnopenedOutputFile(path, outputFolder); });
        return;
    }
    const QString program = helperProgram(kind.helper);
    if (program.isEmpty() || !vl::dialogs().startProgram(program, {path}, QStringLiteral(".")))
        OfferUnopenedOutputFile(path, outputFolder, kind.helper);
}

// One output of one run: the run, what is asked of it and what it works with.
class Output
{
public:
    Output(const std::shared_ptr<TVLAnalyse>& analysis, const TVLOutputRequest& request,
           const TGlobalSettings& settings, QWidget* owner)
        : m_analysis(analysis), m_request(request), m_settings(settings), m_owner(owner)
    {
    }

    void produceReport();
    void produceGrid();
    void produceChart();
    void produceBlockFiles();
    void produceFile();

    TVLOutputResult result;

private:
    // "Questionnaire", a blank and the questionnaire's name in double quotes (or another first word).
    QString questionnaireTitle(const QString& word = QStringLiteral("Questionnaire")) const
    {
        return word + QStringLiteral(" \"") + m_request.questionnaireName + QLatin1Char('"');
    }

    const std::shared_ptr<TVLAnalyse>& m_analysis;
    const TVLOutputRequest& m_request;
    const TGlobalSettings& m_settings;
    QWidget* m_owner;
};

// The normal or the extended report in the modal preview; the report keeps the run while it shows.
void Output::produceReport()
{
    QString title = questionnaireTitle();
    if (!ConfirmReportTitle(m_settings, title))
        return;
    if (m_request.extended) {
        TformQRPVLOutputExtended report(m_settings, m_analysis);
        report.setUseDefaultFont(m_request.useDefaultFont);
        report.setTitle(title);
        report.Preview();
        return;
    }
    TformQRPVLOutputNormal report(m_settings, m_analysis);
    report.setUseDefaultFont(m_request.useDefaultFont);
    report.setSeparator(m_request.separator);
    report.setTitle(title);
    report.Preview();
}

// The result grid, shown modally.
void Output::produceGrid()
{
    TformStringGrid window(m_owner, m_settings);
    window.setGrid(std::make_unique<TVLGridModel>(*m_analysis, m_request.extended, m_request.separator));
    window.setWindowTitle(questionnaireTitle(QStringLiteral("Grid of Questionnaire")));
    vl::showModal(window);
}

// A graphic with a temporary output: a bar chart of one series per session and question.
void Output::produceChart()
{
    const TVLGroupedRecords& records = m_analysis->GetGroupedRecords();
    TformGraphic window(m_owner, 0, m_request.groupingMethod == 1, m_settings);
    vl::ProgressWindow progress(Caption, m_owner);
    progress.setStage(QStringLiteral("Making the Graphic..."));
    const std::vector<TVLRecordRun> runs = SessionQuestionRuns(records);
    for (const TVLRecordRun& run : runs) {
        progress.advance(run.first, qint64(records.size()));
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
    progress.advance(qint64(records.size()), qint64(records.size()));
    progress.close();
    window.setWindowTitle(questionnaireTitle(QStringLiteral("Graphic of Questionnaire")));
    window.chart().titleLines = QStringList{questionnaireTitle()};
    vl::showModal(window);
}

// A graphic with permanent output: one graphic block file per session and question in a folder
// the user chooses (and may name anew).
void Output::produceBlockFiles()
{
    const std::optional<QString> folder =
        vl::dialogs().chooseFolder(QStringLiteral("Choose the folder of the Graphic Block files"),
                                   m_settings.folderGraphicFiles, vl::FolderChoice::MayName);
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
        // A block file written replaces the file of its name: the writing is not stopped halfway.
        vl::ProgressWindow progress(Caption, m_owner, false);
        progress.setStage(QStringLiteral("Writing the Graphic Block files..."));
        written = WriteGraphicBlockFiles(*folder, m_request.questionnaireName, m_request.groupingMethod,
                                         m_analysis->GetGroupedRecords(), progress);
    }
    if (!written.complete)
        ShowError(CannotBeSaved);
}

// The XML, comma-separated, text or HTML file, temporary or chosen, written whole, then shown.
void Output::produceFile()
{
    const FileKind kind = fileKind(m_request.destination, m_settings);
    TVLOutputOptions options;
    options.extended = m_request.extended;
    options.separator = m_request.separator;
    if (kind.kind == TVLOutputKind::Html) {
        options.title = questionnaireTitle();
        if (!ConfirmReportTitle(m_settings, options.title))
            return;
    }
    const QString extension = OutputExtension(kind.kind);
    QString path;
    if (m_request.saveTemporary) {
        path = MakeTempFileName(extension);
        if (path.isEmpty()) {
            ShowError(CannotBeSaved);
            return;
        }
        // Kept until Velora ends: a viewer started now may read it late.
        result.temporaryFile = path;
        vl::removeAtExit(path);
    } else {
        vl::FileDialogRequest& request = result.saveDialog.emplace();
        request.mode = vl::FileDialogRequest::Mode::Save;
        request.overwritePrompt = true;
        request.defaultSuffix = extension;
        request.filter = QLatin1String(kind.filter);
        request.folder = m_settings.folderOutputFiles;
        request.caption = QStringLiteral("Choose output file destination");
        const std::optional<QString> chosen = vl::chooseFile(request);
        if (!chosen)
            return;
        path = *chosen;
    }
    bool written = false;
    try {
        vl::ProgressWindow progress(Caption, m_owner);
        progress.setStage(QStringLiteral("Writing the output file..."));
        written = m_request.saveTemporary
                      ? WriteTemporaryOutputFile(path, kind.kind, *m_analysis, options, progress)
                      : WriteOutputFile(path, kind.kind, *m_analysis, options, progress);
    } catch (const vl::Cancelled&) {
        // The name made for a temporary output goes with it; a chosen file was never replaced.
        if (m_request.saveTemporary) {
            QFile::remove(path);
            result.temporaryFile.clear();
        }
        return;
    }
    if (!written) {
        ShowError(CannotBeSaved);
        return;
    }
    if (m_request.startApplication)
        showOutputFile(kind, path, m_settings.folderOutputFiles);
}

} // namespace

TVLOutputResult ProduceOutput(const std::shared_ptr<TVLAnalyse>& analysis, const TVLOutputRequest& request,
                              const TGlobalSettings& settings, QWidget* owner)
{
    Output output(analysis, request, settings, owner);
    // Every destination shares this start: the break rows follow the request's break choice.
    analysis->SetBreakMode(request.breakMode);
    if (analysis->GroupedRecordCount() == 0)
        return output.result;
    switch (request.destination) {
    case TVLDestination::Report:
        output.produceReport();
        break;
    case TVLDestination::OnScreen:
        output.produceGrid();
        break;
    case TVLDestination::Graphic:
        if (request.saveTemporary)
            output.produceChart();
        else
            output.produceBlockFiles();
        break;
    case TVLDestination::Xml:
    case TVLDestination::Csv:
    case TVLDestination::Text:
    case TVLDestination::Html:
        output.produceFile();
        break;
    }
    return output.result;
}
