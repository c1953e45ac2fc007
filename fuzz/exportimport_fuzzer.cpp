// Feeds arbitrary bytes to the questionnaire export reader (whole, in small pieces, and as the
// lines of the whole text, which must all read the same), writes back what it read and reads
// that again, then imports the bytes as an export file into a temporary data folder. Aborts when
// anything is written outside the questionnaire's folders or the answer-file folder, or when a
// refused import leaves anything behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// Two readings of one file agree: the same blocks, the same answers as texts.
bool same(const TExportContent& a, const TExportContent& b)
{
    if (a.sessions != b.sessions || a.questions != b.questions || a.context != b.context ||
        a.goal != b.goal || a.owner != b.owner || a.host != b.host || a.answers.size() != b.answers.size() ||
        a.answerFiles.size() != b.answerFiles.size())
        return false;
    for (qsizetype i = 0; i < a.answerFiles.size(); ++i)
        if (a.answerFiles[i].name != b.answerFiles[i].name ||
            a.answerFiles[i].lines != b.answerFiles[i].lines)
            return false;
    for (qsizetype i = 0; i < a.answers.size(); ++i) {
        const TExportAnswers& x = a.answers[i];
        const TExportAnswers& y = b.answers[i];
        if (x.sessionIndicator != y.sessionIndicator || x.groupings != y.groupings ||
            x.groupingOutOfRange != y.groupingOutOfRange || x.size() != y.size())
            return false;
        for (std::size_t k = 0; k < x.size(); ++k)
            if (a.answerTexts[x.questions[k]] != b.answerTexts[y.questions[k]] ||
                a.answerTexts[x.answers[k]] != b.answerTexts[y.answers[k]])
                return false;
    }
    return true;
}

// The reading of the bytes: its content, or the code it failed with (-1: ends early).
struct Reading
{
    std::optional<TExportContent> content;
    int fault = 0;
};

template <typename Parse> Reading reading(Parse parse)
{
    Reading r;
    try {
        r.content = parse();
    } catch (const QuestionnaireError& error) {
        if (error.code() != QE_EXPORT_INVALID)
            std::abort();
        r.fault = error.code();
    } catch (const ExportTruncated&) {
        r.fault = -1;
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    World& w = world();
    const QByteArray file(reinterpret_cast<const char*>(bytes), qsizetype(size));

    // The file read whole, in small pieces, and as the lines of its whole text: one reading.
    const Reading whole = reading([&] { return ParseExport(QByteArrayView(file)); });
    qsizetype at = 0;
    const Reading pieces = reading([&] {
        return ParseExport(
            [&](char* data, qint64 max) {
                const qsizetype n =
                    std::min<qsizetype>({qsizetype(max), qsizetype(1 + at % 7), file.size() - at});
                std::memcpy(data, file.constData() + at, std::size_t(n));
                at += n;
                return qint64(n);
            },
            file.size());
    });
    const Reading lines = reading([&] { return ParseExport(vl::textLines(QString::fromUtf8(file))); });
    if (whole.fault != pieces.fault || whole.fault != lines.fault)
        std::abort();
    if (whole.content && (!same(*whole.content, *pieces.content) || !same(*whole.content, *lines.content)))
        std::abort();
    if (whole.content) {
        // What was read writes back as a file that reads again.
        QByteArray written;
        try {
            written = ExportText(*whole.content);
        } catch (const ExportError&) {
        }
        if (!written.isEmpty()) {
            try {
                (void)ParseExport(QByteArrayView(written));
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
