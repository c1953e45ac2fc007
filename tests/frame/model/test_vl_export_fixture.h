#pragma once

// Questionnaires moved by export and import: a second data folder, the sessions table's status
// event as the program wires it (the status date becomes today), a small valid export file to
// damage line by line, and a listing of every file and folder under the test's folder.

#include <QDate>
#include <QDirIterator>

#include "frame/model/VL_export.h"
#include "frame/model/VL_import.h"
#include "platform/system/fileident.h"
#include "tests/frame/model/test_vl_class_fixture.h"

class ExportImportFixture : public QuestionnaireFixture
{
protected:
    void SetUp() override
    {
        QuestionnaireFixture::SetUp();
        globalSettings.folderAnswerFiles = tmp.filePath(QStringLiteral("answers"));
        globalSettings.folderOutputFiles = tmp.filePath(QStringLiteral("output"));
        QDir().mkpath(globalSettings.folderAnswerFiles);
        QDir().mkpath(globalSettings.folderOutputFiles);
        data.registerSessionsStatusChange([](vl::Field& field) {
            field.dataSet().fieldByName(QStringLiteral("DateStatus"))->setAsDate(QDate::currentDate());
        });
        data.registerPostErrorReport([this](const QString& text) { reportedPostErrors << text; });
    }

    // What the data module reported of refused posts (the windows show it in the error box).
    QStringList reportedPostErrors;

    // Makes the questionnaires and answer files of a second installation the current ones.
    void useDataFolder(const QString& name)
    {
        globalSettings.folderQuestionnaires = tmp.filePath(name + QStringLiteral("/questionnaires"));
        globalSettings.folderAnswerFiles = tmp.filePath(name + QStringLiteral("/answers"));
        QDir().mkpath(globalSettings.folderQuestionnaires);
        QDir().mkpath(globalSettings.folderAnswerFiles);
    }

    static QString marker(char letter) { return ExportMarker(letter); }

    static void insertLines(QStringList& lines, qsizetype at, const QStringList& inserted)
    {
        for (qsizetype i = 0; i < inserted.size(); ++i)
            lines.insert(at + i, inserted.at(i));
    }

    // A valid export file: two sessions (answers for S1), two questions (Q1 with an answer file),
    // context, goal, owner (gender "1") and host.
    static QStringList validLines()
    {
        const QString id = vl::fileIdentification();
        QStringList lines{id};
        lines << QStringList{"S1", "Ann Smith",  "Bob",        "Home", "Adults",        "Curiosity",
                             "2",  "01/02/2010", "03/04/2011", "",     "First session", "None"};
        lines << QStringList{"S2", "Ann Smith",  "Cid", "Office", "Staff", "Work",
                             "1",  "05/06/2012", "",    "",       "",      ""};
        lines << marker('s');
        lines << QStringList{"Q1", "Which colour?", "Colour", "C", "colours.txt"};
        lines << QStringList{"Q2", "How old are you?", "Age", "N", ""};
        lines << marker('q') << "Why we ask" << marker('c') << "What we learn" << marker('g');
        lines << QStringList{"Ann",           "B",          "Smith", "1",     "1 Main St", "1000",
                             "Springfield",   "Utopia",     "555-1", "555-2", "555-3",     "ann@a.example",
                             "ann@b.example", "ann.example"};
        lines << marker('o');
        lines << QStringList{"Acme",  "Shelbyville",    "777-1",          "777-2",
                             "777-3", "acme@a.example", "acme@b.example", "acme.example"};
        lines << marker('h');
        lines << "S1"
              << "0"
              << "Q1"
              << "Red"
              << "1"
              << "Q2"
              << "42" << marker('a') << marker('a');
        lines << "colours.txt"
              << "Red"
              << "Green"
              << "" << marker('f') << marker('f') << id;
        return lines;
    }

    // Writes the lines as an export file (CR LF after each) into the test's input folder.
    QString writeExport(const QString& fileName, const QStringList& lines)
    {
        const QString path = tmp.filePath(QStringLiteral("input/") + fileName);
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toUtf8() + "\r\n";
        EXPECT_TRUE(vltest::writeFile(path, bytes));
        return path;
    }

    // Every file and folder under the test's folder, relative to it, sorted.
    QStringList tree() const
    {
        QStringList entries;
        QDirIterator it(tmp.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(tmp.path()).relativeFilePath(it.next());
        entries.sort();
        return entries;
    }

    // Every record of a table file, each as its stored fields' texts (ID left out), in file order.
    static QList<QStringList> tableRows(const QString& path)
    {
        vl::ClientDataSet table;
        table.setFileName(path);
        table.open();
        QList<QStringList> rows;
        for (table.first(); !table.eof(); table.next()) {
            QStringList row;
            for (int i = 0; i < table.fieldCount(); ++i) {
                if (table.field(i)->name() != QLatin1String("ID"))
                    row << table.field(i)->asString();
            }
            rows << row;
        }
        table.close();
        return rows;
    }

    // The questionnaire core folder an import of this name makes.
    QString importedCore(const QString& name) const
    {
        return QDir(globalSettings.folderQuestionnaires).filePath(name);
    }
};
