// Feeds arbitrary bytes to the questionnaire export reader, writes back what it read and reads
// that again, then imports the bytes as an export file into a temporary data folder. Aborts when
// anything is written outside the questionnaire's folders or the answer-file folder, or when a
// refused import leaves anything behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frame/model/VL_class.h"
#include "frame/model/VL_data.h"
#include "frame/model/VL_export.h"
#include "frame/model/VL_settings.h"
#include "platform/system/scripteddialogs.h"
#include "platform/system/textfile.h"

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// One temporary folder for the whole run: outer/inner/{questionnaires,answers,input}. Nothing but
// "inner" may ever appear in outer.
struct World
{
    QTemporaryDir outer;
    QString inner;
    QString questionnaires;
    QString answers;
    QString input;
    vl::ScriptedDialogs boxes;
    std::unique_ptr<TdataMain> data;

    World()
    {
        if (!outer.isValid())
            std::abort();
        inner = outer.filePath(QStringLiteral("inner"));
        questionnaires = inner + QStringLiteral("/questionnaires");
        answers = inner + QStringLiteral("/answers");
        input = inner + QStringLiteral("/input");
        for (const QString& folder : {questionnaires, answers, input})
            QDir().mkpath(folder);
        globalSettings.folderQuestionnaires = questionnaires;
        globalSettings.folderAnswerFiles = answers;
        vl::setDialogs(&boxes);
        data = std::make_unique<TdataMain>();
        data->registerSessionsStatusChange([](vl::Field& field) {
            field.dataSet().fieldByName(QStringLiteral("DateStatus"))->setAsDate(QDate::currentDate());
        });
        // A file naming one session twice is refused by the post; the program shows it in a box.
        data->registerPostErrorReport([](const QString&) {});
    }
};

World& world()
{
    static World instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    World& w = world();
    const QByteArray file(reinterpret_cast<const char*>(bytes), qsizetype(size));

    std::optional<TExportContent> content;
    try {
        content = ParseExport(vl::textLines(QString::fromUtf8(file)));
    } catch (const QuestionnaireError& error) {
        if (error.code() != QE_EXPORT_INVALID)
            std::abort();
    } catch (const ExportTruncated&) {
    }
    if (content) {
        // What was read writes back as a file that reads again.
        QString written;
        try {
            written = ExportText(*content);
        } catch (const ExportError&) {
        }
        if (!written.isEmpty()) {
            try {
                (void)ParseExport(vl::textLines(written));
            } catch (...) {
                std::abort();
            }
        }
    }

    const QString exportFile = w.input + QStringLiteral("/fuzz.vle");
    QFile out(exportFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        std::abort();
    out.close();

    bool imported = false;
    try {
        imported = !currentQuestionnaire.Import(exportFile).isEmpty();
    } catch (const QuestionnaireError&) {
    } catch (const ExportTruncated&) {
    }

    if (entries(w.outer.path()) != QStringList{QStringLiteral("inner")})
        std::abort();
    if (entries(w.inner) !=
        (QStringList{QStringLiteral("answers"), QStringLiteral("input"), QStringLiteral("questionnaires")}))
        std::abort();
    const QStringList made = entries(w.questionnaires);
    if (imported ? made != (QStringList{QStringLiteral("fuzz"), QStringLiteral("fuzz.VL")}) : !made.isEmpty())
        std::abort();
    if (!imported && !entries(w.answers).isEmpty())
        std::abort();

    QDir(w.questionnaires + QStringLiteral("/fuzz")).removeRecursively();
    QFile::remove(w.questionnaires + QStringLiteral("/fuzz.VL"));
    for (const QString& name : entries(w.answers))
        QFile::remove(w.answers + QLatin1Char('/') + name);
    w.boxes.clearRecord();
    return 0;
}
